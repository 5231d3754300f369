#include "host/terminal_core/detail/escape_sequences.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "host/terminal_core/cp437.h"

namespace quento::detail {
namespace {

using keys::NamedKey;

// Numbers larger than this are kept at it: no terminal sends them, and the
// cap keeps the arithmetic far from overflow.
constexpr int NumberCap = 99999;
constexpr std::size_t MaxParams = 4;

// Parsed "n;n;n" parameters. Empty fields count as absent (-1).
struct Params {
  std::array<int, MaxParams> values{-1, -1, -1, -1};
  std::size_t count = 0;
  [[nodiscard]] int Get(std::size_t i, int absent) const {
    return i < count && values[i] >= 0 ? values[i] : absent;
  }
};

// Only digits and ';' are accepted; anything else (sub-parameters, private
// markers, intermediates, too many fields) makes the sequence unknown.
std::optional<Params> ParseParams(std::string_view text) {
  Params params;
  if (text.empty()) return params;
  params.count = 1;
  for (const char c : text) {
    if (c == ';') {
      if (params.count == MaxParams) return std::nullopt;
      ++params.count;
    } else if (c >= '0' && c <= '9') {
      int& value = params.values[params.count - 1];
      value = value < 0 ? 0 : value;
      value = value >= NumberCap ? NumberCap : value * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return params;
}

// The xterm modifier parameter m: bits = m - 1; absent or 0 means none.
int ModifierBits(int param) {
  return param > 1 ? (param - 1) & 0x0F : 0;
}

TerminalEvent KeyEvent(Keystroke key) {
  TerminalEvent event;
  event.key = key;
  return event;
}

template <typename Table>
std::optional<TerminalEvent> FinalKeyEvent(const Table& table, const Params& params, char final,
                                           int held) {
  for (const auto& entry : table) {
    if (entry.final != final) continue;
    if (params.count >= 2 && params.Get(0, 1) != 1) return std::nullopt;
    // "CSI 1 ; m X" carries the modifiers in the second field (the first is
    // always 1); SS3 keys of old xterms carry them alone ("SS3 5 P").
    const int mods =
        params.count >= 2 ? ModifierBits(params.Get(1, 1)) : ModifierBits(params.Get(0, 1));
    return KeyEvent(ModifiedKey(entry.key, entry.mods | mods | held));
  }
  return std::nullopt;
}

// rxvt spells modifiers of "CSI n ~" by the final byte instead.
int RxvtFinalMods(char final) {
  switch (final) {
    case '$':
      return keys::ModShift;
    case '^':
      return keys::ModCtrl;
    case '@':
      return keys::ModCtrl | keys::ModShift;
    default:
      return 0;
  }
}

// Ctrl with a character key, as the PC gives it.
std::optional<Keystroke> CtrlCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    return Keystroke{static_cast<std::uint8_t>(c & 0x1F), 0};
  }
  switch (c) {
    case '@':
    case '2':
      return Keystroke{0, keys::CtrlTwoScan};
    case '[':
      return Keystroke{0x1B, 0};
    case '\\':
      return Keystroke{0x1C, 0};
    case ']':
      return Keystroke{0x1D, 0};
    case '^':
    case '6':
      return Keystroke{0x1E, 0};
    case '_':
    case '-':
      return Keystroke{0x1F, 0};
    case ' ':
      return Keystroke{' ', 0};
    default:
      return std::nullopt;
  }
}

// The control keys with modifiers: Tab, Enter, Esc, Backspace.
std::optional<Keystroke> ModifiedControlKey(int code, bool alt, bool ctrl, bool shift) {
  switch (code) {
    case '\t':
      if (alt) return Keystroke{0, keys::AltTabScan};
      if (ctrl) return Keystroke{0, keys::CtrlTabScan};
      return shift ? Keystroke{0, 0x0F} : Keystroke{'\t', 0};
    case '\r':
      if (alt) return Keystroke{0, keys::AltEnterScan};
      return Keystroke{static_cast<std::uint8_t>(ctrl ? '\n' : '\r'), 0};
    case 0x1B:
      return alt ? Keystroke{0, keys::AltEscScan} : Keystroke{0x1B, 0};
    case 0x08:
    case 0x7F:
      if (alt) return Keystroke{0, keys::AltBackspaceScan};
      return Keystroke{static_cast<std::uint8_t>(ctrl ? 0x7F : 0x08), 0};
    default:
      return std::nullopt;
  }
}

// A character key with modifiers, as "CSI code ; m u" and xterm's
// "CSI 27 ; m ; code ~" report it: the keystroke the PC gives, if any.
std::optional<TerminalEvent> ModifiedCharacterEvent(int code, int mods) {
  const bool alt = (mods & (keys::ModAlt | keys::ModMeta)) != 0;
  const bool ctrl = (mods & keys::ModCtrl) != 0;
  const bool shift = (mods & keys::ModShift) != 0;
  std::optional<Keystroke> key = ModifiedControlKey(code, alt, ctrl, shift);
  if (!key && code >= 0x20 && code < 0x7F) {
    auto c = static_cast<char>(code);
    if (alt) {
      if (const std::optional<std::uint8_t> scan = keys::AltScan(c)) key = Keystroke{0, *scan};
    } else if (ctrl) {
      key = CtrlCharacter(c);
    } else {
      if (shift && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      key = Keystroke{static_cast<std::uint8_t>(c), 0};
    }
  } else if (!key && code >= 0x80 && !alt && !ctrl) {
    const std::optional<std::uint8_t> cp437 = TypedToCp437(static_cast<char32_t>(code));
    if (cp437 && *cp437 >= 0x20 && *cp437 != 0x7F) key = Keystroke{*cp437, 0};
  }
  if (!key) return std::nullopt;
  return KeyEvent(*key);
}

std::optional<TerminalEvent> TildeKeyEvent(const Params& params, char final, int held) {
  const int number = params.Get(0, -1);
  if (number == 27 && params.count == 3 && final == '~') {
    return ModifiedCharacterEvent(params.Get(2, -1), ModifierBits(params.Get(1, 1)) | held);
  }
  const int mods = RxvtFinalMods(final) | ModifierBits(params.Get(1, 1)) | held;
  for (const auto& entry : keys::TildeKeys) {
    if (entry.number == number) return KeyEvent(ModifiedKey(entry.key, entry.mods | mods));
  }
  return std::nullopt;
}

}  // namespace

Keystroke ModifiedKey(NamedKey key, int mods) {
  const keys::ModifiedScans& scans = keys::NamedKeyScans[static_cast<std::size_t>(key)];
  std::uint8_t scan = scans.plain;
  if ((mods & (keys::ModAlt | keys::ModMeta)) != 0) {
    scan = scans.alt;
  } else if ((mods & keys::ModCtrl) != 0) {
    scan = scans.ctrl;
  } else if ((mods & keys::ModShift) != 0) {
    scan = scans.shift;
  }
  return Keystroke{0, scan};
}

std::optional<TerminalEvent> InterpretCsi(std::string_view params, char final, int mods) {
  if (!params.empty() && params[0] == '<') return InterpretSgrMouse(params.substr(1), final);
  const std::optional<Params> parsed = ParseParams(params);
  if (!parsed) return std::nullopt;
  if (final == '~' || RxvtFinalMods(final) != 0) return TildeKeyEvent(*parsed, final, mods);
  if (final == 'u') {
    return ModifiedCharacterEvent(parsed->Get(0, -1), ModifierBits(parsed->Get(1, 1)) | mods);
  }
  return FinalKeyEvent(keys::CsiFinalKeys, *parsed, final, mods);
}

std::optional<TerminalEvent> InterpretSs3(std::string_view params, char final, int mods) {
  const std::optional<Params> parsed = ParseParams(params);
  if (!parsed) return std::nullopt;
  if (parsed->count == 0) {
    for (const auto& entry : keys::KeypadKeys) {
      if (entry.final != final) continue;
      // With a modifier held the keypad is no character key: only its
      // Enter has a PC code then (Alt-Enter).
      if (mods == 0) return KeyEvent(Keystroke{static_cast<std::uint8_t>(entry.character), 0});
      if (entry.character == '\r') return ModifiedCharacterEvent('\r', mods);
      return std::nullopt;
    }
  }
  return FinalKeyEvent(keys::Ss3FinalKeys, *parsed, final, mods);
}

std::optional<TerminalEvent> InterpretLinuxFunctionKey(char final, int mods) {
  if (final < keys::LinuxF1Final || final > keys::LinuxF5Final) return std::nullopt;
  const auto key = static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (final - 'A'));
  return KeyEvent(ModifiedKey(key, mods));
}

std::optional<TerminalEvent> InterpretSgrMouse(std::string_view params, char final) {
  if (final != 'M' && final != 'm') return std::nullopt;
  const std::optional<Params> parsed = ParseParams(params);
  if (!parsed || parsed->count != 3) return std::nullopt;
  const int code = parsed->Get(0, -1);
  if (code < 0 || (code & 128) != 0) return std::nullopt;  // buttons 8-11
  TerminalEvent event;
  event.kind = TerminalEvent::Kind::Mouse;
  TerminalMouse& mouse = event.mouse;
  mouse.col = std::max(1, parsed->Get(1, 1));
  mouse.row = std::max(1, parsed->Get(2, 1));
  mouse.motion = (code & 32) != 0;
  if ((code & 64) != 0) {
    if (mouse.motion) {
      // A wheel code with the motion bit (urxvt's 96, 97 after a notch): the
      // pointer moved with no button held, and the wheel did not turn.
      mouse.button = 3;
      return event;
    }
    if ((code & 3) >= 2) return std::nullopt;  // horizontal wheel
    mouse.wheel = (code & 3) == 0 ? -1 : +1;
    mouse.button = 3;
    mouse.press = true;
    mouse.motion = false;
    return event;
  }
  mouse.button = code & 3;
  mouse.press = final == 'M' && mouse.button != 3;
  return event;
}

}  // namespace quento::detail
