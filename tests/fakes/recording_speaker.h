#pragma once
// A speaker that records the tones it is asked to sound.

#include <vector>

#include "platform/speaker.h"

namespace quento {

struct RecordedTone {
  unsigned hz = 0;
  unsigned ms = 0;
  bool operator==(const RecordedTone&) const = default;
};

class RecordingSpeaker : public Speaker {
 public:
  void Tone(unsigned hz, unsigned ms) override { tones.push_back({hz, ms}); }

  std::vector<RecordedTone> tones;
};

}  // namespace quento
