#pragma once
// For tests of the host DOS view: a temporary directory tree (the shared
// one of the tests), a working directory restored at the end, and checks run
// as a user without privileges.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "tests/fakes/temp_tree.h"

namespace quento::testing {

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
