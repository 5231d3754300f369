#pragma once
// A path shown in a row too short for it keeps its end, where the name is:
//
//   PathByItsTail("C:\\COLLECT\\2019\\SPRING\\GAMES.ZIP", 20)  is  "...\\SPRING\\GAMES.ZIP"
//
// The text is "..." and the path's last characters, from a '\' on when the
// kept part holds one. A cut path that starts this way names no entry, so it
// can never stand for another file.

#include <cstddef>
#include <string>
#include <string_view>

namespace quento {

inline constexpr std::string_view kElided = "...";

// Pre: width >= kElided.size() + 1. A path that fits comes back whole.
[[nodiscard]] inline std::string PathByItsTail(std::string_view path, std::size_t width) {
  if (path.size() <= width) return std::string(path);
  std::string_view tail = path.substr(path.size() - (width - kElided.size()));
  if (const std::size_t separator = tail.find('\\'); separator != std::string_view::npos) {
    tail.remove_prefix(separator);
  }
  std::string text(kElided);
  text += tail;
  return text;
}

}  // namespace quento
