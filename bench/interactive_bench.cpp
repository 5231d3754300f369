// The interactive listing of a large archive in a pseudo-terminal against
// the batch listing of the same directory, in the same run.
//
//   build/bench/interactive_bench [members]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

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

double Batch(const std::string& dir) {
  const auto start = Clock::now();
  const std::string command =
      "cd '" + dir + "' && rm -f QUENTO.LST && " QUENTO_BINARY " --list . 2>/dev/null";
  if (std::system(command.c_str()) != 0) std::exit(1);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int members = argc > 1 ? std::atoi(argv[1]) : 200000;
  char pattern[] = "/tmp/qbXXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern;
  const std::string make = "python3 -c \"import zipfile\nwith zipfile.ZipFile('" + dir +
                           "/BIG.ZIP','w') as z:\n  [z.writestr('F%06d.TXT' % i, b'0123456789') "
                           "for i in range(" +
                           std::to_string(members) + ")]\"";
  if (std::system(make.c_str()) != 0) return 1;
  double interactive = 1e9, batch = 1e9;
  for (int i = 0; i < 3; ++i) {
    interactive = std::min(interactive, Interactive(dir));
    batch = std::min(batch, Batch(dir));
  }
  std::printf(
      "listing %d members: interactive in a pty %.3f s, batch %.3f s, ratio %.2f "
      "(goal <= 1.2)\n",
      members, interactive, batch, interactive / batch);
  std::printf("reproduce: build/bench/interactive_bench %d\n", members);
  std::system(("rm -rf '" + dir + "'").c_str());
  return 0;
}
