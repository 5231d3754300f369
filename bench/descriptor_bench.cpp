// `quento --list` of an archive whose every member stands behind a data
// descriptor (as a streaming writer makes them: 200,000 small deflated
// members), against `unzip -l` of the same archive; the same archive with
// its central directory reversed (the directory is then indexed once by
// position), against the archive in order; and the peak memory of the
// listing in order against that of a 10-member archive of the same kind
// (the central directory is read alongside the walk, never held whole).
// Times are medians of paired runs, every tool writing to a file.
//
//   build/bench/descriptor_bench [members] [folder]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/command_timer.h"

namespace {

using quento::bench::Seconds;

constexpr int kRounds = 7;

// A directory holding one archive of `members` deflated members, each behind
// a descriptor: Python's zipfile writing to a stream it cannot seek. With
// reversed, the central directory's records are written in reverse order.
void MakeArchive(const std::string& directory, int members, bool reversed) {
  std::ofstream(directory + ".py")
      << "import zipfile, os, sys, struct\n"
         "class Stream:\n"
         "    def __init__(self, f): self.f = f\n"
         "    def write(self, b): return self.f.write(b)\n"
         "    def flush(self): self.f.flush()\n"
         "os.makedirs(sys.argv[1])\n"
         "path = sys.argv[1] + '/STREAM.ZIP'\n"
         "with open(path, 'wb') as f:\n"
         "    with zipfile.ZipFile(Stream(f), 'w', zipfile.ZIP_DEFLATED) as z:\n"
         "        for i in range(int(sys.argv[2])):\n"
         "            z.writestr('F%06d.TXT' % i, b'0123456789' * 3)\n"
         "if sys.argv[3] == 'reversed':\n"
         "    z = zipfile.ZipFile(path)\n"
         "    start, data = z.start_dir, open(path, 'rb').read()\n"
         "    records, at = [], start\n"
         "    for _ in z.infolist():\n"
         "        n, m, k = struct.unpack('<HHH', data[at + 28:at + 34])\n"
         "        records.append(data[at:at + 46 + n + m + k])\n"
         "        at += 46 + n + m + k\n"
         "    open(path, 'wb').write(data[:start] + b''.join(reversed(records)) + data[at:])\n";
  Seconds("python3 '" + directory + ".py' '" + directory + "' " + std::to_string(members) + " " +
          (reversed ? "reversed" : "in-order"));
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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median time of a, of b, and of a / b, over paired runs (a, b, a, b, ...).
struct Paired {
  double a = 0, b = 0, ratio = 0;
};
Paired RunPaired(const std::string& a, const std::string& b, const std::string& before_each) {
  std::vector<double> as, bs, ratios;
  for (int i = 0; i < kRounds; ++i) {
    Seconds(before_each);
    as.push_back(Seconds(a));
    Seconds(before_each);
    bs.push_back(Seconds(b));
    ratios.push_back(as.back() / bs.back());
  }
  return {Median(as), Median(bs), Median(ratios)};
}

void CheckCount(const std::string& list, int members) {
  const std::string count =
      "grep -q 'Files stored in zip : " + std::to_string(members) + "' '" + list + "'";
  if (std::system(count.c_str()) != 0) {
    std::fprintf(stderr, "the listing of %s does not hold %d members\n", list.c_str(), members);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int members = argc > 1 ? std::atoi(argv[1]) : 200000;
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string base = argc > 2 ? argv[2] : (tmpdir ? tmpdir : "/tmp");
  std::string pattern = base + "/quento-dd-XXXXXX";
  if (!mkdtemp(pattern.data())) return 1;
  const std::string dir = pattern;
  const std::string big = dir + "/big", reversed = dir + "/reversed", small = dir + "/small";
  const std::string list = dir + "/L.LST", other = dir + "/U.TXT";
  MakeArchive(big, members, false);
  MakeArchive(reversed, members, true);
  MakeArchive(small, 10, false);
  Seconds("sync");

  const auto listing = [&](const std::string& directory, const std::string& to) {
    return std::string(QUENTO_BINARY) + " --list '" + directory + "' --output '" + to +
           "' 2>/dev/null";
  };
  const std::string clear = "rm -f '" + list + "' '" + other + "'";
  const Paired unzip =
      RunPaired(listing(big, list), "unzip -l '" + big + "/STREAM.ZIP' > '" + other + "'", clear);
  const Paired order = RunPaired(listing(reversed, other), listing(big, list), clear);
  // Every member listed with its sizes, in both: the totals line counts them all.
  Seconds(clear + " && " + listing(big, list) + " && " + listing(reversed, other));
  CheckCount(list, members);
  CheckCount(other, members);
  const long peak_small = PeakKiB(small, list);
  const long peak_big = PeakKiB(big, list);
  const long peak_reversed = PeakKiB(reversed, list);
  std::printf("%d members behind data descriptors: quento --list %.3f s, unzip -l %.3f s\n",
              members, unzip.a, unzip.b);
  std::printf("ratio (quento / unzip): %.2f (goal <= 0.60)\n", unzip.ratio);
  std::printf("directory reversed: %.3f s, in order %.3f s, ratio %.2f (goal <= 1.50)\n", order.a,
              order.b, order.ratio);
  std::printf(
      "peak memory: %ld KiB for 10 members, %ld KiB for %d (difference %ld KiB, goal < 1024); "
      "%ld KiB with the directory reversed\n",
      peak_small, peak_big, members, peak_big - peak_small, peak_reversed);
  std::printf("medians of %d paired runs; reproduce: build/bench/descriptor_bench %d\n", kRounds,
              members);
  Seconds("rm -rf '" + dir + "'");
  return 0;
}
