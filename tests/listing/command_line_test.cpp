/*
 * Checks how argument lists become a CommandLine: which action is chosen, which directory and
 * output name go with it, and that a rejected list gives a single prefixed line of error text.
 * Parse takes the arguments without a program name, so an empty list is a start with no options.
 */
#include "listing/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace quento {
namespace {

CommandLine Parse(std::vector<const char*> args) {
  return ParseCommandLine(args);
}

TEST(CommandLine, Actions) {
  using Action = CommandLine::Action;
  EXPECT_EQ(Parse({}).action, Action::Interactive);
  EXPECT_EQ(Parse({"--help"}).action, Action::Help);
  EXPECT_EQ(Parse({"-h"}).action, Action::Help);
  EXPECT_EQ(Parse({"--version"}).action, Action::Version);

  const CommandLine list = Parse({"--list", "/tmp/zips"});
  EXPECT_EQ(list.action, Action::List);
  EXPECT_EQ(list.directory, "/tmp/zips");
  EXPECT_FALSE(list.output);

  const CommandLine both = Parse({"--output", "out.lst", "--list", "dir"});
  EXPECT_EQ(both.action, Action::List);
  EXPECT_EQ(both.directory, "dir");
  EXPECT_EQ(both.output, "out.lst");
}

TEST(CommandLine, ErrorsAreOneLine) {
  const std::vector<std::vector<const char*>> bad = {
      {"--frobnicate"},
      {"--list"},
      {"--list", "a", "--list", "b"},
      {"--output", "x"},
      {"--help", "more"},
      {"--list", "a", "extra"},
      {"--list", "a", "--output"},
  };
  for (const auto& args : bad) {
    const CommandLine line = Parse(args);
    EXPECT_EQ(line.action, CommandLine::Action::Error) << args[0];
    EXPECT_EQ(line.error.find('\n'), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so 0 proves the prefix
    // and npos means it is absent.
    EXPECT_EQ(line.error.rfind("quento: ", 0), 0u) << line.error;
  }
}

}  // namespace
}  // namespace quento
