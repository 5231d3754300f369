#pragma once
// An in-memory display: the text page, scripted BIOS answers, and a simulated
// CGA status register that logs every port read, interrupt switch and the
// page cell written in between.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/video_adapter.h"

namespace quento {

class FakeVideoAdapter : public VideoAdapter {
 public:
  TextPage& Page() override { return page; }
  std::uint8_t VideoMode() override { return mode; }
  std::uint8_t VgaStateBufferQuery() override { return vga_state_answer; }
  std::uint8_t VgaAddressingQuery() override { return vga_addressing_answer; }
  std::uint16_t EgaInformationQuery() override { return ega_answer; }
  std::uint8_t ReadStatus() override {
    const std::uint8_t s = status.empty() ? idle_status : status.front();
    if (!status.empty()) status.pop_front();
    log.push_back("in " + std::to_string(s));
    return s;
  }
  void DisableInterrupts() override { log.push_back("cli"); }
  void EnableInterrupts() override { log.push_back("sti"); }
  bool FrameDue() override { return frame_due; }
  void ShowFrame() override { log.push_back("frame"); }

  TextPage page;
  std::uint8_t mode = 3;
  // A plain CGA by default: no VGA or EGA answers.
  std::uint8_t vga_state_answer = 0;
  std::uint8_t vga_addressing_answer = 0;
  std::uint16_t ega_answer = 0xFFFF;
  // Status values returned in order; idle_status once the script runs out.
  std::deque<std::uint8_t> status;
  std::uint8_t idle_status = 0x09;
  std::vector<std::string> log;
  // What FrameDue answers: video memory shows every write at once.
  bool frame_due = true;
};

// The characters of a row (1-based) of the page, columns from..to.
inline std::string RowText(const TextPage& page, int row, int from = 1, int to = 80) {
  std::string text;
  for (int col = from; col <= to; ++col) {
    text += static_cast<char>(page.bytes[2 * ((row - 1) * 80 + (col - 1))]);
  }
  return text;
}

inline std::uint8_t CellChar(const TextPage& page, int col, int row) {
  return page.bytes[2 * ((row - 1) * 80 + (col - 1))];
}
inline std::uint8_t CellAttr(const TextPage& page, int col, int row) {
  return page.bytes[2 * ((row - 1) * 80 + (col - 1)) + 1];
}

// Fills the page with one character and attribute.
inline void FillPage(TextPage& page, char ch, std::uint8_t attr) {
  for (std::size_t i = 0; i < page.bytes.size(); i += 2) {
    page.bytes[i] = static_cast<std::uint8_t>(ch);
    page.bytes[i + 1] = attr;
  }
}

}  // namespace quento
