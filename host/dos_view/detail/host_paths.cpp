#include "host/dos_view/detail/host_paths.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace quento::dosview {

std::optional<std::string> WorkingDirectory() {
  std::string buffer(PATH_MAX, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(std::char_traits<char>::length(buffer.c_str()));
      // A working directory outside the process's root comes back as
      // "(unreachable)/..." from older C libraries: not a path of this host.
      if (buffer.empty() || buffer.front() != '/') return std::nullopt;
      return buffer;
    }
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::string> CanonicalPath(std::string_view host_path) {
  const std::string path(host_path);
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

std::vector<std::string> SplitHostPath(std::string_view host_path) {
  std::vector<std::string> parts;
  while (!host_path.empty()) {
    const std::size_t slash = host_path.find('/');
    const std::string_view part = host_path.substr(0, slash);
    if (!part.empty()) parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    host_path.remove_prefix(slash + 1);
  }
  return parts;
}

std::string JoinHostPath(std::string_view host_dir, std::string_view name) {
  std::string path(host_dir);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace quento::dosview
