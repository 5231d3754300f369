#pragma once
// What a terminal is sent in its line-drawing set: for the tests that check
// that only the glyphs that set maps go out while it is selected.

#include <cstddef>
#include <string>
#include <string_view>

namespace quento {

struct LineDrawingText {
  std::string sent;             // the characters sent while the set was selected
  bool still_selected = false;  // whether it is selected at the end of the bytes
};

// The characters of out sent while the line-drawing set is selected (between
// ESC ( 0 and ESC ( B), escape sequences and control characters left out.
// Pre: every other escape sequence in out is a CSI sequence.
inline LineDrawingText SentInLineDrawing(std::string_view out) {
  LineDrawingText text;
  bool& line_drawing = text.still_selected;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\x1b') {
      if (line_drawing && static_cast<unsigned char>(out[i]) >= 0x20) text.sent += out[i];
      continue;
    }
    if (out.substr(i, 3) == "\x1b(0" || out.substr(i, 3) == "\x1b(B") {
      line_drawing = out[i + 2] == '0';
      i += 2;
      continue;
    }
    i += 2;  // a CSI sequence: parameters and intermediates up to the final byte
    while (i < out.size() && (out[i] < 0x40 || out[i] > 0x7E))
      ++i;
  }
  return text;
}

}  // namespace quento
