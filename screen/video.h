#pragma once
// Direct video output: the text page, its writers and the colour attribute.
// Cell (col, row), both 1-based, is cell (row - 1) * 80 + (col - 1) of the
// page; row - 1 is taken in 8 bits and col - 1 as a signed offset, so row 0
// lies far below the page and column 0 is the last cell of the row above.
// Texts are cut to 80 characters and run on into the next row; cells outside
// the page (80 x ScreenRows) are not written. Nothing here moves the cursor.

#include <cstdint>
#include <string_view>

#include "base/counted_text.h"
#include "platform/video_adapter.h"

namespace quento {

using ScreenText = CountedText<ScreenColumns>;

// The attribute byte: background << 4 | foreground, low 8 bits, nothing masked.
[[nodiscard]] constexpr std::uint8_t MakeAttr(std::uint8_t fg, std::uint8_t bg) {
  return static_cast<std::uint8_t>((bg << 4) | fg);
}

// count copies of ch: 0 gives the empty text, 1-80 that many, 81-255 ONE copy.
[[nodiscard]] ScreenText RepeatChar(std::uint8_t count, char ch);

// The horizontal line character of a DrawHLine style.
[[nodiscard]] char HLineChar(std::uint8_t style);

// Segments of the text page.
inline constexpr std::uint16_t ColourSegment = 0xB800;
inline constexpr std::uint16_t MonoSegment = 0xB000;

class Video {
 public:
  explicit Video(VideoAdapter& adapter) : adapter_(adapter) {}

  // Start-up: reads the mode and sets ScreenBase, ColourDisplay and SnowCheck.
  void InitVideo();

  std::uint16_t ScreenBase = ColourSegment;
  bool ColourDisplay = true;
  bool SnowCheck = false;
  // The number of text rows (set at start-up by the screen layer; at most 50).
  std::uint8_t ScreenRows = StandardScreenRows;

  void WriteText(std::uint8_t col, std::uint8_t row, std::uint8_t attr, std::string_view text);
  void WriteTextKeepAttr(std::uint8_t col, std::uint8_t row, std::string_view text);
  void WriteTextColours(std::uint8_t col, std::uint8_t row, std::uint8_t fg, std::uint8_t bg,
                        std::string_view text);
  void SetCellsAttr(std::uint8_t col, std::uint8_t row, std::uint8_t attr, std::uint8_t count);
  void SetAreaAttr(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                   std::uint8_t fg, std::uint8_t bg);
  void ClearArea(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::uint8_t fg, std::uint8_t bg);
  void DrawBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t fg,
               std::uint8_t bg, std::uint16_t style);
  void FilledBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::uint8_t fg, std::uint8_t bg, std::uint16_t style);
  void DrawHLine(std::uint8_t x1, std::uint8_t x2, std::uint8_t row, std::uint8_t fg,
                 std::uint8_t bg, std::uint8_t style);
  void WriteCentred(std::uint8_t row, std::uint8_t fg, std::uint8_t bg, std::string_view text);
  void WriteCentredBetween(std::uint8_t x1, std::uint8_t x2, std::uint8_t row, std::uint8_t fg,
                           std::uint8_t bg, std::string_view text);

  // One cell of the page as a 16-bit unit (character in the low byte,
  // attribute in the high byte), by cell index; each access is
  // retrace-synchronised while SnowCheck is set. Indices outside the page
  // read as 0 and are not written.
  [[nodiscard]] std::uint16_t ReadCell(std::int32_t index);
  void WriteCell(std::int32_t index, std::uint16_t cell);

  // The cell index of (col, row) by the rule above.
  [[nodiscard]] static std::int32_t CellIndex(std::uint8_t col, std::uint8_t row) {
    const std::int32_t line = static_cast<std::uint8_t>(row - 1);
    return line * static_cast<std::int32_t>(ScreenColumns) + (col - 1);
  }
  [[nodiscard]] std::int32_t PageCells() const {
    return static_cast<std::int32_t>(ScreenColumns) * RowsInPage();
  }
  // Tells the adapter that the page has changed; every writer above does so
  // at its end, and callers of WriteCell once after a run of cells.
  void PageWritten() { adapter_.PageWritten(); }
  [[nodiscard]] TextPage& Page() { return adapter_.Page(); }
  [[nodiscard]] VideoAdapter& Adapter() { return adapter_; }

 private:
  [[nodiscard]] int RowsInPage() const {
    return ScreenRows < MaxScreenRows ? ScreenRows : static_cast<int>(MaxScreenRows);
  }
  [[nodiscard]] bool InPage(std::int32_t index) const { return index >= 0 && index < PageCells(); }
  // Waits for the start of a blank (or a running vertical retrace) with
  // interrupts disabled, performs access, and enables them again.
  template <typename Access>
  void Synced(Access access);
  enum class CellPart : std::uint8_t { Character, Attribute, Both };
  // Writes bytes into consecutive cells from index: as characters, as
  // attributes, or as characters with attr.
  void WriteBytes(std::int32_t index, std::string_view bytes, CellPart part, std::uint8_t attr);
  static void PutCell(std::uint8_t* cell, CellPart part, std::uint8_t value, std::uint8_t attr);

  VideoAdapter& adapter_;
};

}  // namespace quento
