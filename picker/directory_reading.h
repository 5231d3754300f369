#pragma once
// Reading a directory into the picker's entry list: subdirectories first
// (when they are listed at all), then the files that match SearchMask, each
// appended at the tail with its reading order in Seq.
//
// Memory: a pass starts only when 64 bytes (two entries) can be had, every
// further entry is fetched only when 32 can, and each entry takes 32 bytes
// from the memory service; the entry after the 32767th counts as memory
// running out. Out of memory sets the state's PickerOutOfMemory and stops the pass; the
// list keeps what was read, and a pass that follows in the same reading adds
// at most the first record it finds. A later reading starts afresh.

#include <cstdint>
#include <memory>
#include <string_view>

#include "picker/picker_state.h"
#include "platform/dos_file_system.h"

namespace quento {

// Resets the counters and fills the (empty) list from CurrentDir and SearchMask.
void ReadDirectory(PickerServices& services, PickerState& state);

// One search pass over CurrentDir + pattern, whole, with the attribute mask.
void ReadEntries(PickerServices& services, PickerState& state, std::string_view pattern,
                 std::uint8_t attr);

// Links a new entry at the end of the list, which takes it over: ListHead,
// ListTail and ListAppend as a reading leaves them. The counters are the
// caller's.
PickerEntry& LinkAtTail(PickerState& state, std::unique_ptr<PickerEntry> entry);

// Appends an entry for the record unless found is false (the last search call
// failed), the pass is the directory pass (0x10) and the record's attribute is
// not exactly 0x10, or the name is ".".
void AddEntry(PickerServices& services, PickerState& state, std::uint8_t pass_attr,
              const DosSearchRecord& record, bool found);

// Sets the new entry's fields from the record, and the counters.
void FillEntry(PickerState& state, PickerEntry& entry, const DosSearchRecord& record);

// Releases every entry (giving its bytes back); ListHead becomes none. The
// counters stay as they are.
void FreeEntries(PickerServices& services, PickerState& state);

}  // namespace quento
