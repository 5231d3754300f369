#include "host/dos_view/detail/dos_names.h"

#include <algorithm>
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

// The pieces an alias is made of: "my back-up.tar.gz" gives MYBACK-UPTAR and GZ.
struct AliasParts {
  std::string base;
  std::string ext;
};

char AliasChar(char c) {
  return IsDosNameChar(static_cast<unsigned char>(c)) ? Upper(c) : '_';
}

AliasParts AliasPartsOf(std::string_view host_name) {
  std::string kept;
  kept.reserve(host_name.size());
  for (char c : host_name) {
    if (c != ' ') kept += c;
  }
  const std::size_t first = kept.find_first_not_of('.');
  kept.erase(0, first == std::string::npos ? kept.size() : first);

  const std::size_t dot = kept.rfind('.');
  AliasParts parts;
  const std::string_view all(kept);
  for (char c : all.substr(0, dot)) {
    if (c != '.') parts.base += AliasChar(c);
  }
  if (dot != std::string::npos) {
    for (char c : all.substr(dot + 1, kExtWidth))
      parts.ext += AliasChar(c);
  }
  return parts;
}

// stem (cut so that the tail fits) + tail + ".ext".
std::string Compose(std::string_view stem, std::uint32_t number, std::string_view ext) {
  std::string tail(1, '~');
  tail += std::to_string(number);
  std::string name(stem.substr(0, kBaseWidth - tail.size()));
  name += tail;
  if (!ext.empty()) {
    name += '.';
    name += ext;
  }
  return name;
}

std::string Hex4(std::uint32_t hash) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::uint32_t folded = (hash ^ (hash >> 16)) & 0xFFFF;
  std::string out(4, '0');
  for (int i = 0; i < 4; ++i)
    out[static_cast<std::size_t>(i)] = kDigits[(folded >> (12 - 4 * i)) & 0xF];
  return out;
}

// The DOS names of one directory given out so far, by their padded keys
// (one key per name: a name has no blanks and at most one "."). Open
// addressing in one array, kept at most half full.
class TakenNames {
 public:
  explicit TakenNames(std::size_t expected) { Resize(expected * 2); }

  // False when the name was taken already.
  bool Insert(const PaddedName& key) {
    if (count_ * 2 >= keys_.size()) Grow();
    for (std::size_t at = Hash(key) & mask_;; at = (at + 1) & mask_) {
      if (keys_[at] == kFree) {
        keys_[at] = key;
        ++count_;
        return true;
      }
      if (keys_[at] == key) return false;
    }
  }

 private:
  // No name pads to all zero bytes.
  static constexpr PaddedName kFree{};

  static std::size_t Hash(const PaddedName& key) {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::memcpy(&head, key.data(), 8);
    std::memcpy(&tail, key.data() + 8, key.size() - 8);
    std::uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15u)) * 0xFF51AFD7ED558CCDu;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }

  void Resize(std::size_t least) {
    std::size_t size = 16;
    while (size < least)
      size *= 2;
    keys_.assign(size, kFree);
    mask_ = size - 1;
    count_ = 0;
  }

  void Grow() {
    std::vector<PaddedName> old = std::move(keys_);
    Resize(old.size() * 2);
    for (const PaddedName& key : old)
      if (key != kFree) Insert(key);
  }

  std::vector<PaddedName> keys_;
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
    const std::string stem = parts.base.substr(0, 6);
    if (auto name = TakeNext("~" + stem + "." + parts.ext, stem, parts.ext, 4)) return name;
    const std::string hashed = parts.base.substr(0, 2) + Hex4(Fnv1a(host_name));
    return TakeNext("#" + hashed + "." + parts.ext, hashed, parts.ext, kLastTail);
  }

 private:
  std::optional<DosName> TakeNext(const std::string& key, std::string_view stem,
                                  std::string_view ext, std::uint32_t last) {
    std::uint32_t& number = next_.try_emplace(key, 1).first->second;
    while (number <= last) {
      const DosName candidate(Compose(stem, number++, ext));
      if (taken_.Insert(PaddedOf(candidate))) return candidate;
    }
    return std::nullopt;
  }

  TakenNames& taken_;
  std::unordered_map<std::string, std::uint32_t> next_;
};

}  // namespace

bool IsDosNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  static constexpr std::string_view kMarks = "!#$%&'()-@^_{}~`";
  return c != 0 && kMarks.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsDeviceName(std::string_view base) {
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

std::optional<DosName> PlainDosName(std::string_view host_name) {
  if (host_name.empty() || host_name.size() > kBaseWidth + 1 + kExtWidth) return std::nullopt;
  const std::size_t dot = host_name.find('.');
  if (dot != host_name.rfind('.')) return std::nullopt;
  const std::string_view base = host_name.substr(0, dot);
  if (base.empty() || base.size() > kBaseWidth) return std::nullopt;
  if (dot != std::string_view::npos) {
    const std::size_t ext = host_name.size() - dot - 1;
    if (ext == 0 || ext > kExtWidth) return std::nullopt;
  }
  DosName name;
  for (char c : host_name) {
    if (c != '.' && !IsDosNameChar(static_cast<unsigned char>(c))) return std::nullopt;
    name += Upper(c);
  }
  if (IsDeviceName(base)) return std::nullopt;
  return name;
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
std::vector<DosName> AssignNames(std::span<const Name> sorted_names) {
  std::vector<DosName> names(sorted_names.size());
  TakenNames taken(sorted_names.size());
  // An entry still without a name after the first round is one of these.
  bool aliased = false;
  for (std::size_t i = 0; i < sorted_names.size(); ++i) {
    const auto plain = PlainDosName(sorted_names[i]);
    if (plain && taken.Insert(PaddedOf(*plain))) {
      names[i] = *plain;
    } else {
      aliased = true;
    }
  }
  if (!aliased) return names;
  AliasMaker aliases(taken);
  for (std::size_t i = 0; i < sorted_names.size(); ++i) {
    if (!names[i].empty()) continue;
    if (auto alias = aliases.Make(sorted_names[i])) names[i] = *alias;
  }
  return names;
}

}  // namespace

std::vector<DosName> AssignDosNames(std::span<const std::string> sorted_names) {
  return AssignNames(sorted_names);
}

std::vector<DosName> AssignDosNames(std::span<const std::string_view> sorted_names) {
  return AssignNames(sorted_names);
}

}  // namespace quento::dosview
