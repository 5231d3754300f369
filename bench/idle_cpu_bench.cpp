// CPU time of a program waiting for a key: the terminal demo sits at its
// prompt in a pseudo-terminal for a number of seconds (5 unless given), and
// the CPU it used in that time (user + system, from the child's CPU clock and, over the
// whole run, from getrusage of the child) is printed. Goal: under 1%.
//
//   cmake --build build --target idle_cpu_bench && ./build/bench/idle_cpu_bench [seconds]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/pty_harness.h"

int main(int argc, char** argv) {
  using namespace quento::e2e;
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
  std::string error;
  const auto session = PtySession::Start({QUENTO_TERMINAL_DEMO}, PtyOptions{}, error);
  if (!session) {
    std::fprintf(stderr, "cannot start the demo: %s\n", error.c_str());
    return 1;
  }
  if (!session->WaitForText("Your name:")) {
    std::fprintf(stderr, "the demo did not show its prompt\n");
    return 1;
  }
  const double start = session->CpuSeconds();
  session->Pump(seconds * 1000);
  const double idle = session->CpuSeconds() - start;
  session->Send("\rq");
  if (session->WaitForExit() != 0) {
    std::fprintf(stderr, "the demo did not end normally\n");
    return 1;
  }
  const rusage& use = session->Usage();
  const double whole = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                       static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
  std::printf("idle CPU while waiting for a key: %.3f s in %d s = %.2f%% (goal: under 1%%)\n", idle,
              seconds, 100.0 * idle / seconds);
  std::printf("whole run (start-up, %d s idle, exit): %.3f s CPU (getrusage)\n", seconds, whole);
  std::printf(
      "command: cmake --build build --target idle_cpu_bench && ./build/bench/idle_cpu_bench %d\n",
      seconds);
  return 0;
}
