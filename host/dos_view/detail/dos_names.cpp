#include "host/dos_view/detail/dos_names.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <unordered_map>

namespace quento::dosview {
namespace {

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Longest alias: 8 + "." + 3.
constexpr std::size_t kBaseWidth = 8;
constexpr std::size_t kExtWidth = 3;
// The largest tail number that still fits 8 characters ("~9999999").
constexpr std::uint32_t kLastTail = 9'999'999;

// The pieces an alias is made of: "my back-up.tar.gz" gives MYBACK (of
// MYBACK-UPTAR, the first 6 characters, all that an alias takes) and GZ.
struct AliasParts {
  static constexpr std::size_t kStemWidth = 6;
  std::array<char, kStemWidth> base{};
  std::size_t base_size = 0;
  std::array<char, kExtWidth> ext{};
  std::size_t ext_size = 0;

  [[nodiscard]] std::string_view Base() const { return {base.data(), base_size}; }
  [[nodiscard]] std::string_view Ext() const { return {ext.data(), ext_size}; }
};

char AliasChar(char c) {
  return IsDosNameChar(static_cast<unsigned char>(c)) ? Upper(c) : '_';
}

// The name without its blanks and leading dots; its last dot gives the
// extension, and the dots before it are dropped.
AliasParts AliasPartsOf(std::string_view host_name) {
  const std::size_t size = host_name.size();
  std::size_t start = 0;
  while (start < size && (host_name[start] == ' ' || host_name[start] == '.'))
    ++start;
  std::size_t dot = host_name.rfind('.');
  if (dot == std::string_view::npos || dot < start) dot = size;
  AliasParts parts;
  for (std::size_t i = start; i < dot && parts.base_size < parts.base.size(); ++i) {
    const char c = host_name[i];
    if (c != ' ' && c != '.') parts.base[parts.base_size++] = AliasChar(c);
  }
  for (std::size_t i = dot + 1; i < size && parts.ext_size < parts.ext.size(); ++i) {
    const char c = host_name[i];
    if (c != ' ') parts.ext[parts.ext_size++] = AliasChar(c);
  }
  return parts;
}

// stem (cut so that the tail fits) + tail + ".ext".
DosName Compose(std::string_view stem, std::uint32_t number, std::string_view ext) {
  char digits[10];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  std::array<char, kBaseWidth + 1 + kExtWidth> name{};
  const std::size_t kept = std::min(stem.size(), kBaseWidth - 1 - count);
  std::size_t size = 0;
  for (std::size_t i = 0; i < kept; ++i)
    name[size++] = stem[i];
  name[size++] = '~';
  while (count > 0)
    name[size++] = digits[--count];
  if (!ext.empty()) {
    name[size++] = '.';
    for (char c : ext)
      name[size++] = c;
  }
  return DosName(std::string_view(name.data(), size));
}

// The 16-bit fold of hash in 4 hexadecimal digits.
void PutHex4(std::uint32_t hash, char* out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::uint32_t folded = (hash ^ (hash >> 16)) & 0xFFFF;
  for (int i = 0; i < 4; ++i)
    out[i] = kDigits[(folded >> (12 - 4 * i)) & 0xF];
}

// The DOS names of one directory given out so far, by their padded keys
// (one key per name: a name has no blanks and at most one "."). Open
// addressing in one array, kept at most half full.
class TakenNames {
 public:
  explicit TakenNames(std::size_t expected) { Resize(expected * 2); }

  // False when the name was taken already.
  bool Insert(const PaddedName& name) {
    if (count_ * 2 >= keys_.size()) Grow();
    return Add(Pack(name));
  }

 private:
  // A padded key as two numbers; no name pads to all zero bytes, the mark
  // of a free place.
  struct Packed {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    [[nodiscard]] bool free() const { return head == 0 && tail == 0; }
    friend bool operator==(const Packed&, const Packed&) = default;
  };

  static Packed Pack(const PaddedName& name) {
    Packed key;
    std::memcpy(&key.head, name.data(), 8);
    std::memcpy(&key.tail, name.data() + 8, name.size() - 8);
    return key;
  }

  bool Add(const Packed& key) {
    const std::uint64_t h = (key.head ^ (key.tail * 0x9E3779B97F4A7C15u)) * 0xFF51AFD7ED558CCDu;
    for (std::size_t at = static_cast<std::size_t>(h ^ (h >> 29)) & mask_;; at = (at + 1) & mask_) {
      if (keys_[at].free()) {
        keys_[at] = key;
        ++count_;
        return true;
      }
      if (keys_[at] == key) return false;
    }
  }

  void Resize(std::size_t least) {
    std::size_t size = 16;
    while (size < least)
      size *= 2;
    keys_.assign(size, Packed{});
    mask_ = size - 1;
    count_ = 0;
  }

  void Grow() {
    std::vector<Packed> old = std::move(keys_);
    Resize(old.size() * 2);
    for (const Packed& key : old)
      if (!key.free()) Add(key);
  }

  std::vector<Packed> keys_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

// Gives out aliases. Each stem remembers the next tail number worth trying, so
// that a thousand names sharing a prefix cost a thousand tries, not a
// million: a name once taken is never given back.
class AliasMaker {
 public:
  explicit AliasMaker(TakenNames& taken) : taken_(taken) {}

  std::optional<DosName> Make(std::string_view host_name) {
    const AliasParts parts = AliasPartsOf(host_name);
    const std::string_view stem = parts.Base();
    const std::string_view ext = parts.Ext();
    if (auto name = TakeNext('~', stem, ext, 4)) return name;
    char hashed[6];
    const std::size_t kept = std::min<std::size_t>(stem.size(), 2);
    std::copy_n(stem.begin(), kept, hashed);
    PutHex4(Fnv1a(host_name), hashed + kept);
    return TakeNext('#', std::string_view(hashed, kept + 4), ext, kLastTail);
  }

 private:
  // The next free alias of stem and ext; kind tells the plain tails from
  // the hashed ones in what is remembered.
  std::optional<DosName> TakeNext(char kind, std::string_view stem, std::string_view ext,
                                  std::uint32_t last) {
    std::string key(1, kind);
    key += stem;
    key += '.';
    key += ext;
    std::uint32_t& number = next_.try_emplace(std::move(key), 1).first->second;
    while (number <= last) {
      const DosName candidate = Compose(stem, number++, ext);
      if (taken_.Insert(PaddedOf(candidate))) return candidate;
    }
    return std::nullopt;
  }

  TakenNames& taken_;
  std::unordered_map<std::string, std::uint32_t> next_;
};

}  // namespace

namespace {

constexpr std::array<bool, 256> DosNameChars() {
  std::array<bool, 256> allowed{};
  for (int c = 0; c < 256; ++c) {
    allowed[static_cast<std::size_t>(c)] =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  }
  for (char c : std::string_view("!#$%&'()-@^_{}~`"))
    allowed[static_cast<unsigned char>(c)] = true;
  return allowed;
}

constexpr std::array<bool, 256> kDosNameChars = DosNameChars();

}  // namespace

bool IsDosNameChar(unsigned char c) {
  return kDosNameChars[c];
}

bool IsDeviceName(std::string_view base) {
  // CON, PRN, AUX, NUL; COM1-COM9, LPT1-LPT9; CLOCK$.
  if (base.size() != 3 && base.size() != 4 && base.size() != 6) return false;
  // text, its ASCII letters in any case, is upper.
  const auto is = [](std::string_view text, std::string_view upper) {
    return text.size() == upper.size() && std::equal(text.begin(), text.end(), upper.begin(),
                                                     [](char a, char b) { return Upper(a) == b; });
  };
  if (is(base, "CON") || is(base, "PRN") || is(base, "AUX") || is(base, "NUL") ||
      is(base, "CLOCK$")) {
    return true;
  }
  return base.size() == 4 && (is(base.substr(0, 3), "COM") || is(base.substr(0, 3), "LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

namespace {

// PlainDosName, and with key its padded key, in one pass.
std::optional<DosName> PlainName(std::string_view host_name, PaddedName* key) {
  const std::size_t size = host_name.size();
  if (size == 0 || size > kBaseWidth + 1 + kExtWidth) return std::nullopt;
  char upper[kBaseWidth + 1 + kExtWidth];
  std::size_t dot = std::string_view::npos;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = host_name[i];
    if (c == '.') {
      if (dot != std::string_view::npos) return std::nullopt;  // a second "."
      dot = i;
    } else if (!kDosNameChars[static_cast<unsigned char>(c)]) {
      return std::nullopt;
    }
    upper[i] = Upper(c);
  }
  const std::size_t base = dot == std::string_view::npos ? size : dot;
  if (base == 0 || base > kBaseWidth) return std::nullopt;
  const std::size_t ext = dot == std::string_view::npos ? 0 : size - dot - 1;
  if (dot != std::string_view::npos && (ext == 0 || ext > kExtWidth)) return std::nullopt;
  if (IsDeviceName(host_name.substr(0, base))) return std::nullopt;
  if (key != nullptr) {
    key->fill(' ');
    std::copy_n(upper, base, key->begin());
    std::copy_n(upper + base + 1, ext, key->begin() + kBaseWidth);
  }
  return DosName(std::string_view(upper, size));
}

}  // namespace

std::optional<DosName> PlainDosName(std::string_view host_name) {
  return PlainName(host_name, nullptr);
}

PaddedName PaddedOf(std::string_view dos_name) {
  PaddedName out;
  out.fill(' ');
  if (dos_name == "." || dos_name == "..") {
    std::copy(dos_name.begin(), dos_name.end(), out.begin());
    return out;
  }
  // The base up to the first "." (at most 8 characters), then at most 3 after it.
  std::size_t i = 0;
  for (; i < dos_name.size() && dos_name[i] != '.'; ++i) {
    if (i < kBaseWidth) out[i] = dos_name[i];
  }
  for (std::size_t at = kBaseWidth, from = i + 1; from < dos_name.size() && at < out.size();
       ++at, ++from) {
    out[at] = dos_name[from];
  }
  return out;
}

std::uint32_t Fnv1a(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

namespace {

template <typename Name>
std::vector<DosName> AssignNames(std::span<const Name> sorted_names,
                                 std::vector<PaddedName>* keys) {
  std::vector<DosName> names(sorted_names.size());
  if (keys != nullptr) keys->assign(sorted_names.size(), PaddedName{});
  TakenNames taken(sorted_names.size());
  // An entry still without a name after the first round is one of these.
  bool aliased = false;
  for (std::size_t i = 0; i < sorted_names.size(); ++i) {
    PaddedName key;
    const auto plain = PlainName(sorted_names[i], &key);
    if (plain && taken.Insert(key)) {
      names[i] = *plain;
      if (keys != nullptr) (*keys)[i] = key;
    } else {
      aliased = true;
    }
  }
  if (!aliased) return names;
  AliasMaker aliases(taken);
  for (std::size_t i = 0; i < sorted_names.size(); ++i) {
    if (!names[i].empty()) continue;
    if (auto alias = aliases.Make(sorted_names[i])) {
      names[i] = *alias;
      if (keys != nullptr) (*keys)[i] = PaddedOf(*alias);
    }
  }
  return names;
}

}  // namespace

std::vector<DosName> AssignDosNames(std::span<const std::string> sorted_names) {
  return AssignNames(sorted_names, nullptr);
}

std::vector<DosName> AssignDosNames(std::span<const std::string_view> sorted_names,
                                    std::vector<PaddedName>* keys) {
  return AssignNames(sorted_names, keys);
}

}  // namespace quento::dosview
