#pragma once
// What the host learns about the user's terminal before it starts: colours,
// UTF-8, whether it reports the mouse, and its own key strings. From the
// terminfo entry of TERM (through the tinfo library, no curses screen), the
// environment and the locale. The decisions are pure functions, so that they
// are tested without a terminal.

#include <string>
#include <vector>

#include "host/terminal_core/key_decoder.h"
#include "host/terminal_core/presenter.h"

namespace quento {

struct TerminalProfile {
  TerminalCaps caps;
  bool mouse = false;  // the terminal reports xterm mouse events
  // The terminal follows xterm (FollowsXterm): its Meta-sends-Escape mode
  // (1036) is saved and set at start-up and restored at the end, so that
  // Alt with a key arrives as ESC and the key, whatever the user's resources.
  bool meta_sends_escape = false;
  std::vector<TerminfoKey> keys;  // terminfo key strings with their PC keys
  TypedCharset typed;             // how the terminal sends typed characters
};

// Reads the profile of the terminal on fd: TERM, its terminfo entry,
// COLORTERM, NO_COLOR and the character set of the user's locale (LC_ALL,
// LC_CTYPE, LANG), without changing the program's own locale.
[[nodiscard]] TerminalProfile ReadTerminalProfile(int fd);

// Whether TERM names xterm or a terminal that follows it in the modes and
// colours used here: xterm*, rxvt*, putty*, vte*, konsole*, screen* and
// tmux*. They all draw SGR 90-97 and 100-107 as the bright colours, even
// where their terminfo entry declares 8 colours, and ignore private modes
// they do not know.
[[nodiscard]] bool FollowsXterm(const char* term);

// The colour depth the presenter uses: 0 (monochrome) when NO_COLOR is set
// and not empty or the terminal is "dumb"; 16 when COLORTERM is set,
// terminfo gives 16 colours or more (or the entry is missing: such
// terminals are modern ones), or the terminal follows xterm and its entry
// has colours at all; 8 with 8 to 15 (the Linux console and terminals
// without the bright codes: a bright foreground is bold); else 0.
// terminfo_colours: the entry's "colors", -1 when absent, -2 when there is
// no entry at all.
[[nodiscard]] int ChooseColours(const char* term, int terminfo_colours, const char* colorterm,
                                const char* no_color);

// Whether the mouse is used: the entry has kmous, or TERM names one of the
// terminal families that report SGR mouse events (xterm, tmux, screen, rxvt,
// and the modern emulators). The Linux console (whose mouse is gpm) and
// unknown terminals have none.
[[nodiscard]] bool ChooseMouse(const char* term, bool has_kmous);

// Whether a locale's character set (nl_langinfo CODESET) is UTF-8.
[[nodiscard]] bool IsUtf8Codeset(const char* codeset);

// The character set typed bytes come in, in a locale of this character set:
// UTF-8; or one byte a character, each byte of 80h-FFh read as the set has
// it (through iconv), and as ISO-8859-1 where the set has no character for
// it alone (an ASCII locale, where terminals send ISO-8859-1).
[[nodiscard]] TypedCharset TypedCharsetOf(const char* codeset);

}  // namespace quento
