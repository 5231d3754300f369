// The line editor's settings at start-up.

#include "screen/edit_settings.h"

#include "screen/key_codes.h"

namespace quento {

std::bitset<256> DefaultEditTerminators() {
  std::bitset<256> codes;
  codes.set(KeyEnter);
  codes.set(MouseLeftButton);
  return codes;
}

void ResetEditSettings(EditSettings& settings) {
  settings = EditSettings{};
}

}  // namespace quento
