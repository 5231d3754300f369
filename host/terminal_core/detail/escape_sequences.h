#pragma once
// The meaning of one complete escape sequence from the terminal: a key, a
// mouse report, or nothing (a sequence the PC has no key for, which the
// decoder swallows whole).

#include <optional>
#include <string_view>

#include "host/terminal_core/detail/key_tables.h"
#include "host/terminal_core/key_decoder.h"

namespace quento::detail {

// A key with xterm modifier bits (keys::ModShift ...): the PC's scan code
// with Alt (or Meta) first, then Ctrl, then Shift, as the BIOS ranks them.
[[nodiscard]] Keystroke ModifiedKey(keys::NamedKey key, int mods);

// "ESC [ params final": params are the bytes between "[" and the final byte
// (parameters, private markers and intermediates). mods: modifier bits
// held besides those the sequence carries (keys::ModAlt for an ESC prefix).
[[nodiscard]] std::optional<TerminalEvent> InterpretCsi(std::string_view params, char final,
                                                        int mods = 0);

// "ESC O params final".
[[nodiscard]] std::optional<TerminalEvent> InterpretSs3(std::string_view params, char final,
                                                        int mods = 0);

// "ESC [ [ final": the Linux console's F1-F5.
[[nodiscard]] std::optional<TerminalEvent> InterpretLinuxFunctionKey(char final, int mods = 0);

// "ESC [ < b ; x ; y M" (or m): an SGR 1006 mouse report. Nothing for
// reports the PC mouse cannot give (horizontal wheel, extra buttons).
[[nodiscard]] std::optional<TerminalEvent> InterpretSgrMouse(std::string_view params, char final);

}  // namespace quento::detail
