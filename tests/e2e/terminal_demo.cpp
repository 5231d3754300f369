// A small program on the host terminal for the end-to-end tests: a framed
// box with a centred title, a prompt line, and then the codes of the keys
// and mouse actions read, until q is typed. Exit code 0.
//
//   terminal_demo            the box, the prompt, then the key loop
//   terminal_demo --keys     the box and the key loop, no prompt
//   terminal_demo --count N  the box, N quick redraws of a counter on row 20
//                            (the presenter shows only some of them), then
//                            the key loop
//   terminal_demo --work     two quick texts, then two seconds of work with the
//                            DOS view and no drawing, then "Done" and the
//                            key loop

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/counted_text.h"
#include "host/terminal/host_platform.h"
#include "screen/edit_settings.h"
#include "screen/keyboard_input.h"
#include "screen/line_editor.h"
#include "screen/screen_control.h"
#include "screen/video.h"

namespace {

using namespace quento;

std::string Hex(unsigned value) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  std::string text;
  text += digits[(value >> 4) & 0xF];
  text += digits[value & 0xF];
  return text + "h";
}

void DrawFrame(Video& video) {
  video.ClearArea(1, 1, 80, 25, 7, 1);
  video.DrawBox(10, 3, 70, 9, 14, 1, 2);
  video.WriteCentred(5, 15, 1, "QUENTO terminal demo");
  video.WriteCentred(7, 11, 1, "Type q to leave");
}

void KeyLoop(Video& video, KeyboardInput& input) {
  int count = 0;
  for (;;) {
    const KeyCode code = input.GetKey();
    if (!input.LastKeyExtended && (code == 'q' || code == 'Q')) return;
    ++count;
    const std::string line = "Key " + std::to_string(count) + ": " + Hex(code) +
                             (input.LastKeyExtended ? " extended" : " plain") + "      ";
    video.WriteText(20, 18, MakeAttr(15, 1), line);
  }
}

void Count(Video& video, int times) {
  for (int i = 1; i <= times; ++i) {
    video.WriteText(20, 20, MakeAttr(15, 1), "Count: " + std::to_string(i));
  }
}

}  // namespace

void Work(Video& video, DosFileSystem& files) {
  video.WriteText(20, 20, MakeAttr(15, 1), "Step 1");
  video.WriteText(20, 20, MakeAttr(15, 1), "Step 2");  // too soon for a frame of its own
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end)
    (void)files.CurrentDirectory(0);
  video.WriteText(20, 21, MakeAttr(15, 1), "Done");
}

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  const bool keys_only = mode == "--keys" || mode == "--count" || mode == "--work";
  std::string error;
  std::unique_ptr<HostPlatform> platform = CreateHostPlatform(error);
  if (!platform) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  Video video(platform->video);
  video.InitVideo();
  KeyboardInput input(platform->keyboard, platform->mouse, platform->clock);
  input.Start();
  ScreenControl screen(video, platform->cursor, platform->console);
  screen.SaveStartupScreen();
  EditSettings edit_settings;  // the defaults
  LineEditor editor(video, screen, input, platform->speaker);

  DrawFrame(video);
  if (mode == "--count" && argc > 2) Count(video, std::atoi(argv[2]));
  if (mode == "--work") Work(video, platform->files);
  if (!keys_only) {
    CountedText<80> answer("demo");
    editor.PromptLine(edit_settings, 20, 13, 20, "Your name: ", 1, answer);
    video.WriteText(
        20, 16, MakeAttr(15, 1),
        "Answer: [" + std::string(answer.view()) + "] ended by " + Hex(editor.LastEditKey));
  }
  screen.CursorOff();
  KeyLoop(video, input);
  screen.RestoreScreenOnExit();
  return 0;
}
