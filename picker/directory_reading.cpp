/*
 * Fills the entry list from the disk. ReadDirectory clears the counters and chooses the search
 * passes; ReadEntries runs each one and hands its records to AddEntry, which filters them, takes
 * the memory, links a node and has it filled. The nodes own each other through Next, while Prev,
 * ListTail and ListAppend only point. FreeEntries has to empty the list before another reading,
 * since ReadDirectory resets the counters but not the list.
 */
#include "picker/directory_reading.h"

#include <string>

#include "picker/detail/narrow.h"
#include "picker/picker_settings.h"
#include "platform/memory.h"
#include "screen/video.h"

namespace quento {
namespace {

constexpr std::uint8_t DirectoryPass = 0x10;

void RunOut(PickerState& state) {
  // ReadDirectory clears ReadingRanOut for each reading but leaves PickerOutOfMemory as it is.
  state.PickerOutOfMemory = true;
  state.ReadingRanOut = true;
}

// Room for one more entry: within the count limit and taken from the memory
// service. Otherwise the condition is memory running out.
bool TakeEntryMemory(PickerServices& services, PickerState& state) {
  // Seq is a 16-bit signed number, so the count has to be limited apart from the memory.
  // EntryLimitReached tells this case from a failed allocation.
  if (state.EntryCount >= MaxEntries) {
    RunOut(state);
    state.EntryLimitReached = true;
    return false;
  }
  if (!services.memory.Allocate(EntryBytes)) {
    RunOut(state);
    return false;
  }
  return true;
}

}  // namespace

PickerEntry& LinkAtTail(PickerState& state, std::unique_ptr<PickerEntry> entry) {
  // The plain pointer is taken before the move empties entry; the node itself stays where it is,
  // so the returned reference remains good.
  PickerEntry* node = entry.get();
  if (!state.ListHead) {
    state.ListHead = std::move(entry);
  } else {
    node->Prev = state.ListTail;
    state.ListAppend->Next = std::move(entry);
  }
  state.ListAppend = node;
  state.ListTail = node;
  return *node;
}

void ReadDirectory(PickerServices& services, PickerState& state) {
  state.EntryCount = 0;
  state.DirCount = 0;
  state.TotalBytes = 0;
  state.ReadingRanOut = false;
  state.EntryLimitReached = false;
  const PickerSettings& settings = services.settings;
  // Keeps the bits 0x01, 0x02, 0x04, 0x10 and 0x20. A setting of 0x37 leads to a directory pass
  // with 0x10 and a file pass with 0x27.
  const auto a = static_cast<std::uint8_t>(settings.PickerAttrs & 0x37);
  const auto file_attr = static_cast<std::uint8_t>(a & 0x2F);
  if ((settings.AllowDirChange || settings.ReturnDirectories) && (a & DirectoryPass)) {
    // Directories are searched with "*.*", so that a mask such as "*.zip" does not hide them.
    ReadEntries(services, state, "*.*", DirectoryPass);
    if (a != DirectoryPass) ReadEntries(services, state, state.SearchMask, file_attr);
  } else {
    ReadEntries(services, state, state.SearchMask, file_attr);
  }
}

void ReadEntries(PickerServices& services, PickerState& state, std::string_view pattern,
                 std::uint8_t attr) {
  if (services.memory.LargestFreeBlock() < 2 * EntryBytes) {
    RunOut(state);
    return;
  }
  const PickerSettings& settings = services.settings;
  services.video.WriteText(detail::Byte(state.WindowLeft + 2), detail::Byte(state.ListTop + 1),
                           MakeAttr(detail::Byte(settings.FileFg + 128), settings.ListBg),
                           "Reading files");
  // Whole, even past 255 characters: a cut pattern would search for other
  // names ("*.zip" as "*.zi"). Entries whose paths would not fit are shown,
  // and refused when chosen.
  std::string path(state.CurrentDir.view());
  path += pattern;
  DosSearchRecord record;
  bool found = services.files.FindFirst(path, attr, record);
  if (!found) return;
  AddEntry(services, state, attr, record, found);
  while (found && !state.ReadingRanOut) {
    if (services.memory.LargestFreeBlock() < EntryBytes) {
      RunOut(state);
      break;
    }
    found = services.files.FindNext(record);
    AddEntry(services, state, attr, record, found);
  }
}

void AddEntry(PickerServices& services, PickerState& state, std::uint8_t pass_attr,
              const DosSearchRecord& record, bool found) {
  if (!found) return;
  // A DOS search with the directory bit returns ordinary files too; they are dropped here and left
  // to the file pass.
  if (pass_attr == DirectoryPass && record.attr != DirectoryPass) return;
  if (record.name == ".") return;
  // Comes after the filters, so a skipped record costs no memory. Each linked node has taken
  // EntryBytes once, which is what FreeEntries gives back for it.
  if (!TakeEntryMemory(services, state)) return;
  FillEntry(state, LinkAtTail(state, std::make_unique<PickerEntry>()), record);
}

void FillEntry(PickerState& state, PickerEntry& entry, const DosSearchRecord& record) {
  entry.Attr = record.attr;
  entry.Time = record.time;
  entry.Size = record.size;
  const std::string_view name = record.name;
  // Needs its own case: split at the first dot, ".." would get an empty Name and the Ext ".".
  if (name == "..") {
    entry.Name = "..";
    entry.Ext.clear();
  } else if (const std::size_t d = name.find('.'); d == std::string_view::npos) {
    entry.Name = name;
    entry.Ext.clear();
  } else {
    entry.Name = name.substr(0, d);
    // For a name that ends in its dot, d + 1 equals the length, which substr accepts and answers
    // with an empty text.
    entry.Ext = name.substr(d + 1, 3);
  }
  entry.Seq = static_cast<std::int16_t>(state.EntryCount + 1);
  state.TotalBytes += entry.Size;
  ++state.EntryCount;
  if (record.attr == DirectoryPass) ++state.DirCount;
}

void FreeEntries(PickerServices& services, PickerState& state) {
  // The bytes are counted off by walking the nodes, so this has to run before the reset destroys
  // them.
  for (const PickerEntry* node = state.ListHead.get(); node; node = node->Next.get())
    services.memory.Free(EntryBytes);
  state.ListHead.reset();
  state.ListTail = nullptr;
  state.ListAppend = nullptr;
}

}  // namespace quento
