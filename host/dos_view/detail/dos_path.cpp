#include "host/dos_view/detail/dos_path.h"

#include "host/dos_view/detail/dos_names.h"

namespace quento::dosview {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

DosPathParts ParseDosPath(std::string_view path) {
  DosPathParts parts;
  if (HasDrive(path)) {
    parts.drive = Upper(path[0]);
    path.remove_prefix(2);
  }
  parts.absolute = !path.empty() && IsSeparator(path.front());
  parts.components.reserve(8);
  while (!path.empty()) {
    std::size_t end = 0;
    while (end < path.size() && !IsSeparator(path[end]))
      ++end;
    const std::string_view component = path.substr(0, end);
    path.remove_prefix(end == path.size() ? end : end + 1);
    if (component.empty() || component == ".") continue;
    if (component != "..") {
      parts.components.push_back(component);
    } else if (!parts.components.empty()) {
      parts.components.pop_back();
    } else if (!parts.absolute) {
      ++parts.up;
    }
  }
  return parts;
}

DirectoryAndName SplitLastComponent(std::string_view path) {
  // After the last separator that follows the drive.
  const std::size_t start = HasDrive(path) ? 2 : 0;
  std::size_t cut = path.size();
  while (cut > start && !IsSeparator(path[cut - 1]))
    --cut;
  return {path.substr(0, cut), path.substr(cut)};
}

std::optional<DosName> ComponentName(std::string_view component) {
  const std::size_t dot = component.find('.');
  const std::string_view base = component.substr(0, dot).substr(0, 8);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : component.substr(dot + 1);
  if (base.empty() || ext.find('.') != std::string_view::npos) return std::nullopt;
  char name[DosName::capacity];
  std::size_t size = 0;
  for (char c : base) {
    if (!IsDosNameChar(static_cast<unsigned char>(c))) return std::nullopt;
    name[size++] = Upper(c);
  }
  if (!ext.empty()) {
    name[size++] = '.';
    for (char c : ext.substr(0, 3)) {
      if (!IsDosNameChar(static_cast<unsigned char>(c))) return std::nullopt;
      name[size++] = Upper(c);
    }
  }
  return DosName(std::string_view(name, size));
}

}  // namespace quento::dosview
