#include "listing/member_name.h"

#include <gtest/gtest.h>

#include <string>

namespace quento {
namespace {

TEST(CleanMemberName, NameColumns) {
  struct Case {
    std::string stored, column;
  };
  const Case cases[] = {
      {"README.TXT", "README.TXT  "},
      {"docs/readme.txt", "readme.txt  "},
      {"SRC\\MAIN.PAS", "MAIN.PAS    "},
      {"LONGFILENAME.TEXT", "LONGFILE.TEX"},
      {"Makefile", "Makefile    "},
      {".profile", ".pro        "},
      {"docs/", "            "},
      {"C:GAME.EXE", "GAME.EXE    "},
      {"a/b\\c:d/x.tar.gz", "x.tar       "},
      {"", "            "},
      // Bytes below 0x20 never reach the list file.
      {"EVIL\r\nX.TXT", "EVIL??X.TXT "},
      {"CUT\x1A.ZIP", "CUT?.ZIP    "},
      {std::string("NUL\0.Z", 6), "NUL?.Z      "},
      {"\x84LFILE.TXT", "\x84LFILE.TXT  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CleanMemberName(c.stored), c.column) << "stored '" << c.stored << "'";
  }
}

TEST(CleanMemberName, LongNamesAreTakenAsTheirFirst79Characters) {
  const std::string dirs(75, 'd');
  // The 79 characters end inside the directory part: nothing after a slash remains cut.
  EXPECT_EQ(CleanMemberName(dirs + "/ABCDEFGHIJ.TXT"), "ABC         ");
}

TEST(MethodText, EveryNumber) {
  const char* known[] = {"Stored   ", "Shrunk   ", "Reduced 1", "Reduced 2", "Reduced 3",
                         "Reduced 4", "Imploded ", "Unknown  ", "Deflated "};
  for (std::uint16_t m = 0; m < 9; ++m)
    EXPECT_EQ(MethodText(m), known[m]) << m;
  for (unsigned m : {9u, 12u, 14u, 93u, 99u, 65535u}) {
    EXPECT_EQ(MethodText(static_cast<std::uint16_t>(m)), "Unknown  ") << m;
  }
}

}  // namespace
}  // namespace quento
