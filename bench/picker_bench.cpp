// The file picker's speed: from the PickFile call to the first page drawn,
// over a directory of 20,000 matching files (through the host's DOS view,
// against `ls -l` of the same directory in the same run, and over the
// in-memory file system), and SortAndShow by each key on 32,767 entries.
//
//   build/bench/picker_bench [files]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "host/dos_view/dos_view.h"
#include "picker/directory_reading.h"
#include "picker/file_picker.h"
#include "picker/picker_settings.h"
#include "picker/sorting.h"
#include "platform/keyboard.h"
#include "screen/edit_settings.h"
#include "screen/keyboard_input.h"
#include "screen/line_editor.h"
#include "screen/screen_control.h"
#include "screen/video.h"
#include "tests/fakes/budget_memory.h"
#include "tests/fakes/fake_dos_file_system.h"
#include "tests/fakes/fake_video.h"
#include "tests/fakes/manual_clock.h"

namespace quento {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// A keyboard whose first poll marks the moment the first page is drawn (the
// picker waits for a key only then) and which answers Esc.
class StopwatchKeyboard : public Keyboard {
 public:
  bool KeyAvailable() override {
    if (!polled) {
      first_poll = Clock::now();
      polled = true;
    }
    return true;
  }
  Keystroke ReadKeystroke() override { return {0x1B, 0x01}; }
  bool polled = false;
  Clock::time_point first_poll;
};

// The program driver's picker settings that matter for the figures.
PickerSettings DriverSettings() {
  PickerSettings s = PickerDefaults(true);
  s.PickerLeft = 5;
  s.PickerTop = 8;
  s.PickerRows = 10;
  s.StartDetailed = 0;
  s.AllowToggle = s.AllowZoom = s.AllowSort = 0;
  s.StartSortKey = 2;
  return s;
}

struct Screen {
  FakeVideoAdapter adapter;
  Video video{adapter};
  CursorBios cursor;
  ConsoleLayer console;
  ScreenControl screen{video, cursor, console};
  StopwatchKeyboard keyboard;
  MouseDriver mouse;
  ManualClock clock;
  KeyboardInput input{keyboard, mouse, clock};
  Speaker speaker;
  LineEditor editor{video, screen, input, speaker};
  BudgetMemory memory;
  PickerSettings settings = DriverSettings();
  EditSettings edit_settings;
};

// Milliseconds from the PickFile call to the first page; the best of `runs`.
double TimeToFirstPage(DosFileSystem& files, int runs) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    Screen s;
    PickerServices services{s.video, s.screen, s.input,    s.editor,       s.speaker,
                            files,   s.memory, s.settings, s.edit_settings};
    const auto start = Clock::now();
    (void)PickFile(services, "*.zip");
    best = std::min(best, Ms(start, s.keyboard.first_poll));
  }
  return best;
}

double SecondsOf(const std::string& command) {
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  return Ms(start, Clock::now());
}

void FirstPageBenchmarks(int count) {
  char pattern[] = "/tmp/quento-picker-XXXXXX";
  if (!mkdtemp(pattern)) return;
  const std::string dir = pattern;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/A%06d.ZIP", i);
    if (FILE* f = std::fopen((dir + name).c_str(), "w")) std::fclose(f);
  }
  char* cwd = ::getcwd(nullptr, 0);
  if (::chdir(dir.c_str()) != 0) return;

  HostDosView cold_view;
  const double cold = TimeToFirstPage(cold_view, 1);
  HostDosView view;
  (void)TimeToFirstPage(view, 1);
  const double warm = TimeToFirstPage(view, 5);
  double ls = 1e9;
  for (int i = 0; i < 5; ++i)
    ls = std::min(ls, SecondsOf("ls -l '" + dir + "' > /dev/null"));
  std::printf("PickFile to first page, %d files, host DOS view: first %.1f ms, cached %.1f ms\n",
              count, cold, warm);
  std::printf(
      "ls -l of the same directory: %.1f ms; ratio first/ls %.2f, cached/ls %.2f (goal <= 1.0)\n",
      ls, cold / ls, warm / ls);

  FakeDosFileSystem fake;
  for (int i = 0; i < count; ++i)
    fake.AddFile("C:\\A" + std::to_string(i) + ".ZIP", 1);
  std::printf("PickFile to first page, %d files, in-memory file system: %.1f ms\n", count,
              TimeToFirstPage(fake, 5));

  if (cwd) (void)::chdir(cwd);
  std::free(cwd);
  std::system(("rm -rf '" + dir + "'").c_str());
}

void SortBenchmarks() {
  Screen s;
  FakeDosFileSystem fake;
  PickerServices services{s.video, s.screen, s.input,    s.editor,       s.speaker,
                          fake,    s.memory, s.settings, s.edit_settings};
  PickerState state;
  state.WindowLeft = 5;
  state.WindowRight = 76;
  state.ListTop = 12;
  state.WindowBottom = 23;
  state.PageRows = 10;
  state.Columns = 5;
  std::mt19937 random(1);
  for (std::int32_t i = 1; i <= MaxEntries; ++i) {
    PickerEntry& e = LinkAtTail(state, std::make_unique<PickerEntry>());
    char name[9];
    std::snprintf(name, sizeof name, "%08X", static_cast<unsigned>(random()));
    e.Name = name;
    e.Ext = (random() % 2) ? "ZIP" : "ARC";
    e.Size = static_cast<std::uint32_t>(random());
    e.Time = DosDateTime(static_cast<std::uint32_t>(random()));
    e.Attr = 0x20;
    e.Seq = static_cast<std::int16_t>(i);
    ++state.EntryCount;
  }
  const char* names[] = {"", "DOS order", "name", "extension", "size", "time"};
  for (const int key : {2, 3, 4, 5, 1}) {
    state.SortKey = static_cast<std::uint8_t>(key);
    const auto start = Clock::now();
    SortAndShow(services, state);
    std::printf("SortAndShow by %-9s on %d entries: %.1f ms (goal < 100)\n", names[key],
                state.EntryCount, Ms(start, Clock::now()));
  }
}

}  // namespace
}  // namespace quento

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
  quento::FirstPageBenchmarks(count);
  quento::SortBenchmarks();
  std::printf("reproduce: build/bench/picker_bench %d\n", count);
  return 0;
}
