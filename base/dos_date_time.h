#pragma once
// DosDateTime: the packed MS-DOS date and time used by ZIP local headers and
// by the directory search. Low 16 bits: seconds/2 (0-4), minutes (5-10),
// hours (11-15). High 16 bits: day (0-4), month (5-8), years since 1980 (9-15).
// Fields are stored as given; nothing is range-checked.

#include <cstdint>
#include <ostream>

namespace quento {

class DosDateTime {
 public:
  constexpr DosDateTime() = default;
  constexpr explicit DosDateTime(std::uint32_t packed) : packed_(packed) {}
  static constexpr DosDateTime FromParts(std::uint16_t date, std::uint16_t time) {
    return DosDateTime((std::uint32_t{date} << 16) | time);
  }
  // Packs a calendar value; each field is masked to its bits.
  static constexpr DosDateTime FromCalendar(unsigned year, unsigned month, unsigned day,
                                            unsigned hour, unsigned minute, unsigned second) {
    const auto date = static_cast<std::uint16_t>((((year - 1980) & 0x7F) << 9) |
                                                 ((month & 0x0F) << 5) | (day & 0x1F));
    const auto time = static_cast<std::uint16_t>(((hour & 0x1F) << 11) | ((minute & 0x3F) << 5) |
                                                 ((second / 2) & 0x1F));
    return FromParts(date, time);
  }

  [[nodiscard]] constexpr std::uint32_t packed() const { return packed_; }
  [[nodiscard]] constexpr std::uint16_t date() const {
    return static_cast<std::uint16_t>(packed_ >> 16);
  }
  [[nodiscard]] constexpr std::uint16_t time() const {
    return static_cast<std::uint16_t>(packed_ & 0xFFFF);
  }
  [[nodiscard]] constexpr unsigned year() const { return 1980 + (date() >> 9); }
  [[nodiscard]] constexpr unsigned month() const { return (date() >> 5) & 0x0F; }
  [[nodiscard]] constexpr unsigned day() const { return date() & 0x1F; }
  [[nodiscard]] constexpr unsigned hour() const { return time() >> 11; }
  [[nodiscard]] constexpr unsigned minute() const { return (time() >> 5) & 0x3F; }
  [[nodiscard]] constexpr unsigned second() const { return (time() & 0x1F) * 2; }

  friend constexpr bool operator==(DosDateTime a, DosDateTime b) = default;

 private:
  std::uint32_t packed_ = 0;
};

inline std::ostream& operator<<(std::ostream& out, DosDateTime t) {
  return out << t.year() << '-' << t.month() << '-' << t.day() << ' ' << t.hour() << ':'
             << t.minute() << ':' << t.second();
}

}  // namespace quento
