// `quento --list` against the plain loop (the floor: bench/plain_loop.cpp),
// `unzip -l` and Python's zipfile in one process, every tool writing its
// listing to a file, on: one archive of 1,000,000 stored members, one of
// 200,000, one of 1,000,000 members behind data descriptors, and one
// directory of 50,000 archives of 10 members. Each tool's line gives its
// median time, its median peak memory and the medians of its ratios, round
// by round, to the floor and to `unzip -l`. Then the peak memory of one
// archive against a 10-member one.
//
//   build/bench/batch_bench [members] [archives] [rounds] [folder]
//
// The archives are made (by Python's zipfile) in a new directory under
// folder (default $TMPDIR or /tmp). With QUENTO_BEFORE naming another build
// of quento, it is timed beside this one.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/paired_runs.h"
#include "bench/peer_tools.h"

namespace {

using quento::bench::PairedRuns;
using quento::bench::Tool;

struct Setup {
  std::string work;    // the benchmark's directory
  std::string lister;  // Python's zipfile lister
  std::string before;  // another quento, or empty
  int rounds = 5;
};

std::string Quento(const std::string& binary, const std::string& dir, const std::string& out) {
  return "rm -f '" + out + "' && exec " + binary + " --list '" + dir + "' --output '" + out + "'";
}

// Times every tool on a directory (holding one archive, or many); unzip
// lists `archives` (a path or a quoted pattern).
void Compare(const Setup& setup, const char* title, const std::string& dir,
             const std::string& archives, bool python, const char* goal) {
  const std::string out = setup.work + "/out-";
  std::vector<Tool> tools = {
      {"quento --list", Quento(QUENTO_BINARY, dir, out + "quento.lst")},
      {"plain loop (floor)", "exec " PLAIN_LOOP " -o '" + out + "floor.lst' '" + dir + "'"},
      {"unzip -l", "exec unzip -l " + archives + " > '" + out + "unzip.txt' 2>/dev/null"},
  };
  if (python) {
    tools.push_back({"python zipfile, one process",
                     quento::bench::PythonListCommand(setup.lister, out + "python.txt", false,
                                                      "'" + dir + "'")});
  }
  if (!setup.before.empty()) {
    tools.push_back({"quento --list (QUENTO_BEFORE)", Quento(setup.before, dir, out + "before")});
  }
  std::printf("%s\n", title);
  std::fflush(stdout);
  const PairedRuns runs(tools, setup.rounds);
  runs.Print(1, 2);
  std::printf("  goal: %s\n", goal);
  std::fflush(stdout);
}

// The peak memory of quento --list of each directory.
void Peaks(const Setup& setup, const std::vector<std::pair<std::string, std::string>>& dirs) {
  std::printf("peak memory of quento --list (median of %d runs)\n", setup.rounds);
  double first = 0;
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    const PairedRuns runs(
        {{dirs[i].first, Quento(QUENTO_BINARY, dirs[i].second, setup.work + "/peak.lst")}},
        setup.rounds);
    if (i == 0) first = runs.PeakMiB(0);
    std::printf("  %-34s %7.2f MiB  (%+.2f MiB)\n", dirs[i].first.c_str(), runs.PeakMiB(0),
                runs.PeakMiB(0) - first);
  }
  std::printf("  goal: one archive of any size within 1 MiB of a 10-member archive\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int members = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int archives = argc > 2 ? std::atoi(argv[2]) : 50000;
  Setup setup;
  setup.rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string base = argc > 4 ? argv[4] : (tmpdir ? tmpdir : "/tmp");
  if (const char* before = std::getenv("QUENTO_BEFORE")) setup.before = before;
  std::string pattern = base + "/quento-batch-XXXXXX";
  if (!mkdtemp(pattern.data())) return 1;
  setup.work = pattern;
  setup.lister = quento::bench::WritePythonLister(setup.work);

  const std::string stored = setup.work + "/stored", small = setup.work + "/small",
                    fifth = setup.work + "/fifth", streamed = setup.work + "/streamed",
                    many = setup.work + "/many";
  quento::bench::MakeStoredArchive(setup.work, stored + "/BIG.ZIP", members);
  quento::bench::MakeStoredArchive(setup.work, small + "/SMALL.ZIP", 10);
  quento::bench::MakeStoredArchive(setup.work, fifth + "/BIG.ZIP", 200000);
  quento::bench::MakeStreamedArchive(setup.work, streamed + "/STREAM.ZIP", members);
  quento::bench::MakeArchives(setup.work, many, 0, archives);
  // Let the new archives reach the disk first, so that writeback does not
  // run during the measurement.
  (void)std::system("sync");

  const std::string n = std::to_string(members);
  Compare(setup, (n + " stored members, one archive").c_str(), stored, "'" + stored + "/BIG.ZIP'",
          true, "quento / floor <= 2.0");
  Compare(setup, "200000 stored members, one archive", fifth, "'" + fifth + "/BIG.ZIP'", false,
          "quento / unzip -l <= 0.1");
  Compare(setup, (n + " members behind data descriptors, one archive").c_str(), streamed,
          "'" + streamed + "/STREAM.ZIP'", true, "quento / floor <= 2.5");
  Compare(setup, (std::to_string(archives) + " archives of 10 members, one directory").c_str(),
          many, "'" + many + "/*.ZIP'", true, "quento / unzip -l <= 0.3");
  Peaks(setup, {{"10 members", small},
                {n + " stored members", stored},
                {n + " members behind descriptors", streamed}});
  std::printf("reproduce: build/bench/batch_bench %d %d %d %s\n", members, archives, setup.rounds,
              base.c_str());
  (void)std::system(("rm -rf '" + setup.work + "'").c_str());
  return 0;
}
