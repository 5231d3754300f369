#pragma once
// Counted text: a length-prefixed string of at most N bytes of code page 437.
// Every assignment keeps the first N bytes and drops the rest, so a value
// never outgrows its variable. Bytes are opaque: nothing here is locale-aware.

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string_view>
#include <type_traits>

namespace quento {

template <std::size_t N>
class CountedText {
  static_assert(N >= 1 && N <= 255, "a counted text holds 1 to 255 bytes");

 public:
  static constexpr std::size_t capacity = N;

  constexpr CountedText() = default;
  // Implicit on purpose: any text may be assigned to any counted text, and is cut.
  constexpr CountedText(std::string_view text) { assign(text); }                    // NOLINT
  constexpr CountedText(const char* text) : CountedText(std::string_view(text)) {}  // NOLINT
  template <std::size_t M>
  constexpr CountedText(const CountedText<M>& other) {  // NOLINT
    assign(other.view());
  }

  constexpr void assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(text.size() < N ? text.size() : N);
    std::copy_n(text.data(), length_, bytes_.data());
  }
  constexpr void clear() { length_ = 0; }

  [[nodiscard]] constexpr std::string_view view() const { return {bytes_.data(), length_}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
  [[nodiscard]] constexpr std::size_t size() const { return length_; }
  [[nodiscard]] constexpr bool empty() const { return length_ == 0; }
  [[nodiscard]] constexpr bool full() const { return length_ == N; }
  [[nodiscard]] constexpr const char* data() const { return bytes_.data(); }

  // 0-based access; the byte is unsigned, as code page 437 is.
  [[nodiscard]] constexpr std::uint8_t operator[](std::size_t i) const {
    return static_cast<std::uint8_t>(bytes_[i]);
  }
  // Pre: !empty(). Checked in builds with assertions on.
  [[nodiscard]] constexpr std::uint8_t back() const {
    assert(length_ > 0 && "back() of an empty counted text");
    return (*this)[length_ - 1];
  }

  // Appends as much of the text as fits.
  constexpr CountedText& append(std::string_view text) {
    const std::size_t at = length_;
    const std::size_t n = text.size() < N - at ? text.size() : N - at;
    std::copy_n(text.data(), n, bytes_.data() + at);
    length_ = static_cast<std::uint8_t>(at + n);
    return *this;
  }
  // Appends count copies of c, as many as fit.
  constexpr CountedText& append(std::size_t count, char c) {
    const std::size_t at = length_;
    const std::size_t n = count < N - at ? count : N - at;
    std::fill_n(bytes_.data() + at, n, c);
    length_ = static_cast<std::uint8_t>(at + n);
    return *this;
  }
  constexpr CountedText& operator+=(std::string_view text) { return append(text); }
  constexpr CountedText& operator+=(char c) { return append(1, c); }
  constexpr void push_back(std::uint8_t c) {
    if (length_ < N) bytes_[length_++] = static_cast<char>(c);
  }
  constexpr void pop_back() {
    if (length_ > 0) --length_;
  }
  // Keeps the first n bytes (no effect when n is not shorter).
  constexpr void truncate(std::size_t n) {
    if (n < length_) length_ = static_cast<std::uint8_t>(n);
  }
  constexpr void set(std::size_t i, std::uint8_t c) { bytes_[i] = static_cast<char>(c); }

  // Equal texts: the same bytes. Any text compares (a literal, a view,
  // another counted text of any size), without a conversion to choose.
  friend constexpr bool operator==(const CountedText& a, const CountedText& b) {
    return a.view() == b.view();
  }
  template <typename Other>
  requires(std::is_convertible_v<const Other&, std::string_view> &&
           !std::is_same_v<Other, CountedText>) friend constexpr bool
  operator==(const CountedText& a, const Other& b) {
    return a.view() == std::string_view(b);
  }

 private:
  std::array<char, N> bytes_{};
  std::uint8_t length_ = 0;
};

template <std::size_t N>
std::ostream& operator<<(std::ostream& out, const CountedText<N>& text) {
  return out << '\'' << text.view() << '\'';
}

// The widest counted text; the default for results of the text functions.
using Text = CountedText<255>;

static_assert(sizeof(CountedText<255>) == 256);
static_assert(sizeof(CountedText<12>) == 13);
static_assert(std::is_trivially_copyable_v<Text>);

// a + b, cut to the capacity of the result.
template <std::size_t N = 255>
constexpr CountedText<N> Concat(std::initializer_list<std::string_view> parts) {
  CountedText<N> result;
  for (std::string_view part : parts)
    result.append(part);
  return result;
}

}  // namespace quento
