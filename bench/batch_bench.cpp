// `quento --list` against `unzip -l` of the same archives, in the same run:
// a directory holding one archive of 200,000 small members, and a directory
// of 5,000 archives of 10 members each.
//
//   build/bench/batch_bench [members] [archives] [folder]
//
// The archives are made in a new directory under folder (default $TMPDIR or
// /tmp). Every lookup revalidates the tables of the directories on the way,
// so a folder that other programs keep changing (a busy /tmp) is read again
// and again and shows in the figures.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/command_timer.h"

namespace {

using quento::bench::Seconds;

void Python(const std::string& program) {
  const std::string command = "python3 -c \"" + program + "\"";
  if (std::system(command.c_str()) != 0) std::exit(1);
}

// The best of five runs of each command, alternating.
void Compare(const char* what, const std::string& ours, const std::string& theirs, double goal) {
  double a = 1e9, b = 1e9;
  for (int i = 0; i < 5; ++i) {
    a = std::min(a, Seconds(ours));
    b = std::min(b, Seconds(theirs));
  }
  std::printf("%s: quento --list %.3f s, unzip -l %.3f s, ratio %.2f (goal <= %.1f)\n", what, a, b,
              a / b, goal);
}

}  // namespace

int main(int argc, char** argv) {
  const int members = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int archives = argc > 2 ? std::atoi(argv[2]) : 5000;
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string base = argc > 3 ? argv[3] : (tmpdir ? tmpdir : "/tmp");
  std::string pattern = base + "/quento-batch-XXXXXX";
  if (!mkdtemp(pattern.data())) return 1;
  const std::string dir = pattern;
  const std::string one = dir + "/one", many = dir + "/many";
  Python("import zipfile,os\nos.makedirs('" + one +
         "')\n"
         "with zipfile.ZipFile('" +
         one +
         "/BIG.ZIP','w') as z:\n"
         "  [z.writestr('F%06d.TXT' % i, b'0123456789') for i in range(" +
         std::to_string(members) + ")]");
  Python("import zipfile,os\nos.makedirs('" + many +
         "')\n"
         "for a in range(" +
         std::to_string(archives) +
         "):\n"
         "  with zipfile.ZipFile('" +
         many +
         "/A%05d.ZIP' % a,'w') as z:\n"
         "    [z.writestr('M%d.TXT' % i, b'0123456789') for i in range(10)]");

  // Let the new archives reach the disk first, so that writeback does not
  // run during the measurement.
  std::system("sync");
  const std::string quento = QUENTO_BINARY;
  const std::string out = dir + "/OUT.LST";
  Compare("one archive",
          "rm -f " + out + " && " + quento + " --list " + one + " --output " + out + " 2>/dev/null",
          "unzip -l " + one + "/BIG.ZIP > /dev/null", 0.6);
  Compare(
      "many archives",
      "rm -f " + out + " && " + quento + " --list " + many + " --output " + out + " 2>/dev/null",
      "unzip -l '" + many + "/*.ZIP' > /dev/null", 0.8);
  std::printf("(%d members; %d archives of 10 members)\n", members, archives);
  std::printf("reproduce: build/bench/batch_bench %d %d %s\n", members, archives, base.c_str());
  std::system(("rm -rf '" + dir + "'").c_str());
  return 0;
}
