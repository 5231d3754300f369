#include "platform/host/terminal/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>

namespace quento {
namespace {

constexpr std::size_t MaxPlanBytes = 256;

// The armed plan. Written only by the program with armed cleared, read by
// handlers only while armed is set.
struct StoredPlan {
  int fd = -1;
  termios original{};
  termios raw{};
  std::array<char, MaxPlanBytes> setup{};
  std::size_t setup_length = 0;
  std::array<char, MaxPlanBytes> restore{};
  std::size_t restore_length = 0;
};
StoredPlan plan;
volatile std::sig_atomic_t armed = 0;
// Set while Ctrl-Z or SIGTSTP has restored the terminal: SIGCONT sets it up again.
volatile std::sig_atomic_t suspended = 0;
volatile std::sig_atomic_t resize_flag = 0;
volatile std::sig_atomic_t resume_flag = 0;
std::array<int, 2> wake_pipe{-1, -1};
bool installed = false;

constexpr std::array<int, 9> EndingSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                           SIGABRT, SIGBUS, SIGFPE, SIGILL};
// The actions found at start for the ending signals: after the restore the
// signal goes on to them (the default, or a crash reporter such as a
// sanitizer's).
std::array<struct sigaction, EndingSignals.size()> previous_actions{};

void Wake() {
  if (wake_pipe[1] < 0) return;
  const char byte = 1;
  const int saved_errno = errno;
  (void)!::write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

void WriteBytes(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Reads and drops input until the terminal has been silent for 20 ms (at
// most 100 ms in all): mouse reports sent before the terminal saw the mouse
// modes go off would otherwise land in the shell.
void DrainInput(int fd) {
  std::array<char, 256> sink{};
  for (int round = 0; round < 5; ++round) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0 || (p.revents & POLLIN) == 0) break;
    if (::read(fd, sink.data(), sink.size()) <= 0) break;
  }
}

void SetUpAgain() {
  while (::tcsetattr(plan.fd, TCSANOW, &plan.raw) != 0 && errno == EINTR) {
  }
  WriteBytes(plan.fd, plan.setup.data(), plan.setup_length);
}

void OnEnding(int sig) {
  const int saved_errno = errno;
  RestoreArmedTerminal();
  for (std::size_t i = 0; i < EndingSignals.size(); ++i) {
    if (EndingSignals[i] == sig) (void)::sigaction(sig, &previous_actions[i], nullptr);
  }
  // SA_NODEFER lets the signal through to that action at once.
  (void)::raise(sig);
  errno = saved_errno;
}

void OnStop(int /*sig*/) {
  const int saved_errno = errno;
  if (armed != 0) {
    WriteBytes(plan.fd, plan.restore.data(), plan.restore_length);
    DrainInput(plan.fd);
    (void)::tcsetattr(plan.fd, TCSAFLUSH, &plan.original);
    suspended = 1;
  }
  (void)std::signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  (void)::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  (void)::raise(SIGTSTP);  // stops here until SIGCONT
  (void)::sigprocmask(SIG_BLOCK, &set, nullptr);
  if (suspended != 0 && armed != 0) {
    // The stop was not carried out (an orphaned process group ignores it),
    // so no SIGCONT set the terminal up again: do it here.
    SetUpAgain();
    suspended = 0;
    resume_flag = 1;
    Wake();
  }
  struct sigaction again {};
  again.sa_handler = OnStop;
  sigemptyset(&again.sa_mask);
  again.sa_flags = SA_RESTART;
  (void)::sigaction(SIGTSTP, &again, nullptr);
  errno = saved_errno;
}

void OnContinue(int /*sig*/) {
  const int saved_errno = errno;
  // After our own stop the terminal is set up again; after a SIGSTOP it may
  // have been changed by the shell meanwhile, so the modes are set anyway.
  if (armed != 0) {
    if (suspended != 0) {
      SetUpAgain();
    } else {
      (void)::tcsetattr(plan.fd, TCSANOW, &plan.raw);
    }
  }
  suspended = 0;
  resume_flag = 1;
  Wake();
  errno = saved_errno;
}

void OnResize(int /*sig*/) {
  resize_flag = 1;
  Wake();
}

// Installs handler for sig, unless sig was ignored when the program started
// (as nohup and shells do for their background jobs): then it stays ignored.
bool Install(int sig, void (*handler)(int), int flags, struct sigaction* previous = nullptr) {
  struct sigaction found {};
  if (::sigaction(sig, nullptr, &found) != 0) return false;
  if (previous != nullptr) *previous = found;
  if (found.sa_handler == SIG_IGN) return true;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  return ::sigaction(sig, &action, nullptr) == 0;
}

std::size_t CopyBytes(std::string_view from, std::array<char, MaxPlanBytes>& to) {
  const std::size_t length = from.size() < to.size() ? from.size() : to.size();
  std::memcpy(to.data(), from.data(), length);
  return length;
}

}  // namespace

bool InstallTerminalSignals() {
  if (installed) return true;
  if (::pipe2(wake_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) return false;
  bool ok = true;
  for (std::size_t i = 0; i < EndingSignals.size(); ++i) {
    ok = Install(EndingSignals[i], OnEnding, SA_RESETHAND | SA_NODEFER, &previous_actions[i]) && ok;
  }
  ok = Install(SIGTSTP, OnStop, SA_RESTART) && ok;
  ok = Install(SIGCONT, OnContinue, SA_RESTART) && ok;
  ok = Install(SIGWINCH, OnResize, SA_RESTART) && ok;
  installed = true;
  return ok;
}

void ArmTerminalRestore(const TerminalRestorePlan& new_plan) {
  armed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  plan.fd = new_plan.fd;
  plan.original = new_plan.original;
  plan.raw = new_plan.raw;
  plan.setup_length = CopyBytes(new_plan.setup, plan.setup);
  plan.restore_length = CopyBytes(new_plan.restore, plan.restore);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  armed = 1;
}

void DisarmTerminalRestore() {
  armed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

bool TerminalRestoreArmed() {
  return armed != 0;
}

void RestoreArmedTerminal() {
  if (armed == 0) return;
  armed = 0;
  WriteBytes(plan.fd, plan.restore.data(), plan.restore_length);
  DrainInput(plan.fd);
  while (::tcsetattr(plan.fd, TCSAFLUSH, &plan.original) != 0 && errno == EINTR) {
  }
}

void SuspendProcess() {
  (void)::raise(SIGTSTP);
}

bool TakeResizeFlag() {
  if (resize_flag == 0) return false;
  resize_flag = 0;
  return true;
}

bool TakeResumeFlag() {
  if (resume_flag == 0) return false;
  resume_flag = 0;
  return true;
}

int SignalWakeFd() {
  return wake_pipe[0];
}

void ClearSignalWake() {
  if (wake_pipe[0] < 0) return;
  std::array<char, 64> sink{};
  while (::read(wake_pipe[0], sink.data(), sink.size()) > 0) {
  }
}

}  // namespace quento
