#pragma once
// A temporary directory tree for tests of the host DOS view: files, folders,
// links and special files made by host name, removed again at the end.

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace quento::testing {

class TempTree {
 public:
  TempTree() {
    char name[] = "/tmp/dvXXXXXX";
    const char* made = ::mkdtemp(name);
    EXPECT_NE(made, nullptr);
    root_ = made ? made : "";
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree() {
    if (root_.empty()) return;
    std::error_code error;
    // Folders a test made unreadable must open again to be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->is_directory(error) && !it->is_symlink(error)) ::chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(root_, error);
  }

  [[nodiscard]] const std::string& root() const { return root_; }
  [[nodiscard]] std::string Path(std::string_view relative) const {
    return root_ + "/" + std::string(relative);
  }

  // A regular file holding contents (its own name when none is given).
  void File(std::string_view relative, std::string_view contents = {}) const {
    const std::string path = Path(relative);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    const std::string_view text = contents.empty() ? relative : contents;
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
  }
  void Dir(std::string_view relative) const {
    ASSERT_EQ(::mkdir(Path(relative).c_str(), 0755), 0) << relative;
  }
  void Link(std::string_view relative, std::string_view target) const {
    ASSERT_EQ(::symlink(std::string(target).c_str(), Path(relative).c_str()), 0) << relative;
  }
  void Fifo(std::string_view relative) const {
    ASSERT_EQ(::mkfifo(Path(relative).c_str(), 0644), 0) << relative;
  }
  void Socket(std::string_view relative) const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = Path(relative);
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
  }

 private:
  std::string root_;
};

// Runs a test body in another working directory and comes back.
class WorkingDirectoryGuard {
 public:
  WorkingDirectoryGuard() : saved_(std::filesystem::current_path()) {}
  WorkingDirectoryGuard(const WorkingDirectoryGuard&) = delete;
  WorkingDirectoryGuard& operator=(const WorkingDirectoryGuard&) = delete;
  ~WorkingDirectoryGuard() {
    std::error_code error;
    std::filesystem::current_path(saved_, error);
  }

 private:
  std::filesystem::path saved_;
};

// Runs checks as a user without privileges: in the test's own process when it
// has none, else in a child that becomes nobody (root may read every directory
// whatever its mode). The child's failures are printed by the child and make
// the test fail; a child that cannot drop its privileges skips the test.
inline void AsUnprivilegedUser(const std::function<void()>& checks) {
  if (::geteuid() != 0) {
    checks();
    return;
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    checks();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot become an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's failures above";
}

}  // namespace quento::testing
