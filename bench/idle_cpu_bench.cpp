// Wake-ups and CPU of a program waiting for a key: the terminal demo at its
// prompt and the program in its file picker, each in a pseudo-terminal for
// a number of seconds (5 unless given). A wake-up of the waiting process is
// a context switch (voluntary or not, from /proc/<pid>/status); the CPU is
// the child's CPU clock. Goals: 0 wake-ups a second, under 0.1% CPU.
//
//   cmake --build build --target idle_cpu_bench && ./build/bench/idle_cpu_bench [seconds]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/pty_harness.h"

namespace {

using namespace quento::e2e;

struct Program {
  const char* name;
  std::vector<std::string> argv;
  const char* waiting_text;  // shown once the program waits for a key
  const char* leave;         // the keys that end it
};

bool Measure(const Program& program, int seconds) {
  std::string error;
  const auto session = PtySession::Start(program.argv, PtyOptions{}, error);
  if (!session) {
    std::fprintf(stderr, "cannot start %s: %s\n", program.name, error.c_str());
    return false;
  }
  if (!session->WaitForText(program.waiting_text)) {
    std::fprintf(stderr, "%s did not show \"%s\"\n", program.name, program.waiting_text);
    return false;
  }
  session->Pump(200);  // past the last frame and any escape timeout
  const double cpu_before = session->CpuSeconds();
  const long switches_before = session->ContextSwitches();
  session->Pump(seconds * 1000);
  const double cpu = session->CpuSeconds() - cpu_before;
  const long wakeups = session->ContextSwitches() - switches_before;
  session->Send(program.leave);
  if (!session->WaitForExit()) {
    std::fprintf(stderr, "%s did not end\n", program.name);
    return false;
  }
  std::printf(
      "%-28s %ld wake-ups in %d s = %.2f/s (goal 0); CPU %.4f s = %.3f%% (goal under "
      "0.1%%)\n",
      program.name, wakeups, seconds, static_cast<double>(wakeups) / seconds, cpu,
      100.0 * cpu / seconds);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
  const Program programs[] = {
      {"terminal demo, at a prompt", {QUENTO_TERMINAL_DEMO}, "Your name:", "\rq"},
      {"quento, in the file picker",
       {"/bin/sh", "-c", "cd /tmp && exec " QUENTO_BINARY},
       "Escape to Exit",
       "\x1b"},
  };
  bool ok = true;
  for (const Program& program : programs)
    ok = Measure(program, seconds) && ok;
  std::printf(
      "command: cmake --build build --target idle_cpu_bench && ./build/bench/idle_cpu_bench %d\n",
      seconds);
  return ok ? 0 : 1;
}
