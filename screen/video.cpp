#include "screen/video.h"

#include <algorithm>
#include <array>

namespace quento {
namespace {

struct BoxChars {
  char top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

constexpr std::array<BoxChars, 5> kBoxStyles = {{
    {' ', ' ', ' ', ' ', ' ', ' '},
    {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'},
    {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'},
    {'\xD6', '\xB7', '\xD3', '\xBD', '\xC4', '\xBA'},
    {'\xD5', '\xB8', '\xD4', '\xBE', '\xCD', '\xB3'},
}};

BoxChars BoxStyle(std::uint16_t style) {
  if (style < kBoxStyles.size()) return kBoxStyles[style];
  const char c = static_cast<char>(style & 0xFF);
  return {c, c, c, c, c, c};
}

std::uint8_t Low(int value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

constexpr std::int16_t kLastColumn = ScreenColumns;

constexpr std::uint8_t kStatusBlank = 0x01;
constexpr std::uint8_t kStatusRetrace = 0x08;

}  // namespace

ScreenText RepeatChar(std::uint8_t count, char ch) {
  ScreenText text;
  text.append(count > ScreenColumns ? 1 : count, ch);
  return text;
}

char HLineChar(std::uint8_t style) {
  switch (style) {
    case 0:
    case 5:
      return ' ';
    case 1:
    case 3:
    case 6:
    case 8:
      return '\xC4';
    case 2:
    case 4:
    case 7:
    case 9:
      return '\xCD';
    default:
      return static_cast<char>(style);
  }
}

void Video::InitVideo() {
  const std::uint8_t mode = adapter_.VideoMode();
  if (mode == 7) {
    ScreenBase = MonoSegment;
    SnowCheck = false;
    ColourDisplay = false;
    return;
  }
  ScreenBase = ColourSegment;
  ColourDisplay = true;
  const bool vga = adapter_.VgaStateBufferQuery() == 0x1C || adapter_.VgaAddressingQuery() == 0x12;
  const bool ega = !vga && adapter_.EgaInformationQuery() != 0xFFFF;
  SnowCheck = !(vga || ega);
}

template <typename Access>
void Video::Synced(Access access) {
  adapter_.DisableInterrupts();
  for (;;) {
    const std::uint8_t status = adapter_.ReadStatus();
    if (status & kStatusRetrace) break;
    if (status & kStatusBlank) continue;  // a blank already running is not used
    while (!(adapter_.ReadStatus() & kStatusBlank)) {
    }
    break;
  }
  access();
  adapter_.EnableInterrupts();
}

// One cell's character, attribute, or both.
void Video::PutCell(std::uint8_t* cell, CellPart part, std::uint8_t value, std::uint8_t attr) {
  switch (part) {
    case CellPart::Character:
      cell[0] = value;
      break;
    case CellPart::Attribute:
      cell[1] = value;
      break;
    case CellPart::Both:
      cell[0] = value;
      cell[1] = attr;
      break;
  }
}

void Video::WriteBytes(std::int32_t index, std::string_view bytes, CellPart part,
                       std::uint8_t attr) {
  // Only the cells that fall inside the page are written.
  const std::int32_t size = static_cast<std::int32_t>(bytes.size());
  const std::int32_t first = std::max<std::int32_t>(0, -index);
  const std::int32_t last = std::min<std::int32_t>(size, PageCells() - index);
  if (first >= last) return;
  std::uint8_t* cell = Page().bytes.data() + 2 * (index + first);
  const auto* from = reinterpret_cast<const std::uint8_t*>(bytes.data()) + first;
  const std::size_t count = static_cast<std::size_t>(last - first);
  if (SnowCheck) {
    for (std::size_t k = 0; k < count; ++k, cell += 2) {
      Synced([&] { PutCell(cell, part, from[k], attr); });
    }
  } else if (part == CellPart::Both) {
    // The page is plain memory here: one unbroken run with no port reads.
    for (std::size_t k = 0; k < count; ++k, cell += 2) {
      cell[0] = from[k];
      cell[1] = attr;
    }
  } else {
    const std::size_t at = part == CellPart::Attribute ? 1 : 0;
    for (std::size_t k = 0; k < count; ++k, cell += 2)
      cell[at] = from[k];
  }
  adapter_.PageWritten();
}

void Video::WriteText(std::uint8_t col, std::uint8_t row, std::uint8_t attr,
                      std::string_view text) {
  const std::string_view t = text.substr(0, ScreenColumns);
  WriteBytes(CellIndex(col, row), t, CellPart::Both, attr);
}

void Video::WriteTextKeepAttr(std::uint8_t col, std::uint8_t row, std::string_view text) {
  const std::string_view t = text.substr(0, ScreenColumns);
  WriteBytes(CellIndex(col, row), t, CellPart::Character, 0);
}

void Video::WriteTextColours(std::uint8_t col, std::uint8_t row, std::uint8_t fg, std::uint8_t bg,
                             std::string_view text) {
  WriteText(col, row, MakeAttr(fg, bg), text);
}

void Video::SetCellsAttr(std::uint8_t col, std::uint8_t row, std::uint8_t attr,
                         std::uint8_t count) {
  std::array<char, 255> attrs{};
  std::fill_n(attrs.begin(), count, static_cast<char>(attr));
  WriteBytes(CellIndex(col, row), std::string_view(attrs.data(), count), CellPart::Attribute, 0);
}

void Video::SetAreaAttr(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                        std::uint8_t fg, std::uint8_t bg) {
  for (int row = y1; row <= y2; ++row) {
    SetCellsAttr(x1, Low(row), MakeAttr(fg, bg), Low(x2 - x1 + 1));
  }
}

void Video::ClearArea(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                      std::uint8_t fg, std::uint8_t bg) {
  if (x2 > kLastColumn) x2 = kLastColumn;
  const ScreenText blanks = RepeatChar(Low(x2 - x1 + 1), ' ');
  for (int row = y1; row <= y2; ++row)
    WriteText(Low(x1), Low(row), MakeAttr(fg, bg), blanks);
}

void Video::DrawBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                    std::uint8_t fg, std::uint8_t bg, std::uint16_t style) {
  const BoxChars box = BoxStyle(style);
  const std::uint8_t attr = MakeAttr(fg, bg);
  const ScreenText run = RepeatChar(Low(x2 - x1 - 1), box.horizontal);
  auto put = [&](int col, int row, std::string_view text) {
    WriteText(Low(col), Low(row), attr, text);
  };
  put(x1, y1, {&box.top_left, 1});
  put(x1 + 1, y1, run);
  put(x2, y1, {&box.top_right, 1});
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    put(x1, row, {&box.vertical, 1});
    put(x2, row, {&box.vertical, 1});
  }
  put(x1, y2, {&box.bottom_left, 1});
  put(x1 + 1, y2, run);
  put(x2, y2, {&box.bottom_right, 1});
}

void Video::FilledBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                      std::uint8_t fg, std::uint8_t bg, std::uint16_t style) {
  DrawBox(x1, y1, x2, y2, fg, bg, style);
  ClearArea(static_cast<std::int16_t>(x1 + 1), static_cast<std::int16_t>(y1 + 1),
            static_cast<std::int16_t>(x2 - 1), static_cast<std::int16_t>(y2 - 1), fg, bg);
}

void Video::DrawHLine(std::uint8_t x1, std::uint8_t x2, std::uint8_t row, std::uint8_t fg,
                      std::uint8_t bg, std::uint8_t style) {
  const std::uint8_t from = std::min(x1, x2);
  const std::uint8_t to = std::max(x1, x2);
  std::array<char, 256> run{};
  const std::size_t count = to - from + 1;
  std::fill_n(run.begin(), count, HLineChar(style));
  WriteBytes(CellIndex(from, row), std::string_view(run.data(), count), CellPart::Both,
             MakeAttr(fg, bg));
}

void Video::WriteCentred(std::uint8_t row, std::uint8_t fg, std::uint8_t bg,
                         std::string_view text) {
  const std::string_view t = text.substr(0, ScreenColumns);
  constexpr int kCentre = static_cast<int>(ScreenColumns / 2);
  WriteTextColours(Low(kCentre - static_cast<int>(t.size() / 2)), row, fg, bg, t);
}

void Video::WriteCentredBetween(std::uint8_t x1, std::uint8_t x2, std::uint8_t row, std::uint8_t fg,
                                std::uint8_t bg, std::string_view text) {
  const std::string_view t = text.substr(0, ScreenColumns);
  const int w = x2 - x1 + 1;
  const int n = static_cast<int>(t.size());
  const int col = n >= w ? x1 : x1 + (w - n) / 2;
  WriteTextColours(Low(col), row, fg, bg, t);
}

std::uint16_t Video::ReadCell(std::int32_t index) {
  if (!InPage(index)) return 0;
  const std::uint8_t* cell = Page().bytes.data() + 2 * index;
  std::uint16_t value = 0;
  auto read = [&] { value = static_cast<std::uint16_t>(cell[0] | (cell[1] << 8)); };
  if (SnowCheck) {
    Synced(read);
  } else {
    read();
  }
  return value;
}

void Video::WriteCell(std::int32_t index, std::uint16_t value) {
  if (!InPage(index)) return;
  std::uint8_t* cell = Page().bytes.data() + 2 * index;
  auto write = [&] {
    cell[0] = static_cast<std::uint8_t>(value & 0xFF);
    cell[1] = static_cast<std::uint8_t>(value >> 8);
  };
  if (SnowCheck) {
    Synced(write);
  } else {
    write();
  }
}

}  // namespace quento
