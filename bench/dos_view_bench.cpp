// The host DOS view on a directory of 30,000 files with long names:
//   1. the first complete "*.*" search (a fresh view: readdir, one stat per
//      entry, the names given out, the table sorted), against `ls -l` of the
//      same directory in the same run; goal: ratio at most 1.0;
//   2. one lookup of a DOS name afterwards (the table cached); goal: a few
//      microseconds and one stat per path component, whatever the size.
//
// Usage: dos_view_bench [parent directory, default /tmp] [file count]

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/dos_view/detail/table_cache.h"
#include "host/dos_view/dos_view.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool MakeFiles(const std::string& dir, int count) {
  for (int i = 0; i < count; ++i) {
    char name[96];
    std::snprintf(name, sizeof name, "%s/a long file name for the benchmark %05d.zip", dir.c_str(),
                  i);
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    ::close(fd);
  }
  return true;
}

// Wall time of `ls -l dir` with its output thrown away; negative on failure.
double TimeLs(const std::string& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string program = "ls", option = "-l", path = dir;
  char* argv[] = {program.data(), option.data(), path.data(), nullptr};
  const auto start = Clock::now();
  pid_t pid = 0;
  const int error = ::posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double ms = MillisecondsSince(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

struct SearchRun {
  double ms = 0;
  int found = 0;
  std::string some_name;
};

// A complete "*.*" search through a fresh view; the path is resolved first,
// so the time is that of reading this directory alone.
SearchRun TimeSearch(const std::string& dos_dir) {
  quento::HostDosView view;
  (void)view.HostPathOf(dos_dir);
  SearchRun run;
  quento::DosSearchRecord record;
  const auto start = Clock::now();
  for (bool ok = view.FindFirst(dos_dir + "*.*", 0x37, record); ok; ok = view.FindNext(record)) {
    if (++run.found == 15000) run.some_name = std::string(record.name.view());
  }
  run.ms = MillisecondsSince(start);
  return run;
}

void ReportLookups(quento::HostDosView& view, const std::string& path, const char* what) {
  constexpr int kLookups = 200000;
  const auto before = view.counters();
  const auto start = Clock::now();
  int hits = 0;
  for (int i = 0; i < kLookups; ++i)
    hits += view.HostPathOf(path) ? 1 : 0;
  const double us = MillisecondsSince(start) * 1000.0 / kLookups;
  const double stats = static_cast<double>(view.counters().stats - before.stats) / kLookups;
  const auto tables = view.counters().tables_read - before.tables_read;
  std::printf("lookup of %-40s %.2f us each, %.1f stats each, %llu tables read, %d/%d found\n",
              what, us, stats, static_cast<unsigned long long>(tables), hits, kLookups);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string parent = argc > 1 ? argv[1] : "/tmp";
  const int count = argc > 2 ? std::atoi(argv[2]) : 30000;
  std::string dir = parent + "/dvbenchXXXXXX";
  if (::mkdtemp(dir.data()) == nullptr || !MakeFiles(dir, count)) {
    std::perror("setting up the directory");
    return 1;
  }
  // The view reads a directory changed within the last few seconds again at
  // each use (its time stamps cannot be trusted yet); let it settle first.
  std::this_thread::sleep_for(
      std::chrono::nanoseconds(quento::dosview::TableCache::kCoarseSettleNs + 500'000'000));

  const auto dos_dir = quento::DosPathOfHostPath(dir);
  if (!dos_dir) return 1;
  double ls_best = 1e30, search_best = 1e30;
  SearchRun last;
  for (int round = 0; round < 3; ++round) {
    const double ls = TimeLs(dir);
    last = TimeSearch(std::string(dos_dir->view()));
    std::printf("round %d: ls -l %.1f ms, first *.* search %.1f ms (%d entries)\n", round + 1, ls,
                last.ms, last.found);
    if (ls >= 0) ls_best = std::min(ls_best, ls);
    search_best = std::min(search_best, last.ms);
  }
  std::printf("%d files: first complete search %.1f ms, ls -l %.1f ms, ratio %.2f (goal <= 1.0)\n",
              count, search_best, ls_best, search_best / ls_best);

  quento::HostDosView view;
  const std::string full = std::string(dos_dir->view()) + last.some_name;
  (void)view.HostPathOf(full);  // reads the tables once
  ReportLookups(view, full, full.c_str());
  if (::chdir(dir.c_str()) == 0) ReportLookups(view, last.some_name, last.some_name.c_str());

  std::error_code error;
  std::filesystem::remove_all(dir, error);
  std::printf("reproduce: %s %s %d\n", argv[0], parent.c_str(), count);
  return 0;
}
