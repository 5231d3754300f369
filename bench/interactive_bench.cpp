// The interactive listing of a large archive in a pseudo-terminal against
// the batch listing of the same directory with --sync (one write per line,
// as the interactive program writes), in the same run: the medians of the
// times and of the rounds' ratios. The batch listing without --sync is
// shown beside them.
//
//   build/bench/interactive_bench [members] [rounds]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/pty_harness.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

double Interactive(const std::string& dir) {
  std::string error;
  auto s = quento::e2e::PtySession::Start(
      {"/bin/sh", "-c", "cd '" + dir + "' && rm -f QUENTO.LST && exec " QUENTO_BINARY}, {}, error);
  if (!s || !s->WaitForText("Hit Enter on any .ZIP", 10000ms)) std::exit(1);
  s->Send("\x1b[C\r");  // past "..", Enter on the archive
  if (!s->WaitForText("Filename for list?", 10000ms)) std::exit(1);
  const auto start = Clock::now();
  s->Send("\r");
  if (!s->WaitForText("Do another directory?", 120000ms)) std::exit(1);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  s->Send("n\r");
  (void)s->WaitForExit(10000ms);
  return seconds;
}

double Batch(const std::string& dir, const char* options) {
  const auto start = Clock::now();
  const std::string command = "cd '" + dir +
                              "' && rm -f QUENTO.LST && " QUENTO_BINARY " --list . " +
                              std::string(options) + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) std::exit(1);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int members = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  char pattern[] = "/tmp/qbXXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern;
  const std::string make = "python3 -c \"import zipfile\nwith zipfile.ZipFile('" + dir +
                           "/BIG.ZIP','w') as z:\n  [z.writestr('F%06d.TXT' % i, b'0123456789') "
                           "for i in range(" +
                           std::to_string(members) + ")]\"";
  if (std::system(make.c_str()) != 0) return 1;
  std::vector<double> interactive, sync, buffered, ratios;
  (void)Interactive(dir);  // warms the page cache
  for (int i = 0; i < rounds; ++i) {
    interactive.push_back(Interactive(dir));
    sync.push_back(Batch(dir, "--sync"));
    buffered.push_back(Batch(dir, ""));
    ratios.push_back(interactive.back() / sync.back());
  }
  std::printf(
      "listing %d members (medians of %d rounds): interactive in a pty %.3f s, batch --sync "
      "%.3f s, ratio %.2f (goal <= 1.1); batch %.3f s\n",
      members, rounds, Median(interactive), Median(sync), Median(ratios), Median(buffered));
  std::printf("reproduce: build/bench/interactive_bench %d %d\n", members, rounds);
  std::system(("rm -rf '" + dir + "'").c_str());
  return 0;
}
