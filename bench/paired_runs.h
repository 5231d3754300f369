#pragma once
// Timing shell commands against each other, the way the batch benchmarks
// report them: every command of a set runs once per round, rounds repeat,
// and each figure is a median (of the times, of the peaks, and of each
// round's ratio, so that a machine that slows down meanwhile does not move
// a ratio). Each command runs under /bin/sh -c and should `exec` its tool,
// so that the peak memory read is the tool's own (the largest process the
// shell waited for).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace quento::bench {

struct RunFigures {
  double seconds = 0;
  long peak_kib = 0;
};

// One run; a command that fails ends the benchmark.
inline RunFigures RunOnce(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, usage.ru_maxrss};
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Tool {
  std::string name;
  std::string command;
};

// The medians of every tool over `rounds` rounds (after one round that is
// not counted, which warms the page cache), and the median ratio of each
// tool to each other, round by round.
class PairedRuns {
 public:
  PairedRuns(std::vector<Tool> tools, int rounds)
      : tools_(std::move(tools)), peaks_(tools_.size()) {
    for (int round = -1; round < rounds; ++round) {
      std::vector<double> times;
      for (std::size_t i = 0; i < tools_.size(); ++i) {
        const RunFigures run = RunOnce(tools_[i].command);
        times.push_back(run.seconds);
        if (round >= 0) peaks_[i].push_back(static_cast<double>(run.peak_kib) / 1024.0);
      }
      if (round >= 0) times_.push_back(std::move(times));
    }
  }

  [[nodiscard]] double Seconds(std::size_t tool) const {
    std::vector<double> values;
    for (const auto& round : times_)
      values.push_back(round[tool]);
    return Median(values);
  }
  [[nodiscard]] double PeakMiB(std::size_t tool) const { return Median(peaks_[tool]); }
  // The median of the rounds' ratios a / b.
  [[nodiscard]] double Ratio(std::size_t a, std::size_t b) const {
    std::vector<double> values;
    for (const auto& round : times_)
      values.push_back(round[a] / round[b]);
    return Median(values);
  }

  // One line per tool: its median time, its peak, and its ratio to the
  // floor and to the yardstick (indices into the tools; -1 for none).
  void Print(int floor, int yardstick) const {
    for (std::size_t i = 0; i < tools_.size(); ++i) {
      std::printf("  %-34s %8.3f s  peak %7.1f MiB", tools_[i].name.c_str(), Seconds(i),
                  PeakMiB(i));
      if (floor >= 0) std::printf("  / floor %6.2f", Ratio(i, static_cast<std::size_t>(floor)));
      if (yardstick >= 0) {
        std::printf("  / %s %5.2f", tools_[static_cast<std::size_t>(yardstick)].name.c_str(),
                    Ratio(i, static_cast<std::size_t>(yardstick)));
      }
      std::printf("\n");
    }
  }

 private:
  std::vector<Tool> tools_;
  std::vector<std::vector<double>> times_;  // by round, then tool
  std::vector<std::vector<double>> peaks_;  // by tool, then round
};

}  // namespace quento::bench
