#pragma once
// Host path text: the working directory, canonical paths, and joining and
// splitting "/" paths. Only names the host listed or valid 8.3 names are
// ever joined.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quento::dosview {

// The process's working directory; nothing when it no longer exists or lies
// outside the process's root.
[[nodiscard]] std::optional<std::string> WorkingDirectory();

// The absolute path with links, "." and ".." resolved; nothing when it does
// not exist.
[[nodiscard]] std::optional<std::string> CanonicalPath(std::string_view host_path);

// "/a/b" gives {"a", "b"}; "/" gives {}.
[[nodiscard]] std::vector<std::string> SplitHostPath(std::string_view host_path);

// "/" + "a" is "/a"; "/a" + "b" is "/a/b".
[[nodiscard]] std::string JoinHostPath(std::string_view host_dir, std::string_view name);

}  // namespace quento::dosview
