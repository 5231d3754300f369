#include "listing/directory_run.h"

#include <string>

#include "listing/path_tail.h"
#include "textfmt/clock_text.h"
#include "textfmt/text_format.h"

namespace quento {
namespace {

// Ordinary files only: read-only and archive files are found, hidden and
// system files, directories and the volume label are not.
constexpr std::uint8_t kArchiveSearchAttr = AttrArchive;

}  // namespace

RunResult DirectoryRun::ListDirectory(std::string_view directory) {
  count_ = 0;
  number_ = 0;
  totals_ = RunTotals{};
  display_.ShowProcessingBox(directory);
  const DosPath pattern = Concat({directory, "*.zip"});
  count_ = CountArchives(pattern);
  if (count_ == 0) {
    display_.ShowNoZipFiles(directory);
    return RunResult::NoArchives;
  }
  list_.ListName.clear();
  display_.AskListName(list_.ListName);
  // The name as the file is written under it.
  DosPath written;
  if (!list_.ListName.empty()) {
    const WrittenNameAnswer answer = files_.WrittenName(list_.ListName);
    if (!answer.path) {
      display_.ShowListNameRefused(answer.why, list_.ListName);
      return RunResult::NameRefused;
    }
    written = *answer.path;
  }
  if (!WriteBanner()) return Fail();
  display_.ShowFound(count_);
  // The run's last lines reach the file before its lock goes, or stay held
  // back in a file kept open for the next run.
  if (!ListArchives(directory, pattern) || !list_.EndRun()) return Fail();
  list_.Close();
  display_.ShowCompleted(number_, directory, written);
  return RunResult::Listed;
}

std::uint32_t DirectoryRun::CountArchives(std::string_view pattern) {
  std::uint32_t n = 0;
  DosSearchRecord record;
  for (bool found = files_.FindFirst(pattern, kArchiveSearchAttr, record); found;
       found = files_.FindNext(record)) {
    ++n;
  }
  return n;
}

bool DirectoryRun::WriteBanner() {
  const auto rule = RuleLine();
  const LocalTime now = clock_.Now();
  return list_.WriteListLine(rule) &&
         list_.WriteListLine(Concat({PadRight("", 35, ' '), ProgramName})) &&
         list_.WriteListLine(Concat({PadRight("", 19, ' '), ProgramDescription})) &&
         list_.WriteListLine(Concat({PadRight("", 14, ' '), MakerNotice})) &&
         list_.WriteListLine(rule) &&
         list_.WriteListLine(Concat({"Processed ", IntToText(count_), " ZIP files on ",
                                     DateText(now), " at ", TimeText(now)})) &&
         list_.WriteListLine(rule);
}

bool DirectoryRun::ListArchives(std::string_view directory, std::string_view pattern) {
  const unsigned jobs =
      jobs_ != AutoJobs ? jobs_ : (files_.AnswersOverALink(directory) ? LinkJobs : 1);
  if (jobs > 1) return ListArchivesAhead(directory, pattern, jobs);
  DosSearchRecord record;
  for (bool found = files_.FindFirst(pattern, kArchiveSearchAttr, record); found;
       found = files_.FindNext(record)) {
    if (!ListArchive(directory, record)) return false;
  }
  return true;
}

// A path is never cut into another name. When "File #k : " and the path do
// not fit a line, the line shows the path by its tail; when the path does not
// fit a DosPath, the archive cannot be named to open it: it is reported as
// one that cannot be opened (with its whole path), and it gets its empty
// block as every such archive does.
std::optional<DirectoryRun::Numbered> DirectoryRun::WriteFileLine(std::string_view directory,
                                                                  const DosSearchRecord& record) {
  ++number_;
  ++totals_.archives;
  Numbered archive;
  archive.path = directory;
  archive.path += record.name.view();
  const Text head = Concat({"File #", IntToText(number_), " : "});
  archive.shown = PathByItsTail(archive.path, Text::capacity - head.size());
  archive.fits = archive.path.size() <= DosPath::capacity;
  if (!list_.WriteListLine(Concat({head, archive.shown}))) return std::nullopt;
  display_.ShowProcessingFile(number_, archive.path);
  return archive;
}

// The shortened name begins with "...", which names no entry.
bool DirectoryRun::WriteTable(const Numbered& archive) {
  if (archive.fits) return lister_.WriteArchiveTable(archive.path);
  relay_.NameOpenErrors(archive.path);
  const bool written = lister_.WriteArchiveTable(archive.shown);
  relay_.NameOpenErrors({});
  return written;
}

bool DirectoryRun::ListArchive(std::string_view directory, const DosSearchRecord& record) {
  const auto archive = WriteFileLine(directory, record);
  if (!archive) return false;
  if (archive->fits) opened_.Give(files_.OpenerOf(archive->path, record));
  const bool written = WriteTable(*archive);
  totals_.bytes += lister_.FileBytes();
  totals_.members += lister_.Scan().MemberCount;
  return written;
}

std::unique_ptr<InputFile> DirectoryRun::OpenedFiles::OpenRead(std::string_view path) {
  return open_ ? std::exchange(open_, nullptr)() : files_.OpenRead(path);
}

// Up to jobs archives are read ahead of the one being written. An archive
// whose block outgrew what a job holds is listed here, straight into the
// list file (from its start: its first lines were not kept), as is one that
// a job could not open.
bool DirectoryRun::ListArchivesAhead(std::string_view directory, std::string_view pattern,
                                     unsigned jobs) {
  if (!pool_) pool_ = std::make_unique<OrderedPool<ArchiveOutput>>(jobs);
  std::deque<DosSearchRecord> ahead;
  DosSearchRecord record;
  bool more = files_.FindFirst(pattern, kArchiveSearchAttr, record);
  bool written = true;
  while (written) {
    while (more && ahead.size() < jobs) {
      std::string path(directory);
      path += record.name.view();
      ArchiveJob job;
      job.path = path;
      job.lines_taken_back = list_.TakesBack();
      job.test = tests_ != nullptr;
      if (path.size() <= DosPath::capacity) job.open = files_.OpenerOf(path, record);
      pool_->Submit([job = std::move(job)] { return job.Run(); });
      ahead.push_back(record);
      more = files_.FindNext(record);
    }
    if (ahead.empty()) break;
    const ArchiveOutput out = pool_->Next();
    const DosSearchRecord next = ahead.front();
    ahead.pop_front();
    const bool fits = directory.size() + next.name.size() <= DosPath::capacity;
    written = out.whole && !out.open_failed && fits ? WriteListed(directory, next, out)
                                                    : ListArchive(directory, next);
  }
  // A run that stops leaves nothing queued for the next one.
  while (pool_->Pending() > 0)
    (void)pool_->Next();
  return written;
}

bool DirectoryRun::WriteListed(std::string_view directory, const DosSearchRecord& record,
                               const ArchiveOutput& out) {
  if (!WriteFileLine(directory, record)) return false;
  totals_.bytes += out.bytes;
  totals_.members += out.members;
  if (!out.WriteTo(list_, relay_)) return false;
  if (tests_) tests_->Take(std::string(directory) + std::string(record.name.view()), out.tested);
  return true;
}

bool DirectoryRun::Finish() {
  if (list_.Flush()) return true;
  (void)Fail();
  return false;
}

RunResult DirectoryRun::Fail() {
  list_.Close();
  display_.ShowWriteError(list_.FileName(), list_.Failure());
  return RunResult::WriteFailed;
}

}  // namespace quento
