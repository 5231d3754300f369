// `quento --list -r` over a tree of 500 directories of 10 archives of 10
// members each, against find and unzip -l of the same archives, in the same
// run; and the stats that opening one archive costs, counted by strace.
//
//   build/bench/tree_bench [folder]
//
// The tree is made in a new directory under folder (default $TMPDIR or /tmp).
// Three find commands are timed:
//   find ROOT -name '*.zip' -exec unzip -l {} +
//       unzip takes every name after the first as a member to look for, so
//       this lists the first archive of each batch only (and none of its
//       members): shown for reference, not a baseline;
//   find ROOT -type d -exec unzip -l '{}/*.zip' ';'
//       one unzip per directory, listing its archives: the baseline;
//   find ROOT -name '*.zip' -exec unzip -l {} ';'
//       one unzip per archive.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kGroups = 20, kSubdirs = 24, kArchives = 10, kMembers = 10;
constexpr int kDirectories = kGroups + kGroups * kSubdirs;  // 500

double Seconds(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  // The find commands end non-zero where unzip complains; the time is what counts.
  (void)std::system(command.c_str());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of five runs.
double Best(const std::string& command) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i)
    best = std::min(best, Seconds(command));
  return best;
}

void MakeTree(const std::string& root) {
  const std::string program =
      "import zipfile,os\n"
      "root='" +
      root +
      "'\n"
      "dirs=[]\n"
      "for g in range(" +
      std::to_string(kGroups) +
      "):\n"
      "  dirs.append('%s/G%02d' % (root, g))\n"
      "  dirs += ['%s/G%02d/S%02d' % (root, g, s) for s in range(" +
      std::to_string(kSubdirs) +
      ")]\n"
      "for d in dirs:\n"
      "  os.makedirs(d, exist_ok=True)\n"
      "  for a in range(" +
      std::to_string(kArchives) +
      "):\n"
      "    with zipfile.ZipFile('%s/a%02d.zip' % (d, a), 'w') as z:\n"
      "      [z.writestr('M%d.TXT' % i, b'0123456789') for i in range(" +
      std::to_string(kMembers) + ")]\n";
  std::ofstream(root + ".py") << program;
  if (std::system(("python3 '" + root + ".py'").c_str()) != 0) std::exit(1);
}

bool IsStat(const std::string& line) {
  for (const char* call : {"stat(", "lstat(", "fstat(", "newfstatat(", "statx("})
    if (line.find(call) != std::string::npos) return true;
  return false;
}

bool OpensArchive(const std::string& line) {
  if (line.find("openat(") == std::string::npos) return false;
  const std::size_t quote = line.find("\", ");
  return quote != std::string::npos && quote >= 4 &&
         (line.compare(quote - 4, 4, ".zip") == 0 || line.compare(quote - 4, 4, ".ZIP") == 0);
}

// The stats that opening one archive costs: those since the last other
// system call (the list file's last write) before the archive's openat, and
// the fstat right after it; the mean over all archives.
double StatsPerArchive(const std::string& quento, const std::string& root, const std::string& out) {
  const std::string trace = out + ".trace";
  const std::string command = "rm -f " + out + " && strace -qq -e trace=%file,%desc -o " + trace +
                              " " + quento + " --list -r " + root + " --output " + out +
                              " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return -1;
  std::ifstream in(trace);
  std::string line;
  long stats = 0, pending = 0, opens = 0;
  bool after_open = false;
  while (std::getline(in, line)) {
    if (IsStat(line)) {
      if (after_open)
        ++stats;
      else
        ++pending;
      after_open = false;
      continue;
    }
    after_open = OpensArchive(line);
    if (after_open) {
      stats += pending;
      ++opens;
    }
    pending = 0;
  }
  std::remove(trace.c_str());
  return opens == 0 ? -1 : static_cast<double>(stats) / static_cast<double>(opens);
}

}  // namespace

int main(int argc, char** argv) {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string base = argc > 1 ? argv[1] : (tmpdir ? tmpdir : "/tmp");
  std::string pattern = base + "/quento-tree-XXXXXX";
  if (!mkdtemp(pattern.data())) return 1;
  const std::string dir = pattern;
  const std::string root = dir + "/tree";
  MakeTree(root);
  // Let the new archives reach the disk first, so that writeback does not
  // run during the measurement.
  std::system("sync");

  const std::string quento = QUENTO_BINARY;
  const std::string out = dir + "/OUT.LST";
  const double ours = Best("rm -f " + out + " && " + quento + " --list -r " + root + " --output " +
                           out + " 2>/dev/null");
  const double per_directory =
      Best("find " + root + " -type d -exec unzip -l '{}/*.zip' ';' >/dev/null 2>&1");
  const double batched =
      Best("find " + root + " -name '*.zip' -exec unzip -l {} + >/dev/null 2>&1");
  const double per_archive =
      Seconds("find " + root + " -name '*.zip' -exec unzip -l {} ';' >/dev/null 2>&1");

  std::printf("%d directories of %d archives of %d members\n", kDirectories, kArchives, kMembers);
  std::printf("quento --list -r                              %.3f s\n", ours);
  std::printf("find -type d -exec unzip -l '{}/*.zip' ';'    %.3f s  ratio %.2f (goal <= 0.8)\n",
              per_directory, ours / per_directory);
  std::printf("find -name '*.zip' -exec unzip -l {} ';'      %.3f s  ratio %.2f\n", per_archive,
              ours / per_archive);
  std::printf(
      "find -name '*.zip' -exec unzip -l {} +        %.3f s  ratio %.2f"
      " (lists the first archive of each batch only)\n",
      batched, ours / batched);
  if (std::system("command -v strace >/dev/null") == 0) {
    std::printf("stats to open an archive (strace): %.2f (goal <= 2)\n",
                StatsPerArchive(quento, root, out));
  }
  std::printf("reproduce: build/bench/tree_bench %s\n", base.c_str());
  std::system(("rm -rf '" + dir + "'").c_str());
  return 0;
}
