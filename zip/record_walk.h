#pragma once
// The walk over an archive's records, apart from what is written about them:
// one local header after another, each member's data jumped over by position,
// up to the first bytes that are no local header, and why it ended there.
//
// Where it begins: at byte 0 when a local header stands there, at byte 4
// when a spanning marker (50 4B 07 08 or 50 4B 30 30: a one-part archive
// written for split media) stands in front of one. Otherwise the end records
// tell (archive_end.h): an archive with something in front of it is walked
// from its first member, every position it states shifted by what is in
// front; the last part of a split archive, and a file with neither, are not
// walked.
//
// Which members: the walk goes on from one local header to the next by the
// sizes. Where it cannot (bytes that are no local header, a member that runs
// past the file's end, the directory reached while the end record counts
// more members), and the end record and the central directory can be read
// and the directory's first record names a local header, the directory's
// records are the members from there on, in the order of their positions
// (CentralDirectory::NameFrom): a local record no record names is passed
// over; a member whose local header is not where the member before ends, or
// not at its offset, is listed from a local header under its name a few
// bytes off, or else from its central record, and the walk counts it
// (listed_from_directory). A directory whose offsets name no local header
// (0xFFFFFFFF from a writer to a pipe), and a file without one, end the walk
// at the first bytes that are no local header.
//
// Sizes: a size that reads 0xFFFFFFFF is taken from the header's ZIP64
// block. A member with a data descriptor (flag bit 3) takes its sizes from
// its central directory record, in whatever order the directory lists them;
// the next record is then looked for behind the data, where the descriptor
// has one of its lengths (16 or 24 bytes with the signature 50 4B 07 08, 12
// or 20 without, or none at all): the first length behind which a record
// signature stands, trying first the one whose sizes equal the member's and
// whose width the member's sizes call for. Without a central record the
// member keeps its header's sizes and the next record is looked for directly
// behind its data as the header gives it.
//
// Names: the whole stored name (up to 65,535 bytes, as far as the file holds
// it; a name of which fewer than 79 bytes are there ends the walk), and the
// UTF-8 name of Info-ZIP's Unicode Path block when its CRC-32 is that of the
// stored name.
//
// Invariant: each local header lies at least 30 bytes behind the one before
// it, whatever the sizes say, and each member of the directory is given
// once, so a walk never goes back and always ends.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "zip/archive_end.h"
#include "zip/central_directory.h"
#include "zip/read_window.h"
#include "zip/zip_records.h"

namespace quento {

// How an archive begins, as the first 100 bytes and the end records tell.
enum class ArchiveStart : std::uint8_t {
  Unreadable,   // a read failed
  TooShort,     // fewer than 100 bytes (walked only from a local header at byte 0)
  LocalHeader,  // a local header at byte 0
  Prefixed,     // something in front of the first local header
  SplitPart,    // one part of a split archive: its members lie in other files
  NotZip,       // neither a local header at byte 0 nor an end record that fits
};

// Why a walk ended.
enum class WalkEnd : std::uint8_t {
  Walking,    // it has not
  Directory,  // at the central directory or an end record: every member seen
  FileEnd,    // at the file's end, where the next record was to begin
  NoRecord,   // at bytes that are no record
  CutShort,   // at a local header or name that the file's end cuts short
  ReadFailed,
};

// Where a member's sizes and CRC-32 come from.
enum class FieldSource : std::uint8_t {
  LocalHeader,    // its local header
  Descriptor,     // the data descriptor behind its data (its sizes are the central record's)
  CentralRecord,  // its central record
};

// One member as the walk found it.
struct WalkedMember {
  // Its local header; for a member listed from its central record, the
  // position that record states (shifted by the prefix).
  std::uint64_t position = 0;
  // For a member listed from its central record, that record's fields
  // (version, flags, method, time, date, CRC-32, sizes, name and extra
  // field lengths) in place of the local header's.
  LocalFileHeader header;
  std::string_view name;  // the whole stored name, as far as the file holds it
  bool utf8 = false;      // flag bit 11: the name is UTF-8
  // The name in UTF-8 of a Unicode Path block written for this stored name.
  std::optional<std::string_view> unicode_name;
  MemberSizes sizes;
  std::uint32_t crc32 = 0;
  FieldSource fields = FieldSource::LocalHeader;  // of sizes and crc32
  // Where its data begins: behind its local header's name and extra field;
  // nothing for a member listed from its central record.
  std::optional<std::uint64_t> data_start;
  // Found through the central directory: its local header was not where the
  // member before it ends (or is not there at all).
  bool from_directory = false;
  std::uint64_t next = 0;  // where the next record is looked for
};

class RecordWalk {
 public:
  explicit RecordWalk(InputFile& file);
  RecordWalk(const RecordWalk&) = delete;
  RecordWalk& operator=(const RecordWalk&) = delete;

  // Reads the first 100 bytes and, when no local header stands at byte 0,
  // the end records. Called by the first Next when not before.
  [[nodiscard]] ArchiveStart Begin();

  // Before the first Next: the directory's records are the members from
  // the start, in the order of their positions, as where the walk by the
  // sizes cannot go on (a local record no record names is passed over).
  // False, and the walk goes by the sizes, when the end record or the
  // directory cannot be read or its offsets name no local header.
  [[nodiscard]] bool DirectoryDecides();

  // The member at the next position, valid until the next call; null once
  // the walk has ended, and ever after. Null at once unless Begin found a
  // local header at byte 0 or an archive with something in front of it.
  [[nodiscard]] const WalkedMember* Next();

  [[nodiscard]] WalkEnd end() const { return end_; }
  // Where the walk looked for the record it did not find (or failed to read).
  [[nodiscard]] std::uint64_t end_position() const { return next_; }

  // What the end records say, searched once on the first ask; nothing for a
  // file without an end record (or one that could not be read).
  [[nodiscard]] const std::optional<ArchiveEnd>& End();

  // A read of the end records failed: what they say is not known.
  [[nodiscard]] bool end_read_failed() const { return end_read_failed_; }

  // The members found through the central directory so far, and the first
  // position where a local header was looked for and no local record stood.
  [[nodiscard]] std::uint64_t listed_from_directory() const { return from_directory_; }
  [[nodiscard]] std::uint64_t first_missing_record() const { return first_missing_; }
  // Where the directory decides: the first local record it passed over
  // because no record names it; nothing when there was none.
  [[nodiscard]] std::optional<std::uint64_t> first_unnamed_record() const { return first_unnamed_; }

  // The file's size; nothing when it cannot be told.
  [[nodiscard]] std::optional<std::uint64_t> file_size() { return FileSize(); }

  // For a walk that ended at a central record of a file without an end
  // record: whether the file ends inside one of the records from there on
  // (true), or behind the last of them (false).
  [[nodiscard]] bool EndsInsideDirectoryRecord();

 private:
  [[nodiscard]] const WalkedMember* Ended(WalkEnd why);
  [[nodiscard]] ArchiveStart BeginFromEnd();
  [[nodiscard]] bool TakeDirectoryWay(WalkEnd got);
  [[nodiscard]] const WalkedMember* NextByDirectory();
  // The member whose local header is at position into member_: Walking when
  // it is there, else why not. named: its central record, when known.
  [[nodiscard]] WalkEnd ReadLocal(std::uint64_t position, const CentralDirectory::Entry* named);
  [[nodiscard]] std::optional<std::uint64_t> LocalHeaderNear(std::uint64_t position,
                                                             std::string_view name);
  void FromCentralRecord(const CentralDirectory::Named& named,
                         const CentralDirectory::Whole& whole);
  void TakeEntry(WalkedMember& member, std::uint64_t data_start,
                 const CentralDirectory::Entry& entry, bool local_zip64);
  void Missing(std::uint64_t position);
  [[nodiscard]] detail::ReadWindow& EndWindow();
  [[nodiscard]] bool TakeDescriptorSizes(WalkedMember& member, std::uint64_t data_start,
                                         std::string_view stored_name, bool local_zip64);
  [[nodiscard]] std::uint64_t BehindDescriptor(std::uint64_t data_end, const MemberSizes& sizes,
                                               bool wide);
  [[nodiscard]] CentralDirectory* Directory();
  [[nodiscard]] CentralDirectory* OpenDirectory(std::uint64_t start, std::uint64_t size);
  // The size the window knows, else the file's own (asked once).
  [[nodiscard]] std::optional<std::uint64_t> FileSize() {
    if (const auto known = window_.known_size()) return known;
    return AskedSize();
  }
  [[nodiscard]] std::optional<std::uint64_t> AskedSize();

  InputFile& file_;
  detail::ReadWindow window_;
  bool size_asked_ = false;
  std::optional<std::uint64_t> asked_size_;
  std::optional<ArchiveStart> start_;
  std::int64_t shift_ = 0;  // stated offsets + shift_ = positions in the file
  std::uint64_t next_ = 0;
  std::uint64_t walked_ = 0;  // members walked so far
  WalkEnd end_ = WalkEnd::Walking;
  WalkedMember member_;
  std::vector<std::byte> kept_;  // a descriptor member's name and extra field

  bool end_searched_ = false;
  bool end_read_failed_ = false;
  std::optional<ArchiveEnd> archive_end_;
  bool directory_tried_ = false;
  std::optional<detail::ReadWindow> directory_window_;  // for a file larger than one window
  std::optional<CentralDirectory> directory_;

  bool way_chosen_ = false;
  bool by_directory_ = false;      // the directory names the members from here on
  std::uint64_t listed_last_ = 0;  // the position of the member given last
  bool next_known_ = true;         // next_ is where the member before ends
  std::uint64_t floor_ = 0;        // the lowest position a local header may have now
  std::uint64_t from_directory_ = 0;
  std::uint64_t first_missing_ = 0;
  std::optional<std::uint64_t> first_unnamed_;
  std::vector<std::byte> central_kept_;  // the name and extra field of a central record
};

}  // namespace quento
