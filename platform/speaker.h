#pragma once
// The PC speaker: a tone of a frequency for a time.

namespace quento {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Tone(unsigned /*hz*/, unsigned /*ms*/) {}
};

}  // namespace quento
