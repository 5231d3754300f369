// `quento --list` of an archive whose every member stands behind a data
// descriptor (as a streaming writer makes them: 200,000 small deflated
// members), against `unzip -l` of the same archive in the same run; and the
// peak memory of that listing against the listing of a 10-member archive of
// the same kind (the central directory is read alongside the walk, never
// held whole).
//
//   build/bench/descriptor_bench [members] [folder]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/command_timer.h"

namespace {

using quento::bench::Seconds;

// A directory holding one archive of `members` deflated members, each behind
// a descriptor: Python's zipfile writing to a stream it cannot seek.
void MakeArchive(const std::string& directory, int members) {
  std::ofstream(directory + ".py")
      << "import zipfile, os, sys\n"
         "class Stream:\n"
         "    def __init__(self, f): self.f = f\n"
         "    def write(self, b): return self.f.write(b)\n"
         "    def flush(self): self.f.flush()\n"
         "os.makedirs(sys.argv[1])\n"
         "with open(sys.argv[1] + '/STREAM.ZIP', 'wb') as f:\n"
         "    with zipfile.ZipFile(Stream(f), 'w', zipfile.ZIP_DEFLATED) as z:\n"
         "        for i in range(int(sys.argv[2])):\n"
         "            z.writestr('F%06d.TXT' % i, b'0123456789' * 3)\n";
  Seconds("python3 '" + directory + ".py' '" + directory + "' " + std::to_string(members));
}

// Peak resident memory, in KiB, of `quento --list` of a directory.
long PeakKiB(const std::string& directory, const std::string& list) {
  std::remove(list.c_str());
  const pid_t child = fork();
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    execl(QUENTO_BINARY, QUENTO_BINARY, "--list", directory.c_str(), "--output", list.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "quento --list %s failed\n", directory.c_str());
    std::exit(1);
  }
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const int members = argc > 1 ? std::atoi(argv[1]) : 200000;
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string base = argc > 2 ? argv[2] : (tmpdir ? tmpdir : "/tmp");
  std::string pattern = base + "/quento-dd-XXXXXX";
  if (!mkdtemp(pattern.data())) return 1;
  const std::string dir = pattern;
  const std::string big = dir + "/big", small = dir + "/small", list = dir + "/L.LST";
  MakeArchive(big, members);
  MakeArchive(small, 10);
  Seconds("sync");

  const std::string ours =
      std::string(QUENTO_BINARY) + " --list '" + big + "' --output '" + list + "' 2>/dev/null";
  const std::string theirs = "unzip -l '" + big + "/STREAM.ZIP' > /dev/null";
  double a = 1e9, b = 1e9;
  for (int i = 0; i < 5; ++i) {
    std::remove(list.c_str());
    a = std::min(a, Seconds(ours));
    b = std::min(b, Seconds(theirs));
  }
  // Every member listed with its sizes: the totals line counts them all.
  const std::string count =
      "grep -q 'Files stored in zip : " + std::to_string(members) + "' '" + list + "'";
  if (std::system(count.c_str()) != 0) {
    std::fprintf(stderr, "the listing does not hold %d members\n", members);
    return 1;
  }
  const long peak_small = PeakKiB(small, list);
  const long peak_big = PeakKiB(big, list);
  std::printf("%d members behind data descriptors: quento --list %.3f s, unzip -l %.3f s\n",
              members, a, b);
  std::printf("ratio (quento / unzip): %.2f (goal <= 0.60)\n", a / b);
  std::printf(
      "peak memory: %ld KiB for 10 members, %ld KiB for %d (difference %ld KiB, goal < 1024)\n",
      peak_small, peak_big, members, peak_big - peak_small);
  std::printf("reproduce: build/bench/descriptor_bench %d\n", members);
  Seconds("rm -rf '" + dir + "'");
  return 0;
}
