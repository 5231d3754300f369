// The interactive listing of a large archive in a pseudo-terminal against
// the batch listing of the same directory with --sync (one write a line, as
// the interactive program writes), in the same run: the medians of the times
// and of the rounds' ratios; the batch listing without --sync is shown
// beside them. With a program given, that program is measured instead of
// this build's (an older build, say; one without --sync is timed without
// it). With --once, one interactive listing of DIR's only archive by
// PROGRAM, for an outside timer.
//
//   build/bench/interactive_bench [members] [rounds] [program]
//   build/bench/interactive_bench --once PROGRAM DIR
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/paired_runs.h"
#include "tests/e2e/pty_harness.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using quento::bench::Median;

namespace {

// Seconds from accepting the list name to the closing question.
double Interactive(const std::string& program, const std::string& dir) {
  std::string error;
  auto s = quento::e2e::PtySession::Start(
      {"/bin/sh", "-c", "cd '" + dir + "' && rm -f QUENTO.LST && exec '" + program + "'"}, {},
      error);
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

// The batch listing; with sync, one write a line where the program has
// --sync (a wrong command line, exit code 2, where it does not: sync is
// then cleared and the run made without it).
double Batch(const std::string& program, const std::string& dir, bool* sync) {
  const auto start = Clock::now();
  const bool with_sync = sync != nullptr && *sync;
  const std::string command = "cd '" + dir + "' && rm -f QUENTO.LST && '" + program +
                              "' --list . " + (with_sync ? "--sync " : "") + "2>/dev/null";
  const int status = std::system(command.c_str());
  if (with_sync && WIFEXITED(status) && WEXITSTATUS(status) == 2) {
    *sync = false;
    return Batch(program, dir, sync);
  }
  if (status != 0) std::exit(1);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--once") == 0) {
    std::printf("%.3f s\n", Interactive(argv[2], argv[3]));
    return 0;
  }
  const int members = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::string program = argc > 3 ? argv[3] : QUENTO_BINARY;
  char pattern[] = "/tmp/qbXXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern;
  const std::string make = "python3 -c \"import zipfile\nwith zipfile.ZipFile('" + dir +
                           "/BIG.ZIP','w') as z:\n  [z.writestr('F%06d.TXT' % i, b'0123456789') "
                           "for i in range(" +
                           std::to_string(members) + ")]\"";
  if (std::system(make.c_str()) != 0) return 1;
  std::vector<double> interactive, synced, buffered, ratios;
  bool sync = true;
  (void)Interactive(program, dir);  // warms the page cache
  for (int i = 0; i < rounds; ++i) {
    interactive.push_back(Interactive(program, dir));
    synced.push_back(Batch(program, dir, &sync));
    buffered.push_back(Batch(program, dir, nullptr));
    ratios.push_back(interactive.back() / synced.back());
  }
  std::printf(
      "listing %d members (medians of %d rounds): interactive in a pty %.3f s, batch%s %.3f s, "
      "ratio %.2f (goal <= 1.1); batch %.3f s\n",
      members, rounds, Median(interactive), sync ? " --sync" : "", Median(synced), Median(ratios),
      Median(buffered));
  std::printf("reproduce: build/bench/interactive_bench %d %d%s%s\n", members, rounds,
              argc > 3 ? " " : "", argc > 3 ? argv[3] : "");
  std::system(("rm -rf '" + dir + "'").c_str());
  return 0;
}
