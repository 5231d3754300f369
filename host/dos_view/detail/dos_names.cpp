#include "host/dos_view/detail/dos_names.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace quento::dosview {
namespace {

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperText(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Upper);
  return out;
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

// Gives out aliases. Each stem remembers the next tail number worth trying, so
// that a thousand names sharing a prefix cost a thousand tries, not a
// million: a name once taken is never given back.
class AliasMaker {
 public:
  explicit AliasMaker(std::unordered_set<std::string>& taken) : taken_(taken) {}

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
      std::string candidate = Compose(stem, number++, ext);
      if (taken_.insert(candidate).second) return DosName(candidate);
    }
    return std::nullopt;
  }

  std::unordered_set<std::string>& taken_;
  std::unordered_map<std::string, std::uint32_t> next_;
};

}  // namespace

bool IsDosNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  static constexpr std::string_view kMarks = "!#$%&'()-@^_{}~`";
  return c != 0 && kMarks.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsDeviceName(std::string_view base) {
  const std::string upper = UpperText(base);
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CLOCK$") {
    return true;
  }
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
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
  for (char c : host_name) {
    if (c != '.' && !IsDosNameChar(static_cast<unsigned char>(c))) return std::nullopt;
  }
  if (IsDeviceName(base)) return std::nullopt;
  return DosName(UpperText(host_name));
}

PaddedName PaddedOf(std::string_view dos_name) {
  PaddedName out;
  out.fill(' ');
  if (dos_name == "." || dos_name == "..") {
    std::copy(dos_name.begin(), dos_name.end(), out.begin());
    return out;
  }
  const std::size_t dot = dos_name.find('.');
  const std::string_view base = dos_name.substr(0, std::min(dot, kBaseWidth));
  std::copy(base.begin(), base.end(), out.begin());
  if (dot != std::string_view::npos) {
    const std::string_view ext = dos_name.substr(dot + 1, kExtWidth);
    std::copy(ext.begin(), ext.end(), out.begin() + kBaseWidth);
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

std::vector<DosName> AssignDosNames(std::span<const std::string> sorted_names) {
  std::vector<DosName> names(sorted_names.size());
  std::vector<bool> named(sorted_names.size(), false);
  std::unordered_set<std::string> taken;
  taken.reserve(sorted_names.size() * 2);

  for (std::size_t i = 0; i < sorted_names.size(); ++i) {
    const auto plain = PlainDosName(sorted_names[i]);
    if (plain && taken.insert(std::string(plain->view())).second) {
      names[i] = *plain;
      named[i] = true;
    }
  }
  AliasMaker aliases(taken);
  for (std::size_t i = 0; i < sorted_names.size(); ++i) {
    if (named[i]) continue;
    if (auto alias = aliases.Make(sorted_names[i])) names[i] = *alias;
  }
  return names;
}

}  // namespace quento::dosview
