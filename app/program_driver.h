#pragma once
// The program's main line: the start-up of every layer in order, then cycles
// of title screen, file picker, directory run and closing question, while
// the answer begins with Y; the exit gives the start-up screen back.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/screen_listing_display.h"
#include "base/counted_text.h"
#include "listing/directory_run.h"
#include "listing/list_file.h"
#include "picker/file_picker.h"
#include "picker/picker_settings.h"
#include "platform/clock.h"
#include "platform/dos_file_system.h"
#include "platform/memory.h"
#include "platform/speaker.h"
#include "platform/text_screen.h"
#include "screen/edit_settings.h"
#include "screen/keyboard_input.h"
#include "screen/line_editor.h"
#include "screen/screen_control.h"
#include "screen/video.h"

namespace quento {

using ProgramPath = CountedText<255>;

// What an ending of the picker that the user did not ask for means: the line
// that tells why, or "" for an ending the user chose (Esc, a choice, an empty
// no-files prompt).
[[nodiscard]] std::string PickerFailureMessage(const PickResult& result);

// The directory whose archives are listed, from the picked path: a path with
// a '.' anywhere is cut back to its last '\'. A path with a '.' and no '\'
// (a typed A:X.ZIP) names a file in the current directory of its drive, so
// that directory is listed (the drive alone when it cannot be determined).
// The result ends in '\'.
[[nodiscard]] ProgramPath DirectoryOfPick(std::string_view picked, DosFileSystem& files);

struct ProgramServices {
  Video& video;
  ScreenControl& screen;
  KeyboardInput& input;
  LineEditor& editor;
  Speaker& speaker;
  Clock& clock;
  DosFileSystem& files;
  Memory& memory;
};

class ProgramDriver {
 public:
  explicit ProgramDriver(const ProgramServices& services);

  // The whole program: start-up, cycles, exit. The exit code: 0, or 1 when
  // the picker ended without the user asking (memory, the 32767-entry limit,
  // a current directory that cannot be determined or held); FailureMessage
  // then says why, for the caller to print once the terminal is restored.
  int Run();

  // Start-up after the runtime's own: video, keyboard and mouse, the
  // start-up screen, the editor's and the picker's settings.
  void StartUp();
  // One cycle; true when the user asked for another one.
  [[nodiscard]] bool DoCycle();
  // The exit: the start-up screen mode and cursor back.
  void Exit();

  // The line editor's and the picker's settings: their defaults from the
  // start-up, the program's own values from the start of each cycle. Every
  // prompt and picker call of the program is handed these.
  EditSettings LineEditorSettings;
  PickerSettings FilePickerSettings = PickerDefaults(true);

  ProgramPath PickedPath;
  CountedText<ScreenColumns> AnotherAnswer;
  // Why the program ended with exit code 1 ('C:\BIG\ holds more than 32767
  // entries'), without the program's name; empty after a normal end.
  std::string FailureMessage;

 private:
  void DrawTitleScreen();
  void AssignSettings();

  ProgramServices services_;
  ListFile list_;
  ScreenListingDisplay display_;
  DirectoryRun run_;
};

}  // namespace quento
