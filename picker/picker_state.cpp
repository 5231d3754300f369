#include "picker/picker_state.h"

namespace quento {

PickerState::~PickerState() {
  PickerEntry* node = ListHead;
  while (node) {
    PickerEntry* next = node->Next;
    delete node;
    node = next;
  }
}

}  // namespace quento
