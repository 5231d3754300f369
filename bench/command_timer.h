#pragma once
// The wall-clock time of a shell command, for the benchmarks that compare
// the program with other tools. A command that fails ends the benchmark.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quento::bench {

inline double Seconds(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace quento::bench
