#include "listing/member_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace quento {
namespace {

// Only what follows the last '/', '\' or ':' counts. Up to eight characters before the first dot
// are kept, then the dot and up to three more, and spaces fill up to twelve: x.tar.gz gives
// "x.tar". A name ending in a separator leaves a blank column.
TEST(CleanMemberName, NameColumns) {
  struct Case {
    std::string stored, column;
  };
  // The name with a zero byte is built with its length, 6, because a plain literal would end at
  // the zero. Byte 84h passes unchanged: only control bytes become '?'.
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

// The column is taken from the last part of the whole name, however long.
TEST(CleanMemberName, LongNamesAreTakenWhole) {
  // The separator stands far beyond 255 characters in the second case, so a name shortened before
  // the search would lose its last part.
  const std::string dirs(75, 'd');
  EXPECT_EQ(CleanMemberName(dirs + "/ABCDEFGHIJ.TXT"), "ABCDEFGH.TXT");
  EXPECT_EQ(CleanMemberName(std::string(70000, 'x') + "\\Y.Z"), "Y.Z         ");
  EXPECT_EQ(CleanMemberName("com/google/common/collect/"
                            "AbstractMapBasedMultimap$WrappedCollection$WrappedIterator.class"),
            "Abstract.cla");
  EXPECT_EQ(CleanMemberName(std::string(300, 'n') + ".tar.gz"), "nnnnnnnn.tar");
}

// The column as the rule reads, one byte at a time: the part behind the
// last separator, its base up to the first '.' cut to 8, the rest cut to 4.
std::string ColumnByTheRule(const std::string& name) {
  const std::size_t cut = name.find_last_of("/\\:");
  const std::string part = cut == std::string::npos ? name : name.substr(cut + 1);
  const std::size_t dot = std::min(part.find('.'), part.size());
  std::string column = part.substr(0, std::min<std::size_t>(dot, 8)) + part.substr(dot, 4);
  for (char& c : column) {
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return column + std::string(12 - column.size(), ' ');
}

// Names of every length up to 40 from the bytes that matter to the column,
// each separator, dot and control byte at every place a word of the scan
// can hold it.
TEST(CleanMemberName, AgreesWithTheRuleOnMixedNames) {
  const std::string bytes("ab./\\:\x01\x1F \x7F\x80\xE0\xFF", 13);
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245 + 12345;
    return seed >> 16;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string name(next() % 41, 'x');
    for (char& c : name)
      c = next() % 3 == 0 ? bytes[next() % bytes.size()] : 'x';
    if (next() % 4 == 0) name += std::string(1, '\0') + ".Z";
    ASSERT_EQ(CleanMemberName(name), ColumnByTheRule(name))
        << "name of " << name.size() << " bytes";
  }
}

TEST(NameFromUtf8, CharactersBecomeTheirCodePage437Bytes) {
  struct Case {
    const char* what;
    std::string utf8, cp437;
  };
  // Some literals are split in two because a hex escape takes every hex digit that follows: "\x9F"
  // and "e.txt" written together would read the e as part of the number. For ill-formed input, E2
  // 82 is a valid beginning and gives one '?', while in E0 80 AF the 80 cannot follow E0, so each
  // byte gives its own.
  const Case cases[] = {
      {"ASCII", "README.TXT", "README.TXT"},
      {"o umlaut, sharp s",
       "Gr\xC3\xB6\xC3\x9F"
       "e.txt",
       "Gr\x94\xE1"
       "e.txt"},
      {"e acute, A ring, no-break space", "\xC3\xA9\xC3\x85\xC2\xA0", "\x82\x8F\xFF"},
      {"box and shade", "\xE2\x94\x80\xE2\x96\x91", "\xC4\xB0"},
      {"house is 7F", "\xE2\x8C\x82", "\x7F"},
      {"smiley is 01", "\xE2\x98\xBA", "\x01"},
      {"euro: not in the code page", "\xE2\x82\xAC_for_Dollar.txt", "?_for_Dollar.txt"},
      {"Japanese, one ? per character", "\xE6\x97\xA5\xE6\x9C\xAC.txt", "??.txt"},
      {"a four-byte character", "\xF0\x9F\x98\x80x", "?x"},
      // Maximal ill-formed sequences, each one '?'.
      {"lone continuation bytes",
       "a\x80\xBF"
       "b",
       "a??b"},
      {"a lead byte cut by the next character",
       "\xE2\x82"
       "A",
       "?A"},
      {"a lead byte cut by the end", "ab\xE2\x82", "ab?"},
      {"overlong two-byte form", "\xC0\xAF", "??"},
      {"overlong three-byte form", "\xE0\x80\xAF", "???"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"F5 and FF", "\xF5\xFF", "??"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameFromUtf8(c.utf8), c.cp437) << c.what;
  }
}

// The 8.3 cut counts characters once the name is in code page 437, and
// code page 437 bytes below 0x20 still show as '?'.
TEST(NameFromUtf8, TheNameColumnCountsCharacters) {
  // Six ö are twelve bytes in UTF-8 but six in code page 437, so all fit in the eight columns. Cut
  // before the conversion, only four would be left.
  EXPECT_EQ(CleanMemberName(NameFromUtf8("\xC3\xB6\xC3\xB6\xC3\xB6\xC3\xB6\xC3\xB6\xC3\xB6.txt")),
            "\x94\x94\x94\x94\x94\x94.txt  ");
  EXPECT_EQ(CleanMemberName(NameFromUtf8("\xE2\x98\xBA.TXT")), "?.TXT       ");
  EXPECT_EQ(CleanMemberName(NameFromUtf8("dir/\xC3\xA9t\xC3\xA9.doc")), "\x82t\x82.doc     ");
}

TEST(MethodText, EveryNumber) {
  // The index is the method number. Each text is padded to nine characters, which keeps the date
  // column in place.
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
