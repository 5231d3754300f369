#include "app/batch/batch_listing.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <utility>

#include "app/batch/ending_signals.h"
#include "app/batch/list_target.h"
#include "app/batch/stream_listing_display.h"
#include "listing/directory_run.h"
#include "listing/member_tests.h"

namespace quento {
namespace {

constexpr unsigned kMostTestThreads = 16;

// Subdirectories as the picker shows them: hidden and system ones left out.
constexpr std::uint8_t kDirectorySearchAttr = AttrDirectory;

// One batch run over the directories named: each one a directory run, and
// with recursive its tree, depth first, each directory's subdirectories in
// the order of the directory search. A directory reached twice (through a
// link) is listed the first time only, which also ends every link loop.
class TreeListing {
 public:
  TreeListing(HostDosView& view, DirectoryRun& run, StreamListingDisplay& display, bool recursive)
      : view_(view), run_(run), display_(display), recursive_(recursive) {}

  // False when the list file could not be written: the run stops.
  [[nodiscard]] bool ListNamed(const std::string& given);

  [[nodiscard]] bool any_unreadable() const { return unreadable_; }
  [[nodiscard]] std::uint64_t bytes() const { return bytes_; }

 private:
  // shown: how the directory is named in messages (the host path as given,
  // and the host names below it).
  [[nodiscard]] bool Visit(const std::string& dos_dir, const std::string& shown);
  [[nodiscard]] std::vector<DosName> Subdirectories(const std::string& dos_dir);
  [[nodiscard]] std::string ShownBelow(const std::string& dos_dir, const std::string& parent_shown,
                                       const DosName& name);
  void CannotRead(const std::string& shown, int error);

  HostDosView& view_;
  DirectoryRun& run_;
  StreamListingDisplay& display_;
  bool recursive_;
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen_;
  std::string top_host_;   // the host path of the named directory being walked
  std::string top_shown_;  // and that directory as the user named it
  std::uint64_t archives_ = 0;
  std::uint64_t bytes_ = 0;
  bool unreadable_ = false;
};

void TreeListing::CannotRead(const std::string& shown, int error) {
  unreadable_ = true;
  display_.ShowHostLine("quento: cannot read " + shown + ": " + std::strerror(error));
}

bool TreeListing::ListNamed(const std::string& given) {
  int error = 0;
  const auto dos_dir = view_.DosPathOf(given, error);
  if (!dos_dir) {
    CannotRead(given, error);
    return true;
  }
  const auto check = view_.CheckDirectory(dos_dir->view());
  top_host_ = check ? check->host_path : std::string();
  top_shown_ = given;
  archives_ = 0;
  const bool listed = Visit(std::string(dos_dir->view()), given);
  if (listed && recursive_ && archives_ == 0 && check && check->error == 0) {
    // Nothing in the whole tree: say so once, for the directory named.
    display_.SetQuietWhenEmpty(false);
    display_.ShowNoZipFiles(dos_dir->view());
    display_.SetQuietWhenEmpty(true);
  }
  return listed;
}

bool TreeListing::Visit(const std::string& dos_dir, const std::string& shown) {
  const auto check = view_.CheckDirectory(dos_dir);
  if (!check) {
    CannotRead(shown, ENOENT);  // gone since it was found
    return true;
  }
  if (!seen_.emplace(check->device, check->inode).second) return true;
  if (check->error != 0) {
    CannotRead(shown, check->error);
    return true;
  }
  if (dos_dir.size() > DosPath::capacity) {
    CannotRead(shown, ENAMETOOLONG);
    return true;
  }
  if (run_.ListDirectory(dos_dir) == RunResult::WriteFailed) return false;
  archives_ += run_.Totals().archives;
  bytes_ += run_.Totals().bytes;
  display_.DirectoryDone();
  if (!recursive_) return true;
  for (const DosName& name : Subdirectories(dos_dir)) {
    const std::string sub = dos_dir + std::string(name.view()) + '\\';
    if (!Visit(sub, ShownBelow(sub, shown, name))) return false;
  }
  return true;
}

// "DIR/a/b" for a directory below the one named DIR: the host names below
// it, as the user would type them (also when DIR ends in '/' or is "/").
// One that has gone meanwhile is shown by its DOS name below its parent.
std::string TreeListing::ShownBelow(const std::string& dos_dir, const std::string& parent_shown,
                                    const DosName& name) {
  const auto check = view_.CheckDirectory(dos_dir);
  const bool below_top = check && check->host_path.starts_with(top_host_);
  std::string shown = below_top ? top_shown_ : parent_shown;
  while (!shown.empty() && shown.back() == '/')
    shown.pop_back();
  const std::string below =
      below_top ? check->host_path.substr(top_host_.size()) : std::string(name.view());
  if (below.empty() || below.front() != '/') shown += '/';
  return shown + below;
}

std::vector<DosName> TreeListing::Subdirectories(const std::string& dos_dir) {
  std::vector<DosName> names;
  DosSearchRecord record;
  for (bool found = view_.FindFirst(dos_dir + "*.*", kDirectorySearchAttr, record); found;
       found = view_.FindNext(record)) {
    if ((record.attr & AttrDirectory) == 0 || record.name == "." || record.name == "..") continue;
    names.push_back(record.name);
  }
  return names;
}

// The threads that test members: one for each processor the run may use
// (as taskset or a container's limit leaves them), at most kMostTestThreads.
unsigned TestThreads() {
  unsigned cores = std::thread::hardware_concurrency();
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = static_cast<unsigned>(CPU_COUNT(&set));
  return std::clamp(cores, 1u, kMostTestThreads);
}

// The archives the test may keep open while their members wait for their
// checks: a quarter of the descriptors the process may open, so that the
// listing's own openings never run out for them.
std::size_t TestOpenArchives() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return MemberTests::kManyOpenArchives;
  }
  return std::min<std::size_t>(limit.rlim_cur / 4, MemberTests::kManyOpenArchives);
}

std::string OutputName(const std::optional<std::string>& output) {
  if (!output) return "";
  return *output == StandardOutputName ? "standard output" : *output;
}

}  // namespace

int RunBatchListing(const BatchListing& job, HostDosView& view, Clock& clock, std::FILE* messages,
                    bool messages_to_terminal, int list_fd) {
  const auto start = std::chrono::steady_clock::now();
  view.ReadEachDirectoryOnce();
  const bool to_stream = job.output == StandardOutputName;
  const std::string host_path = job.output && !to_stream ? *job.output : std::string();
  ListTarget target(view, host_path, to_stream ? list_fd : -1, job.utf8);

  ListFile list(target, job.sync ? ListWrites::EachLine : ListWrites::Buffered);
  // Opened, checked and locked once for the whole run.
  list.KeepOpenBetweenRuns();
  StreamListingDisplay display(messages, messages_to_terminal, OutputName(job.output));
  display.SetQuietWhenEmpty(job.recursive);
  std::unique_ptr<MemberTests> tests;
  // Archives read ahead check their members in their own jobs: the run's
  // pool is theirs then, and the test's own checks what the run lists itself.
  if (job.test) {
    tests = std::make_unique<MemberTests>(job.jobs > 1 ? 1 : TestThreads(), display,
                                          TestOpenArchives());
  }
  // A message waits for the damaged members found before it, so that the
  // lines come in the walk's order.
  display.SetBeforeMessage([&list, &tests] {
    if (tests) tests->Drain();
    (void)list.Flush();
  });
  display.NameHostFilesBy([&view](std::string_view dos) { return view.HostPathOf(dos); });
  list.OnLockWait = [&display](std::string_view name) { display.ShowWaitingForListFile(name); };
  const EndingSignals signals(list);
  DirectoryRun run(target, clock, list, display, job.jobs);
  TreeListing listing(view, run, display, job.recursive);
  run.TestMembersWith(tests.get());

  bool written = true;
  for (const std::string& directory : job.directories) {
    if (!listing.ListNamed(directory)) {
      written = false;
      break;
    }
  }
  if (written && !run.Finish()) written = false;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  bool damaged = false;
  if (tests) {
    tests->Drain();
    damaged = tests->Totals().damaged_members > 0;
  }
  if (tests) display.ShowTestSummary(tests->Totals().Text());
  display.ShowSummary(listing.bytes(), seconds);
  return written && !listing.any_unreadable() && !display.archive_errors() && !damaged
             ? BatchDone
             : BatchFailed;
}

}  // namespace quento
