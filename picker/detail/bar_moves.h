#pragma once
// The bar and page movements of the browse loop. Each acts only
// when its key's condition holds; the callers test nothing themselves.

#include "picker/picker_state.h"
#include "screen/key_codes.h"

namespace quento::detail {

// Moves the bar or the page for a movement key (arrows, Home, End, Ctrl+Home,
// Ctrl+End, PgUp, PgDn and the four mouse movements). False when k is not a
// movement key.
bool MoveForKey(PickerServices& services, PickerState& state, KeyCode k);

}  // namespace quento::detail
