#include "app/batch/ending_signals.h"

#include <atomic>
#include <cerrno>

namespace quento {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<ListFile*> the_list{nullptr};
// A signal that came while the list file was being written.
volatile std::sig_atomic_t deferred = 0;

// Ends the program by sig's default action. Async-signal-safe.
void EndBy(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  (void)sigaction(sig, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  (void)sigprocmask(SIG_UNBLOCK, &set, nullptr);
  (void)raise(sig);
}

void OnEndingSignal(int sig) {
  const int saved = errno;
  ListFile* list = the_list.load();
  if (list != nullptr && !list->WriteHeldBackFromSignal()) {
    deferred = sig;  // AfterListWrite ends the program once the write is over
  } else {
    EndBy(sig);
  }
  errno = saved;
}

void AfterListWrite() {
  if (const int sig = deferred; sig != 0) EndBy(sig);
}

}  // namespace

EndingSignals::EndingSignals(ListFile& list) : list_(list) {
  list_.AfterWrite = &AfterListWrite;
  the_list.store(&list_);
  struct sigaction action {};
  action.sa_handler = &OnEndingSignal;
  // The handler runs once per signal kind: the same signal again finds the
  // default action (so it ends a wait at once), and the other two wait
  // until the handler is done.
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals)
    sigaddset(&action.sa_mask, sig);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    // A signal ignored from the start (nohup, a background job) stays ignored.
    installed_[i] =
        sigaction(kSignals[i], nullptr, &previous_[i]) == 0 && previous_[i].sa_handler != SIG_IGN;
    if (!installed_[i]) continue;
    sigdelset(&action.sa_mask, kSignals[i]);
    installed_[i] = sigaction(kSignals[i], &action, nullptr) == 0;
    sigaddset(&action.sa_mask, kSignals[i]);
  }
}

EndingSignals::~EndingSignals() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (installed_[i]) (void)sigaction(kSignals[i], &previous_[i], nullptr);
  }
  the_list.store(nullptr);
  list_.AfterWrite = nullptr;
}

}  // namespace quento
