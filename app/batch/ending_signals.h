#pragma once
// The batch listing's ending signals. While an EndingSignals lives, SIGINT,
// SIGTERM and SIGHUP end the program only once the list file holds the lines
// built until then, whole: at once, when no write of the file is under way
// (the handler writes the lines held back), or else as soon as that write is
// over. The same signal again while that write waits (for a slow reader of
// a FIFO) ends the program at once. Either way the program ends by the
// signal, as it would have without this. A signal ignored when this begins
// stays ignored.

#include <csignal>

#include "listing/list_file.h"

namespace quento {

class EndingSignals {
 public:
  // Pre: no other EndingSignals lives; list outlives this.
  explicit EndingSignals(ListFile& list);
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;
  // Puts the earlier handlers back.
  ~EndingSignals();

 private:
  ListFile& list_;
  struct sigaction previous_[3];
  bool installed_[3] = {};
};

}  // namespace quento
