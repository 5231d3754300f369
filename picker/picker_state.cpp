#include "picker/picker_state.h"

namespace quento {

PickerEntry::~PickerEntry() {
  std::unique_ptr<PickerEntry> rest = std::move(Next);
  while (rest)
    rest = std::move(rest->Next);
}

}  // namespace quento
