// quento: the interactive program, the batch listing, --help and --version.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "listing/batch/batch_listing.h"
#include "listing/command_line.h"
#include "listing/program_driver.h"
#include "listing/program_texts.h"
#include "platform/host/dos_view.h"
#include "platform/host/host_clock.h"
#include "platform/host/host_platform.h"
#include "platform/host/process_start.h"

namespace quento {
namespace {

int Interactive() {
  std::string error;
  auto host = CreateHostPlatform(error);
  // Without a host there is no screen to report on, so the reason goes to stderr and the exit
  // status is 1.
  if (!host) {
    std::fprintf(stderr, "quento: %s\n", error.c_str());
    return 1;
  }
  // Each object is built from host or from objects above it. They are destroyed in reverse order,
  // the driver first and host last, so keep this order of declarations.
  Video video(host->video);
  ScreenControl screen(video, host->cursor, host->console);
  KeyboardInput input(host->keyboard, host->mouse, host->clock);
  LineEditor editor(video, screen, input, host->speaker);
  ProgramDriver driver(
      {video, screen, input, editor, host->speaker, host->clock, host->files, host->memory});
  const int code = driver.Run();
  // The exit has given the terminal back, so the line lands in the shell.
  if (!driver.FailureMessage.empty()) {
    std::fprintf(stderr, "quento: %s\n", driver.FailureMessage.c_str());
  }
  return code;
}

// Gets by with a file view and a clock, without the host platform that Interactive needs; the
// listing's result becomes the exit status.
int Batch(const CommandLine& line) {
  HostDosView files;
  HostClock clock;
  return RunBatchListing({line.directories, line.recursive, line.output, line.sync}, files, clock,
                         stderr, isatty(STDERR_FILENO) != 0, STDOUT_FILENO);
}

}  // namespace
}  // namespace quento

int main(int argc, char** argv) {
  quento::PrepareProcess();
  using quento::CommandLine;
  // The program's own name is skipped: argc 3 gives two arguments, and argc 0 gives an empty span
  // instead of a negative count.
  const CommandLine line =
      quento::ParseCommandLine(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(quento::UsageText().c_str(), stdout);
      return 0;
    case CommandLine::Action::Version:
      // The std::string supplies the terminating null that %s needs.
      std::printf("quento %s\n", std::string(quento::ProgramVersion).c_str());
      return 0;
    case CommandLine::Action::Error:
      std::fprintf(stderr, "%s\n", line.error.c_str());
      // Status 2 marks a command line that could not be used, apart from the 1 of a failed start.
      return 2;
    case CommandLine::Action::List:
      return quento::Batch(line);
    case CommandLine::Action::Interactive:
      break;
  }
  return quento::Interactive();
}
