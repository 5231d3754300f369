// Lists an archive of 200,000 small stored members with the real list-file
// service, against `unzip -l` of the same archive in the same run, and
// compares peak memory with that of a 10-member archive.
//
//   build/bench/listing_bench [members]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "listing/archive_table.h"
#include "tests/fakes/host_path_files.h"

namespace quento {
namespace {

void MakeArchive(const std::string& path, int members) {
  const std::string command =
      "python3 -c \"import zipfile,sys\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
      "  [z.writestr('F%06d.TXT' % i, b'0123456789') for i in range(int(sys.argv[2]))]\" '" +
      path + "' " + std::to_string(members);
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "could not make %s\n", path.c_str());
    std::exit(1);
  }
}

// Lists the archive into list; the seconds it took.
double ListOnce(const std::string& archive, const std::string& list_path) {
  std::remove(list_path.c_str());
  HostPathFiles files;
  ListFile list(files);
  list.ListName = std::string_view(list_path);
  ArchiveDisplay quiet;
  ArchiveLister lister(files, list, quiet);
  const auto start = std::chrono::steady_clock::now();
  if (!lister.WriteArchiveTable(archive)) std::exit(1);
  list.Close();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double UnzipOnce(const std::string& archive) {
  const auto start = std::chrono::steady_clock::now();
  const std::string command = "unzip -l '" + archive + "' > /dev/null";
  if (std::system(command.c_str()) != 0) std::exit(1);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Peak resident memory, in KiB, of a child process that lists the archive.
long PeakKiB(const std::string& archive, const std::string& list_path) {
  const pid_t child = fork();
  if (child == 0) {
    ListOnce(archive, list_path);
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return usage.ru_maxrss;
}

}  // namespace
}  // namespace quento

int main(int argc, char** argv) {
  using namespace quento;
  const int members = argc > 1 ? std::atoi(argv[1]) : 200000;
  char pattern[] = "/tmp/quento-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern;
  // Short names: the list file's name is a counted text of 36 characters.
  const std::string big = dir + "/BIG.ZIP", small = dir + "/SMALL.ZIP", list = dir + "/B.LST";
  MakeArchive(big, members);
  MakeArchive(small, 10);
  // Let the new archives reach the disk first, so that writeback does not
  // run during the measurement.
  std::system("sync");

  double ours = 1e9, theirs = 1e9;
  for (int i = 0; i < 5; ++i) {
    ours = std::min(ours, ListOnce(big, list));
    theirs = std::min(theirs, UnzipOnce(big));
  }
  const long peak_small = PeakKiB(small, list);
  const long peak_big = PeakKiB(big, list);
  std::printf("WriteArchiveTable, %d stored members: %.3f s (%.0f members/s)\n", members, ours,
              members / ours);
  std::printf("unzip -l of the same archive:        %.3f s\n", theirs);
  std::printf("ratio (ours / unzip): %.2f (goal <= 0.60)\n", ours / theirs);
  std::printf(
      "peak memory: %ld KiB for 10 members, %ld KiB for %d (difference %ld KiB, goal < 1024)\n",
      peak_small, peak_big, members, peak_big - peak_small);
  std::printf("reproduce: build/bench/listing_bench %d\n", members);
  std::system(("rm -rf '" + dir + "'").c_str());
  return 0;
}
