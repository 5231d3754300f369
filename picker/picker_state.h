#pragma once
// The working state of one PickFile call, the entry list it owns, and the
// services every picker operation reaches the screen, keyboard, file system
// and memory through, with the settings of the call.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/counted_text.h"
#include "base/dos_date_time.h"
#include "platform/text_screen.h"

namespace quento {

class Video;
class ScreenControl;
class KeyboardInput;
class LineEditor;
class Speaker;
class DosFileSystem;
class Memory;
struct PickerSettings;
struct EditSettings;

// Directories, masks and chosen paths: whole up to 255 characters, as DOS
// paths are. A path that would not fit is refused, never cut, since a cut
// path names another directory or file.
using PickerPath = CountedText<255>;
// A text drawn on one screen row.
using PickerLine = CountedText<ScreenColumns>;

// One directory entry of the list. Sorting exchanges the payload (every field
// but the links) between nodes, so the links never change after reading.
//
// Ownership: the list owns its entries through the Next links (ListHead owns
// the first); Prev and the state's ListTail and ListAppend only point. So an
// entry is freed in one way only, by releasing the link that owns it, and
// the rest of the list goes with it.
struct PickerEntry {
  PickerEntry() = default;
  PickerEntry(const PickerEntry&) = delete;
  PickerEntry& operator=(const PickerEntry&) = delete;
  // Releases the entries after this one in a loop, not by recursion, so that
  // a list of 32767 entries does not take 32767 stack frames.
  ~PickerEntry();

  CountedText<8> Name;  // before the first "."; ".." for the parent entry
  CountedText<3> Ext;   // up to 3 characters after the first "."
  // The size as the search reports it: unsigned 32-bit, the DOS view's own
  // width, so that files of 2 GiB and more neither show nor sort as negative.
  std::uint32_t Size = 0;
  DosDateTime Time;
  std::uint8_t Attr = 0;
  std::int16_t Seq = 0;  // reading order, 1 for the first entry read
  PickerEntry* Prev = nullptr;
  std::unique_ptr<PickerEntry> Next;
};

// What each entry counts for in the memory checks.
inline constexpr std::size_t EntryBytes = 32;
// Counts, sequence numbers and display indices are signed 16-bit values, so
// the list never grows beyond this many entries.
inline constexpr std::int32_t MaxEntries = 32767;

// One record per PickFile call. Texts are cut at their maxima; display
// indices are 1-based. Indices are held in 32 bits so that page arithmetic
// next to the 32767-entry limit cannot wrap.
struct PickerState {
  PickerState() = default;
  PickerState(const PickerState&) = delete;
  PickerState& operator=(const PickerState&) = delete;

  bool ForwardOrder = true;
  std::uint8_t SortKey = 1;
  struct {
    std::uint8_t col = 1, row = 1, top = 0, bottom = 0;
  } SavedCursor;
  // ScreenRows x 80 cells of character and attribute; empty when none.
  std::vector<std::uint16_t> SavedScreen;
  PickerEntry* ListAppend = nullptr;
  // The sum of the sizes. 64 bits wide, so that a directory of several large
  // archives does not wrap the header's total at 4 GiB.
  std::uint64_t TotalBytes = 0;
  std::int32_t DirCount = 0;
  std::int32_t EntryCount = 0;
  PickerPath ResultPath;
  PickerEntry* ListTail = nullptr;
  std::unique_ptr<PickerEntry> ListHead;
  PickerPath SearchMask;
  PickerPath CurrentDir;
  bool DetailView = false;
  bool Zoomed = false;
  std::int32_t CurrentIndex = 1;
  std::int32_t LastShown = 0;
  std::int32_t FirstShown = 1;
  std::int32_t Columns = 5;
  PickerPath StartDir;
  std::int32_t NormalBottom = 0;
  std::int32_t PageRows = 8;
  std::int32_t WindowBottom = 0;
  std::int32_t ListTop = 0;
  std::int32_t WindowTop = 0;
  std::int32_t WindowRight = 0;
  std::int32_t WindowLeft = 0;
  PickerPath MaskSpec;
  // An allocation the picker needed could not be made (the screen copy, an
  // entry) at some point of this call; nothing clears it before the call ends.
  bool PickerOutOfMemory = false;
  // Memory ran out during the reading in progress (or the last one). Passes
  // stop on this, not on PickerOutOfMemory, so that running out in one
  // directory does not cut the lists of the directories visited after it.
  bool ReadingRanOut = false;
  // The reading in progress (or the last one) stopped at the 32767-entry
  // limit rather than for want of memory: what an ending with code 2 names.
  bool EntryLimitReached = false;
};

// What every picker operation takes with the state: the services of the
// layers below, and the settings the caller handed to the call, the picker's
// own and the line editor's (for the name boxes). Neither changes while a
// call runs.
struct PickerServices {
  Video& video;
  ScreenControl& screen;
  KeyboardInput& input;
  LineEditor& editor;
  Speaker& speaker;
  DosFileSystem& files;
  Memory& memory;
  const PickerSettings& settings;
  const EditSettings& edit_settings;
};

}  // namespace quento
