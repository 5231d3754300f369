#pragma once
// The directory run: lists every *.zip archive of one directory into the
// list file, under one banner, with progress and closing messages.
//
// With more than one job, the archives after the one being written are read
// meanwhile, up to that many at once (ArchiveJob, on a pool of threads); the
// blocks are written, and what they show is shown, strictly in the order of
// the search, so the list file and the display are those of one archive
// after another. With one job the archives are read and written one by one.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/ordered_pool.h"
#include "listing/archive_job.h"
#include "listing/archive_table.h"
#include "listing/list_file.h"
#include "listing/listing_display.h"
#include "listing/member_tests.h"
#include "listing/program_texts.h"
#include "platform/clock.h"
#include "platform/dos_file_system.h"

namespace quento {

// How a directory run ended.
enum class RunResult : std::uint8_t {
  Listed,       // the banner and a block per archive were written
  NoArchives,   // nothing found: the list file was not touched
  WriteFailed,  // a line could not be written; the run stopped there
  NameRefused,  // the list name typed names no file: nothing was written
};

// What the listing pass of a run went through.
struct RunTotals {
  std::uint32_t archives = 0;
  std::uint64_t members = 0;
  std::uint64_t bytes = 0;  // the archives' sizes, as the directory search gives them
};

class DirectoryRun {
 public:
  // The archives read at once where the file system answers over a link
  // (DosFileSystem::AnswersOverALink): what keeps a network share busy.
  static constexpr unsigned LinkJobs = 16;
  // Jobs: LinkJobs over a link, 1 elsewhere.
  static constexpr unsigned AutoJobs = 0;

  DirectoryRun(DosFileSystem& files, Clock& clock, ListFile& list, DirectoryRunDisplay& display,
               unsigned jobs = 1)
      : files_(files),
        clock_(clock),
        list_(list),
        display_(display),
        relay_(display),
        opened_(files),
        lister_(opened_, list, relay_),
        jobs_(jobs) {}

  // One directory run; directory ends in '\'.
  RunResult ListDirectory(std::string_view directory);
  // After the last run on a list file kept open between runs: its lines
  // still held back are written; false, said as a failed write, when they
  // cannot be.
  [[nodiscard]] bool Finish();

  // Archives found by the counting pass (n) and listed by the listing pass (k).
  [[nodiscard]] std::uint32_t ArchiveCount() const { return count_; }
  [[nodiscard]] std::uint32_t ArchiveNumber() const { return number_; }
  [[nodiscard]] const RunTotals& Totals() const { return totals_; }

  // Each archive walked and each member listed is told to tester.
  // With archives read ahead, each job checks its archive's members on its
  // own thread, and tests takes them as the archive's block is written.
  void TestMembersWith(MemberTests* tests) {
    tests_ = tests;
    lister_.TestMembersWith(tests);
  }

 private:
  [[nodiscard]] std::uint32_t CountArchives(std::string_view pattern);
  [[nodiscard]] bool WriteBanner();
  [[nodiscard]] bool ListArchives(std::string_view directory, std::string_view pattern);
  [[nodiscard]] bool ListArchive(std::string_view directory, const DosSearchRecord& record);
  // The archives read ahead by the pool; the lines of each written in turn.
  [[nodiscard]] bool ListArchivesAhead(std::string_view directory, std::string_view pattern,
                                       unsigned jobs);
  // An archive's "File #k" line, with the path it shows and the one it opens
  // (empty when the path does not fit a DosPath).
  struct Numbered {
    std::string path;
    std::string shown;
    bool fits = true;
  };
  [[nodiscard]] std::optional<Numbered> WriteFileLine(std::string_view directory,
                                                      const DosSearchRecord& record);
  [[nodiscard]] bool WriteListed(std::string_view directory, const DosSearchRecord& record,
                                 const ArchiveOutput& out);
  [[nodiscard]] bool WriteTable(const Numbered& archive);
  RunResult Fail();

  // The file system the lister opens archives through: the file an opener
  // gave, once, and its size noted.
  class OpenedFiles final : public DosFileSystem {
   public:
    explicit OpenedFiles(DosFileSystem& files) : files_(files) {}
    void Give(Opener open) { open_ = std::move(open); }
    bool FindFirst(std::string_view path, std::uint8_t attr, DosSearchRecord& record) override {
      return files_.FindFirst(path, attr, record);
    }
    bool FindNext(DosSearchRecord& record) override { return files_.FindNext(record); }
    std::optional<DosPath> CurrentDirectory(std::uint8_t drive) override {
      return files_.CurrentDirectory(drive);
    }
    std::unique_ptr<InputFile> OpenRead(std::string_view path) override;
    std::unique_ptr<OutputFile> OpenAppend(std::string_view path) override {
      return files_.OpenAppend(path);
    }
    [[nodiscard]] int ExtendedError() const override { return files_.ExtendedError(); }

   private:
    DosFileSystem& files_;
    Opener open_;
  };

  // The walk's messages, passed on; while an archive whose path does not fit
  // is "walked" under its shortened name, its open error names the whole path.
  class ArchiveRelay final : public ArchiveDisplay {
   public:
    explicit ArchiveRelay(ArchiveDisplay& to) : to_(to) {}
    void ShowOpenError(std::string_view path) override {
      to_.ShowOpenError(whole_path_.empty() ? path : whole_path_);
    }
    void ShowNotZip(std::string_view path) override { to_.ShowNotZip(path); }
    void ShowSplitPart(std::string_view path) override { to_.ShowSplitPart(path); }
    void ShowShortWalk(std::string_view path, const ShortWalk& walk) override {
      to_.ShowShortWalk(path, walk);
    }
    void ShowListedFromDirectory(std::string_view path, const DirectoryFound& found) override {
      to_.ShowListedFromDirectory(path, found);
    }
    void ShowPassedOver(std::string_view path, const PassedOver& passed) override {
      to_.ShowPassedOver(path, passed);
    }
    void ShowMemberAdded(std::string_view line) override { to_.ShowMemberAdded(line); }
    // The path an open error names instead of the one walked; empty for none.
    void NameOpenErrors(std::string path) { whole_path_ = std::move(path); }

   private:
    ArchiveDisplay& to_;
    std::string whole_path_;
  };

  DosFileSystem& files_;
  Clock& clock_;
  ListFile& list_;
  DirectoryRunDisplay& display_;
  ArchiveRelay relay_;
  OpenedFiles opened_;
  ArchiveLister lister_;
  MemberTests* tests_ = nullptr;
  unsigned jobs_;  // AutoJobs, or how many archives are read at once
  std::unique_ptr<OrderedPool<ArchiveOutput>> pool_;  // made at the first run that reads ahead
  RunTotals totals_;
  std::uint32_t count_ = 0;
  std::uint32_t number_ = 0;
};

}  // namespace quento
