#pragma once
// The archive table: one archive's block of the list file, with a member
// line for each member that the record walk (record_walk.h) finds, from the
// archive's first member to the first record that is not a local file
// header. A walk that leaves members unlisted is said on the display, as
// are an archive that cannot be opened or read, one that is no ZIP file, one
// cut short and one part of a split archive, and members that only the
// central directory found. Nothing is ever written to an archive.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/dos_date_time.h"
#include "listing/list_file.h"
#include "listing/listing_display.h"
#include "listing/member_name.h"
#include "platform/dos_file_system.h"
#include "zip/record_walk.h"

namespace quento {

// The state of one archive's walk, reset by every ListArchive.
struct ArchiveScan {
  DosPath path;
  std::shared_ptr<InputFile> file;  // shared with the test of its members
  std::uint64_t RecordStart = 0;    // start of the record listed last
  std::uint64_t RecordLength = 0;   // its length: 30 + name + extra + data (+ descriptor)
  bool ScanEnded = true;
  std::uint32_t MemberCount = 0;
  std::uint64_t TotalCompressed = 0;
  std::uint64_t TotalUncompressed = 0;
  NameColumn name_column;  // the member's name, as CleanMemberName gives it
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  DosDateTime stamp;
  std::uint16_t method = 0;
  CountedText<9> method_text;
};

// Told of every archive whose walk begins and of every member listed, to
// test the members' data (the batch listing's --test). The file stays open
// for as long as the tester holds it.
class MemberTester {
 public:
  virtual ~MemberTester() = default;
  virtual void BeginArchive(std::string_view path, std::shared_ptr<InputFile> file) = 0;
  virtual void Member(const WalkedMember& member) = 0;
  // The archive's last member has been told.
  virtual void EndArchive() = 0;
};

class ArchiveLister {
 public:
  ArchiveLister(DosFileSystem& files, ListFile& list, ArchiveDisplay& display)
      : files_(files), list_(list), display_(display) {}

  // Writes one archive's block: heading, member lines, totals. False as soon
  // as a line cannot be written to the list file (nothing more is written).
  [[nodiscard]] bool WriteArchiveTable(std::string_view path);

  // Lists the members of one archive into the list file. False when a member
  // line could not be written. MemberCount and the totals hold the results
  // until the next call.
  [[nodiscard]] bool ListArchive(std::string_view path);

  // Reads and lists the record at the next position; sets ScanEnded when there is none.
  void ReadNextMember();

  [[nodiscard]] const ArchiveScan& Scan() const { return scan_; }
  // The bytes of the archive walked last, as its walk came to know its size
  // (0 for one that could not be opened).
  [[nodiscard]] std::uint64_t FileBytes() const { return file_bytes_; }

  // Each archive walked and each member listed is told to tester (none: nothing is).
  void TestMembersWith(MemberTester* tester) { tester_ = tester; }

 private:
  [[nodiscard]] bool Recognised();
  void WalkMembers();
  [[nodiscard]] std::optional<PassedOver> WalkAgainByTheDirectory();
  void TellWhyTheWalkEnded();
  void TellWhereTheFileEnds(WalkEnd end);
  [[nodiscard]] bool ListsMoreThanNamed(WalkEnd end, std::optional<std::uint64_t> counted);
  [[nodiscard]] bool WriteTotals();

  DosFileSystem& files_;
  ListFile& list_;
  ArchiveDisplay& display_;
  ArchiveScan scan_;
  std::unique_ptr<RecordWalk> walk_;  // while the archive is open
  MemberTester* tester_ = nullptr;
  bool walked_again_ = false;  // by the directory, after a walk taken back
  bool write_failed_ = false;
  std::uint64_t file_bytes_ = 0;
};

// "ZIP" are the first three characters behind the first '.' of the file name
// (the part of the path behind its last '\'), in any letter case.
[[nodiscard]] bool HasZipExtension(std::string_view path);

}  // namespace quento
