/*
 * Runs the program in cycles: title screen, file picker, a listing of the directory the pick lies
 * in, and the question whether to do another. Run puts StartUp before the first cycle and Exit
 * after the last, and goes on as long as DoCycle returns true. PickedPath carries the answer from
 * the picker through DirectoryOfPick into the listing. FailureMessage is the only thing the exit
 * code depends on, so an end without a message counts as success.
 */
#include "listing/program_driver.h"

#include "picker/picker_settings.h"
#include "screen/edit_settings.h"
#include "textfmt/text_format.h"

namespace quento {
namespace {

constexpr char kShade = '\xB0';
constexpr std::string_view kHint = "Hit Enter on any .ZIP file to make the list, Escape to Exit";

// A picked text that ends the program instead of naming a directory.
bool EndsTheProgram(std::string_view picked) {
  // The empty test has to stay first, because front() must not be called on an empty view.
  return picked.empty() || picked == "\x1B" || picked == "\x84" || picked.front() == ' ';
}

}  // namespace

// An empty text means that the pick ended without a failure: after Cancelled or NothingTyped Run
// still returns 0.
std::string PickerFailureMessage(const PickResult& result) {
  switch (result.code) {
    case PickCode::OutOfMemory:
      // The entry limit shares its code with a real lack of memory, so it is told apart here
      // before the memory messages.
      if (result.entry_limit) {
        return std::string(result.directory.view()) + " holds more than " +
               std::to_string(MaxEntries) + " entries";
      }
      if (result.directory.empty()) return "out of memory";
      return "out of memory reading " + std::string(result.directory.view());
    case PickCode::NoStartDir:
      return "no DOS path for the current directory (gone, or over 255 characters)";
    case PickCode::Chosen:
    case PickCode::Cancelled:
    case PickCode::NothingTyped:
      break;
  }
  return {};
}

ProgramPath AddBackslash(std::string_view path) {
  ProgramPath result(path);
  // The empty test also keeps back() from an empty text, which becomes a lone backslash; "C:"
  // becomes "C:\".
  if (result.empty() || result.back() != '\\') result += '\\';
  return result;
}

ProgramPath DirectoryOfPick(std::string_view picked, DosFileSystem& files) {
  ProgramPath path(picked);
  // A dot anywhere marks the text as a file's path, and the part behind the last backslash is cut:
  // in "C:\ZIPS\A.ZIP" that backslash is at index 7, so 8 characters stay, "C:\ZIPS\". A text
  // without a dot is taken as a directory.
  if (path.view().find('.') != std::string_view::npos) {
    const std::size_t slash = path.view().rfind('\\');
    if (slash != std::string_view::npos) {
      path.truncate(slash + 1);
    } else if (path.size() >= 2 && path[1] == ':') {
      // Drives count from 1, so "c:" gives 'C' - 'A' + 1 = 3. If that drive has no current
      // directory to give, "c:" itself stays and ends up as its root.
      const auto drive = static_cast<std::uint8_t>(UpperChar(static_cast<char>(path[0])) - 'A' + 1);
      const auto current = files.CurrentDirectory(drive);
      path = current ? current->view() : path.view().substr(0, 2);
    } else {
      path.clear();
    }
  }
  return AddBackslash(path);
}

ProgramDriver::ProgramDriver(const ProgramServices& services)
    : services_(services),
      list_(services.files),
      display_(services.video, services.clock, services.editor),
      run_(services.files, services.clock, list_, display_) {}

int ProgramDriver::Run() {
  FailureMessage.clear();
  StartUp();
  while (DoCycle()) {
  }
  Exit();
  return FailureMessage.empty() ? 0 : 1;
}

void ProgramDriver::StartUp() {
  services_.video.InitVideo();
  services_.input.Start();
  // Has to come before the first title screen paints over what Exit is to put back.
  services_.screen.SaveStartupScreen();
  ResetEditSettings();
  PickerStartUp(services_.video.ColourDisplay, services_.input);
  ResetPickerSettings(services_.video.ColourDisplay);
}

void ProgramDriver::Exit() {
  services_.screen.RestoreScreenOnExit();
}

void ProgramDriver::DrawTitleScreen() {
  Video& video = services_.video;
  services_.screen.FillArea(1, 1, 80, 25, 8, 0, kShade);
  video.FilledBox(5, 2, 76, 6, 9, 1, 2);
  video.WriteCentred(3, 14, 1, ProgramName);
  video.WriteCentred(4, 15, 1, ProgramDescription);
  video.WriteCentred(5, 11, 1, MakerNotice);
}

// The line editor's and the picker's settings of every cycle; the rest keep
// their defaults.
void ProgramDriver::AssignSettings() {
  EditFillChar = '.';
  EditEscAllowed = true;
  EditBeep = true;
  EditInsertDefault = true;
  EditCursorAtStart = false;
  EditRightJustify = false;
  EditClearOnFirstKey = true;
  PromptFieldFg = 1, PromptFieldBg = 3;
  PromptTextFg = 11, PromptTextBg = 1;
  PromptBoxFg = 9, PromptBoxBg = 1;

  // With the header the list starts at row 8 + 4 = 12 and the frame ends at 12 + 10 + 1 = 23,
  // directly above the hint in row 24. Five name columns are 5 * 14 + 1 = 71 wide, so the right
  // side is 5 + 71 = 76, in line with the title box.
  PickerLeft = 5, PickerTop = 8, PickerRows = 10;
  PickerBoxStyle = 1;
  FrameFg = 11, FrameBg = 1, KeyFg = 14;
  ListBg = 0, FileFg = 9, DirFg = 3;
  BarFg = 15, BarBg = 4;
  AllowEscape = 1;
  StartDetailed = 0;
  PickerColumns = 5;
  ShowHeader = 1, RestoreScreen = 1, AllowHelp = 1;
  AllowToggle = 0, AllowZoom = 0, AllowSort = 0;
  StartSortKey = 2;
  AllowDirChange = 1, ReturnDirectories = 0, AllowTypedName = 1;
}

bool ProgramDriver::DoCycle() {
  DrawTitleScreen();
  AssignSettings();
  PickedPath.clear();
  services_.video.ClearArea(5, 24, 76, 24, 9, 1);
  services_.video.WriteCentred(24, 14, 1, kHint);

  PickerServices picker{services_.video,   services_.screen, services_.input, services_.editor,
                        services_.speaker, services_.files,  services_.memory};
  const PickResult picked = PickFile(picker, "*.zip");
  if (picked.code != PickCode::Chosen) {
    // Stays empty after a cancel, which makes leaving by Escape a normal end.
    FailureMessage = PickerFailureMessage(picked);
    return false;
  }
  PickedPath = picked.path;
  services_.screen.FillArea(1, 24, 80, 24, 8, 0, kShade);
  if (EndsTheProgram(PickedPath)) return false;

  PickedPath = DirectoryOfPick(PickedPath, services_.files);
  (void)run_.ListDirectory(PickedPath);

  AnotherAnswer.clear();
  services_.editor.PromptLine(28, 14, 1, " Do another directory? ", 1, AnotherAnswer);
  // Only a capital Y in first place starts another cycle; an empty answer ends the program.
  return !AnotherAnswer.empty() && AnotherAnswer[0] == 'Y';
}

}  // namespace quento
