#include "host/terminal_core/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quento {
namespace {

// Events as short texts, so that a failing case prints what it got:
// "61" a plain character, "00:48" an extended key (character 0, scan 48h),
// "mouse b0 press 10,5" / "mouse b3 motion 12,6" / "wheel -1 3,4".
std::string Describe(const TerminalEvent& event) {
  char text[64];
  if (event.kind == TerminalEvent::Kind::Key) {
    if (event.key.character != 0) {
      std::snprintf(text, sizeof text, "%02X", event.key.character);
    } else {
      std::snprintf(text, sizeof text, "00:%02X", event.key.scan);
    }
    return text;
  }
  const TerminalMouse& m = event.mouse;
  if (m.wheel != 0) {
    std::snprintf(text, sizeof text, "wheel %+d %d,%d b%d%s", m.wheel, m.col, m.row, m.button,
                  m.press ? " press" : "");
  } else {
    std::snprintf(text, sizeof text, "mouse b%d%s%s %d,%d", m.button, m.press ? " press" : "",
                  m.motion ? " motion" : "", m.col, m.row);
  }
  return text;
}

std::vector<std::string> Drain(KeyDecoder& decoder) {
  std::vector<std::string> events;
  while (const auto event = decoder.Next())
    events.push_back(Describe(*event));
  return events;
}

void Feed(KeyDecoder& decoder, std::string_view bytes) {
  decoder.Feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::vector<std::string> DecodeWhole(std::string_view bytes, bool timeout,
                                     const TypedCharset& charset = {}) {
  KeyDecoder decoder({}, charset);
  Feed(decoder, bytes);
  if (timeout) decoder.Timeout();
  return Drain(decoder);
}

std::string Printable(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      text += "ESC ";
    } else if (b < 0x20 || b >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X ", b);
      text += hex;
    } else {
      text += c;
    }
  }
  return text;
}

struct Case {
  std::string bytes;
  std::vector<std::string> expected;
  // The last event is decided only by the silence after it (a lone ESC, an
  // unfinished sequence).
  bool needs_timeout = false;
};

using List = std::vector<std::string>;

// Checks one case whole, split at every position (with and without a
// timeout between the parts where nothing waited), and byte by byte.
void CheckCase(const Case& c, const TypedCharset& charset = {}) {
  SCOPED_TRACE("input: " + Printable(c.bytes));
  EXPECT_EQ(DecodeWhole(c.bytes, true, charset), c.expected);
  if (!c.needs_timeout) {
    KeyDecoder decoder({}, charset);
    Feed(decoder, c.bytes);
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(Drain(decoder), c.expected) << "complete without the timeout";
  }
  for (std::size_t split = 1; split < c.bytes.size(); ++split) {
    for (const bool timeout_between : {false, true}) {
      KeyDecoder decoder({}, charset);
      Feed(decoder, std::string_view(c.bytes).substr(0, split));
      // A timeout where nothing waits must change nothing.
      if (timeout_between && !decoder.Pending()) decoder.Timeout();
      Feed(decoder, std::string_view(c.bytes).substr(split));
      decoder.Timeout();
      EXPECT_EQ(Drain(decoder), c.expected) << "split at " << split;
    }
  }
  KeyDecoder decoder({}, charset);
  for (const char byte : c.bytes)
    Feed(decoder, std::string_view(&byte, 1));
  decoder.Timeout();
  EXPECT_EQ(Drain(decoder), c.expected) << "byte by byte";
}

void CheckCases(const std::vector<Case>& cases, const TypedCharset& charset = {}) {
  for (const Case& c : cases)
    CheckCase(c, charset);
}

TEST(KeyDecoder, PlainAndControlCharacters) {
  CheckCases({
      {"a", {"61"}},
      {"Zz9 ~", {"5A", "7A", "39", "20", "7E"}},
      {"\r", {"0D"}},
      {"\n", {"0D"}},  // Enter as LF
      {"\x7f", {"08"}},
      {"\x08", {"08"}},
      {"\t", {"09"}},
      {"\x03", {"03"}},  // Ctrl-C: the host makes it Ctrl-Break
      {"\x1a", {"1A"}},
      {"\x01\x1c\x1f", {"01", "1C", "1F"}},
      {std::string(1, '\0'), {"00:03"}},  // Ctrl-2, never the (0, 0) of Ctrl-Break
  });
}

TEST(KeyDecoder, CursorAndEditingKeysInEverySpelling) {
  CheckCases({
      {"\x1b[A", {"00:48"}},  {"\x1b[B", {"00:50"}},  {"\x1b[C", {"00:4D"}},
      {"\x1b[D", {"00:4B"}},  {"\x1bOA", {"00:48"}},  {"\x1bOD", {"00:4B"}},
      {"\x1b[H", {"00:47"}},  {"\x1b[F", {"00:4F"}},  {"\x1bOH", {"00:47"}},
      {"\x1bOF", {"00:4F"}},  {"\x1b[1~", {"00:47"}}, {"\x1b[7~", {"00:47"}},
      {"\x1b[4~", {"00:4F"}}, {"\x1b[8~", {"00:4F"}}, {"\x1b[2~", {"00:52"}},
      {"\x1b[3~", {"00:53"}}, {"\x1b[5~", {"00:49"}}, {"\x1b[6~", {"00:51"}},
      {"\x1b[Z", {"00:0F"}},
  });
}

TEST(KeyDecoder, FunctionKeysInEverySpelling) {
  CheckCases({
      {"\x1bOP", {"00:3B"}},
      {"\x1bOQ", {"00:3C"}},
      {"\x1bOR", {"00:3D"}},
      {"\x1bOS", {"00:3E"}},
      {"\x1b[11~", {"00:3B"}},
      {"\x1b[12~", {"00:3C"}},
      {"\x1b[13~", {"00:3D"}},
      {"\x1b[14~", {"00:3E"}},
      {"\x1b[15~", {"00:3F"}},
      {"\x1b[17~", {"00:40"}},
      {"\x1b[18~", {"00:41"}},
      {"\x1b[19~", {"00:42"}},
      {"\x1b[20~", {"00:43"}},
      {"\x1b[21~", {"00:44"}},
      {"\x1b[23~", {"00:85"}},
      {"\x1b[24~", {"00:86"}},
      // The Linux console.
      {"\x1b[[A", {"00:3B"}},
      {"\x1b[[B", {"00:3C"}},
      {"\x1b[[E", {"00:3F"}},
  });
}

TEST(KeyDecoder, ModifiersGiveThePcCodes) {
  CheckCases({
      {"\x1b[1;5H", {"00:77"}},   // Ctrl-Home
      {"\x1b[1;5F", {"00:75"}},   // Ctrl-End
      {"\x1b[1;5D", {"00:73"}},   // Ctrl-Left
      {"\x1b[1;5C", {"00:74"}},   // Ctrl-Right
      {"\x1b[5;5~", {"00:84"}},   // Ctrl-PgUp
      {"\x1b[6;5~", {"00:76"}},   // Ctrl-PgDn
      {"\x1b[1;2A", {"00:48"}},   // Shift-Up is Up on the PC
      {"\x1b[1;6H", {"00:77"}},   // Ctrl-Shift-Home: Ctrl wins
      {"\x1b[1;7H", {"00:97"}},   // Ctrl-Alt-Home: Alt wins
      {"\x1b[1;3A", {"00:98"}},   // Alt-Up
      {"\x1b[1;9H", {"00:97"}},   // Meta counts as Alt
      {"\x1b[1;2P", {"00:54"}},   // Shift-F1
      {"\x1b[1;5P", {"00:5E"}},   // Ctrl-F1
      {"\x1b[1;3P", {"00:68"}},   // Alt-F1
      {"\x1b[15;2~", {"00:58"}},  // Shift-F5
      {"\x1b[21;5~", {"00:67"}},  // Ctrl-F10
      {"\x1b[21;3~", {"00:71"}},  // Alt-F10
      {"\x1b[24;2~", {"00:88"}},  // Shift-F12
      {"\x1b[3;5~", {"00:93"}},   // Ctrl-Del
      {"\x1bO5P", {"00:5E"}},     // an old xterm's Ctrl-F1
      {"\x1bO1;2Q", {"00:55"}},   // Shift-F2 the same way
      // rxvt and the Linux console.
      {"\x1b[7^", {"00:77"}},
      {"\x1b[8^", {"00:75"}},
      {"\x1b[2$", {"00:52"}},
      {"\x1b[11^", {"00:5E"}},
      {"\x1b[a", {"00:48"}},
      {"\x1bOd", {"00:73"}},
      {"\x1bOc", {"00:74"}},
      {"\x1b[25~", {"00:56"}},  // F13 = Shift-F3
      {"\x1b[34~", {"00:5D"}},  // F20 = Shift-F10
  });
}

TEST(KeyDecoder, ApplicationKeypad) {
  CheckCases({
      {"\x1bOM", {"0D"}},
      {"\x1bOp\x1bOy", {"30", "39"}},
      {"\x1bOj\x1bOk\x1bOm\x1bOn\x1bOo", {"2A", "2B", "2D", "2E", "2F"}},
  });
}

TEST(KeyDecoder, EscapeAndAltKeys) {
  CheckCases({
      {"\x1b", {"1B"}, true},
      {"\x1b\x1b", {"1B", "1B"}, true},
      {"\x1b"
       "a",
       {"00:1E"}},
      {"\x1b"
       "A",
       {"00:1E"}},
      {"\x1bq\x1bp\x1bl\x1bz\x1bm", {"00:10", "00:19", "00:26", "00:2C", "00:32"}},
      {"\x1b"
       "1\x1b"
       "8\x1b"
       "9\x1b"
       "0",
       {"00:78", "00:7F", "00:80", "00:81"}},
      {"\x1b-\x1b=", {"00:82", "00:83"}},
      {"\x1b[", {"00:1A"}, true},  // Alt-[ once the silence says it is no sequence
      {"\x1bO", {"00:18"}, true},  // Alt-O likewise
      {"\x1b\x7f", {"00:0E"}},
      {"\x1b\r", {"00:1C"}},
      {"\x1b\t", {"00:A5"}},
      {"\x1b "
       "b",
       {"20", "62"}},
      {"\x1b!x", {"78"}},          // Alt-! has no PC code: nothing
      {"\x1b\x03", {"1B", "03"}},  // Esc, then Ctrl-C: never lost
      {"\x1b\xc3\xa9x", {"78"}},
  });
}

TEST(KeyDecoder, AnEscapeBeforeASequenceIsAltWithItsKey) {
  // PuTTY, rxvt and the Linux console send Alt with a special key as ESC
  // and the key's own sequence.
  CheckCases({
      {"\x1b\x1b[A", {"00:98"}},                 // Alt-Up
      {"\x1b\x1b[D", {"00:9B"}},                 // Alt-Left
      {"\x1b\x1bOA", {"00:98"}},                 // Alt-Up, application cursor keys
      {"\x1b\x1bOP", {"00:68"}},                 // Alt-F1
      {"\x1b\x1b[11~", {"00:68"}},               // Alt-F1, rxvt
      {"\x1b\x1b[[A", {"00:68"}},                // Alt-F1, the Linux console
      {"\x1b\x1b[21~", {"00:71"}},               // Alt-F10
      {"\x1b\x1b[5~", {"00:99"}},                // Alt-PgUp
      {"\x1b\x1b[7^", {"00:97"}},                // rxvt's Ctrl-Home: Alt wins
      {"\x1b\x1b[1;5A", {"00:98"}},              // Ctrl-Up: Alt wins
      {"\x1b\x1bOM", {"00:1C"}},                 // Alt-Enter on the keypad
      {"\x1b\x1b[A\x1b[A", {"00:98", "00:48"}},  // the prefix goes with one key
      {"\x1b\x1b", {"1B", "1B"}, true},          // Esc twice
      {"\x1b\x1b\x1b", {"1B", "1B", "1B"}, true},
      {"\x1b\x1b"
       "a",
       {"1B", "00:1E"}},  // Esc, then Alt-A
      {"\x1b\x1bx\x1b", {"1B", "00:2D", "1B"}, true},
      {"\x1b\x1b[", {"1B", "00:1A"}, true},                // no sequence came: Esc, Alt-[
      {"\x1b\x1b[1;", {"1B"}, true},                       // unfinished: Esc, the rest dropped
      {"\x1b\x1b[<0;3;4M", {"1B", "mouse b0 press 3,4"}},  // Esc, then a click
      {"\x1b\x1b[Ix", {"1B", "78"}},                       // Esc, a focus report
      {"\x1b\x1b[1\r", {"1B", "0D"}},                      // broken off
      {"\x1b\x1b[" + std::string(100, '1') + "Ax", {"1B", "78"}},
  });
}

TEST(KeyDecoder, ATimeoutOfItsOwnForEachKindOfWait) {
  struct Wait {
    std::string bytes;
    std::optional<int> ms;
  };
  const std::optional<int> none;
  const int escape = KeyDecoder::EscapeTimeoutMs;
  const int sequence = KeyDecoder::SequenceTimeoutMs;
  EXPECT_EQ(escape, 25);
  EXPECT_EQ(sequence, 500);
  for (const Wait& w : std::vector<Wait>{
           {"", none},
           {"a", none},
           {"\x1b[A", none},
           {"\x1b", escape},
           {"\x1b\x1b", escape},
           {"\x1bX", none},
           {"\x1b\xc3", escape},  // Alt with a character that is not all there
           {"\x1b[", sequence},
           {"\x1bO", sequence},
           {"\x1b[<35;10", sequence},
           {"\x1b\x1b[", sequence},
           {"\x1b\x1bO1;", sequence},
           {"\xe2\x94", sequence},
           {"\x1b[" + std::string(80, '1'), sequence},  // swallowed to its end
       }) {
    KeyDecoder decoder;
    Feed(decoder, w.bytes);
    EXPECT_EQ(decoder.TimeoutMs(), w.ms) << Printable(w.bytes);
    EXPECT_EQ(decoder.Pending(), w.ms.has_value()) << Printable(w.bytes);
  }
}

TEST(KeyDecoder, ASequenceSplitBeforeItsTimeoutIsOneEvent) {
  // A slow link splits a mouse report; the parts arrive within the
  // sequence timeout, so no Timeout() comes between them.
  const std::string report = "\x1b[<35;10;5M";
  for (std::size_t split = 2; split < report.size(); ++split) {
    KeyDecoder decoder;
    Feed(decoder, report.substr(0, split));
    EXPECT_EQ(decoder.TimeoutMs(), KeyDecoder::SequenceTimeoutMs) << split;
    EXPECT_EQ(Drain(decoder), List{});
    Feed(decoder, report.substr(split));
    EXPECT_EQ(Drain(decoder), List{"mouse b3 motion 10,5"}) << split;
  }
}

TEST(KeyDecoder, TheTimeoutDecidesALoneEscape) {
  KeyDecoder decoder;
  Feed(decoder, "\x1b");
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(Drain(decoder), List{});
  decoder.Timeout();
  EXPECT_FALSE(decoder.Pending());
  Feed(decoder, "a");
  EXPECT_EQ(Drain(decoder), (List{"1B", "61"}));

  EXPECT_EQ(DecodeWhole("\x1b"
                        "a",
                        false),
            List{"00:1E"});

  KeyDecoder csi;
  Feed(csi, "\x1b[");
  csi.Timeout();
  Feed(csi, "A");
  EXPECT_EQ(Drain(csi), (List{"00:1A", "41"}));
}

TEST(KeyDecoder, ModifiedCharacterReports) {
  // "CSI code ; m u" (tmux extended keys, kitty) and xterm's
  // "CSI 27 ; m ; code ~" (modifyOtherKeys).
  CheckCases({
      {"\x1b[9;2u", {"00:0F"}},                            // Shift-Tab
      {"\x1b[9;5u", {"00:94"}},                            // Ctrl-Tab
      {"\x1b[13;3u", {"00:1C"}},                           // Alt-Enter
      {"\x1b[13u", {"0D"}},      {"\x1b[127;5u", {"7F"}},  // Ctrl-Backspace
      {"\x1b[27u", {"1B"}},      {"\x1b[97;5u", {"01"}},   // Ctrl-A
      {"\x1b[99;5u", {"03"}},                              // Ctrl-C, for the host to see
      {"\x1b[97;3u", {"00:1E"}},                           // Alt-A
      {"\x1b[97;2u", {"41"}},                              // Shift-a
      {"\x1b[49;3u", {"00:78"}},                           // Alt-1
      {"\x1b[50;5u", {"00:03"}},                           // Ctrl-2
      {"\x1b[233u", {"82"}},                               // é
      {"\x1b[8364u", {}},                                  // € has no code
      {"\x1b[233;3u", {}},                                 // Alt-é has no PC code
      {"\x1b[27;5;97~", {"01"}}, {"\x1b[27;2;9~", {"00:0F"}}, {"\x1b[27;3;120~", {"00:2D"}},
      {"\x1b[59;5u", {}},  // Ctrl-; gives nothing on the PC
  });
}

TEST(KeyDecoder, Utf8BecomesCodePage437) {
  CheckCases({
      {"\xc3\xa9", {"82"}},                // é
      {"\xc3\xa4\xc3\x9f", {"84", "E1"}},  // ä ß
      {"\xc2\xbd", {"AB"}},                // ½
      {"\xe2\x94\x82", {"B3"}},            // │
      {"a\xc3\xa9"
       "b",
       {"61", "82", "62"}},
      {"\xe2\x82\xac", {}},           // € has no code
      {"\xf0\x9f\x98\x80x", {"78"}},  // nor has an emoji
      {"\xe2\x98\xba", {}},           // ☺ is code 1, a control key: dropped
      {"\xff", {}},
      {"\x80x", {"78"}},
      {"\xc3", {}, true},
      {"\xc3x", {"78"}},  // a broken character is dropped, the next byte kept
      {"\xe2\x82x", {"78"}},
      {"\xc0\xaf", {}},      // overlong '/'
      {"\xed\xa0\x80", {}},  // a surrogate
  });
}

// In an 8-bit locale (LANG=C, ISO-8859-1) a terminal sends a typed letter as
// one byte: E4h is the a with two dots, 84h in the code page.
TEST(KeyDecoder, EightBitCharactersByTheLocalesSet) {
  const TypedCharset latin1 = Latin1Charset();
  CheckCases(
      {
          {"\xe4", {"84"}},
          {"\xc4\xd6\xdc\xdf", {"8E", "99", "9A", "E1"}},
          {"\xe4x", {"84", "78"}},
          {"\xa4", {"3F"}},            // the currency sign: not in the code page
          {"\xa0", {"FF"}},            // the no-break space
          {"\x85\x9b", {}},            // C1 controls are no typing
          {"\xc3\xa4", {"3F", "3F"}},  // UTF-8 bytes read one by one: A tilde, currency
          {"\x1b\xe4", {}},            // Alt with a letter the PC has no Alt code for
          {"\x1b\xe4x", {"78"}},
          {"\x1b[A\xe9", {"00:48", "82"}},
      },
      latin1);
  // A set of another order: byte BDh is the small oe in ISO-8859-15, which
  // the code page lacks.
  TypedCharset latin9 = latin1;
  latin9.high[0xBD - 0x80] = U'\u0153';
  latin9.high[0xA4 - 0x80] = U'\u20AC';
  CheckCases({{"\xbd\xa4\xe4", {"3F", "3F", "84"}}}, latin9);
  // The same bytes in UTF-8 are broken characters, dropped as before.
  CheckCases({{"\xe4x", {"78"}}});
}

TEST(KeyDecoder, SgrMouseReports) {
  CheckCases({
      {"\x1b[<0;10;5M", {"mouse b0 press 10,5"}},
      {"\x1b[<0;10;5m", {"mouse b0 10,5"}},
      {"\x1b[<2;80;25M", {"mouse b2 press 80,25"}},
      {"\x1b[<1;3;3M", {"mouse b1 press 3,3"}},
      {"\x1b[<32;11;5M", {"mouse b0 press motion 11,5"}},
      {"\x1b[<35;12;6M", {"mouse b3 motion 12,6"}},
      {"\x1b[<64;3;4M", {"wheel -1 3,4 b3 press"}},
      {"\x1b[<65;3;4M", {"wheel +1 3,4 b3 press"}},
      {"\x1b[<4;7;8M", {"mouse b0 press 7,8"}},  // Shift held: still the left button
      {"\x1b[<66;3;4M", {}},                     // horizontal wheel
      // The motion bit on a wheel code: urxvt's pointer movement after a
      // notch, which turns nothing.
      {"\x1b[<96;5;6M", {"mouse b3 motion 5,6"}},
      {"\x1b[<97;5;6M", {"mouse b3 motion 5,6"}},
      {"\x1b[<99;5;6M", {"mouse b3 motion 5,6"}},
      {"\x1b[<65;3;4M\x1b[<97;4;4M", {"wheel +1 3,4 b3 press", "mouse b3 motion 4,4"}},
      {"\x1b[<128;3;4M", {}},  // button 8
      {"\x1b[<0;0;0M", {"mouse b0 press 1,1"}},
      {"\x1b[<0;999999999;7M", {"mouse b0 press 99999,7"}},
      {"\x1b[<0;10M", {}},
      {"\x1b[<0;10;5Ma", {"mouse b0 press 10,5", "61"}},
  });
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  CheckCases({
      {"\x1b[?1;2cx", {"78"}},  // a device attribute report
      {"\x1b[200~x\x1b[201~", {"78"}},
      {"\x1b[Ix\x1b[O", {"78"}},  // focus reports
      {"\x1b[99~x", {"78"}},
      {"\x1b[1;2;3;4;5Hx", {"78"}},
      {"\x1b[2:3Hx", {"78"}},
      {"\x1b[24;80Rx", {"78"}},  // a cursor position report, not Shift-F3
      {"\x1b[M !!x", {"78"}},    // an old-style mouse report
      {"\x1b[M", {}, true},
      {"\x1b[12", {}, true},
      {"\x1b[1\x1bOA", {"00:48"}},  // broken off by the next sequence
      {"\x1b[1\rx", {"0D", "78"}},
      {"\x1b[[\x01", {"01"}},
      {"\x1b[[Zx", {"78"}},
      {"\x1bO\x7f", {"08"}},
      {"\x1bO" + std::string(200, '1') + "Px", {"78"}},
      {"\x1b[" + std::string(200, '1') + "Ax", {"78"}},
      {"\x1b[" + std::string(200, ';') + "\x1b[Bx", {"00:50", "78"}},
      {"a\x1b[Ab\x1b[<0;1;1Mc", {"61", "00:48", "62", "mouse b0 press 1,1", "63"}},
  });
}

TEST(KeyDecoder, TerminfoStringsComeFirst) {
  KeyDecoder decoder({
      {"\x1bOw", Keystroke{0, 0x4F}},   // overrides the keypad 7
      {"\x1bXYZ", Keystroke{0, 0x52}},  // a string no built-in spelling has
      {"a", Keystroke{0, 0x47}},        // plain characters are never taken
      {"\x1b[A", Keystroke{0, 0}},      // nor a blank keystroke
  });
  Feed(decoder, "\x1bOw\x1b[Aa\x1bX");
  EXPECT_EQ(Drain(decoder), (List{"00:4F", "00:48", "61"}));
  EXPECT_TRUE(decoder.Pending());  // "ESC X" may still become "ESC X Y Z"
  Feed(decoder, "YZ");
  EXPECT_EQ(Drain(decoder), List{"00:52"});
  Feed(decoder, "\x1bX");
  decoder.Timeout();
  EXPECT_EQ(Drain(decoder), List{"00:2D"});  // Alt-X after all
  Feed(decoder, "\x1bXY");
  decoder.Timeout();
  EXPECT_EQ(Drain(decoder), (List{"00:2D", "59"}));  // no terminfo string: Alt-X, then Y
}

}  // namespace
}  // namespace quento
