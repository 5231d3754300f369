// DOS names for sets of host names, DOS patterns, the attribute rule, the
// text of DOS paths and the clamping of times and sizes: the pure parts of
// the host DOS view.

#include <algorithm>
#include <cctype>
#include <ctime>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/dos_view/detail/dos_names.h"
#include "host/dos_view/detail/dos_path.h"
#include "host/dos_view/detail/dos_pattern.h"
#include "host/dos_view/detail/entry_info.h"

namespace quento::dosview {
namespace {

using NamePairs = std::vector<std::pair<std::string, std::string>>;

// The DOS name of every host name of one directory, whatever order they are given in.
NamePairs NamesOf(std::vector<std::string> host_names) {
  std::sort(host_names.begin(), host_names.end());
  const std::vector<DosName> dos = AssignDosNames(host_names);
  NamePairs out;
  for (std::size_t i = 0; i < host_names.size(); ++i) {
    out.emplace_back(host_names[i], std::string(dos[i].view()));
  }
  return out;
}

struct NamingCase {
  const char* what;
  NamePairs expected;  // host name -> DOS name, all of one directory
};

TEST(DosNames, EachSetOfHostNamesGetsItsNames) {
  const std::vector<NamingCase> cases = {
      {"valid 8.3 names are upper-cased",
       {{"readme.zip", "README.ZIP"}, {"A", "A"}, {"x_1-{}.$$$", "X_1-{}.$$$"}}},
      {"case twins: the byte-smaller keeps the plain form",
       {{"README.ZIP", "README.ZIP"},
        {"Readme.zip", "README~1.ZIP"},
        {"readme.zip", "README~2.ZIP"}}},
      {"long names", {{"backup-2023-full.zip", "BACKUP~1.ZIP"}, {"photo.jpeg", "PHOTO~1.JPE"}}},
      {"the last dot gives the extension",
       {{"archive.tar.gz", "ARCHIV~1.GZ"}, {"a.b.c", "AB~1.C"}}},
      {"blanks are dropped", {{"my file.txt", "MYFILE~1.TXT"}, {"a b", "AB~1"}}},
      {"characters DOS refuses become _", {{"a+b,c;d=e[f]g.zip", "A_B_C_~1.ZIP"}}},
      {"bytes above 0x7F become _", {{"caf\xC3\xA9.zip", "CAF__~1.ZIP"}}},
      {"device names",
       {{"con.zip", "CON~1.ZIP"},
        {"NUL", "NUL~1"},
        {"clock$", "CLOCK$~1"},
        {"com1.txt", "COM1~1.TXT"},
        {"lpt9", "LPT9~1"},
        {"com0.txt", "COM0.TXT"}}},
      {"leading dots are dropped", {{".bashrc", "BASHRC~1"}, {".config.old", "CONFIG~1.OLD"}}},
      {"a trailing dot is no valid name", {{"name.", "NAME~1"}}},
      {"an exact name keeps it beside a long name that wanted it",
       {{"LONGNA~1.ZIP", "LONGNA~1.ZIP"}, {"longname-a.zip", "LONGNA~2.ZIP"}}},
      {"a lower-case alias spelling is a plain name too",
       {{"longna~1.zip", "LONGNA~1.ZIP"}, {"longname-a.zip", "LONGNA~2.ZIP"}}},
      {"past ~4 the hashed form",
       {{"longname-1.zip", "LONGNA~1.ZIP"},
        {"longname-2.zip", "LONGNA~2.ZIP"},
        {"longname-3.zip", "LONGNA~3.ZIP"},
        {"longname-4.zip", "LONGNA~4.ZIP"},
        {"longname-5.zip", "LO5D8B~1.ZIP"},
        {"longname-6.zip", "LO86BB~1.ZIP"}}},
  };
  for (const NamingCase& c : cases) {
    std::vector<std::string> hosts;
    for (const auto& [host, dos] : c.expected)
      hosts.push_back(host);
    NamePairs expected = c.expected;
    std::sort(expected.begin(), expected.end());
    std::reverse(hosts.begin(), hosts.end());  // the order given must not matter
    EXPECT_EQ(NamesOf(hosts), expected) << c.what;
  }
}

TEST(DosNames, ManyNamesWithOnePrefixAllGetDistinctValidNames) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 3000; ++i)
    hosts.push_back("same prefix " + std::to_string(i) + ".zip");
  hosts.push_back("SAME.ZIP");
  hosts.push_back("same.zip");
  std::set<std::string> seen;
  for (const auto& [host, dos] : NamesOf(hosts)) {
    ASSERT_FALSE(dos.empty()) << host;
    EXPECT_EQ(PlainDosName(dos).value_or(DosName()), dos) << host << " -> " << dos;
    EXPECT_TRUE(seen.insert(dos).second) << "twice: " << dos;
  }
}

TEST(DosNames, HashIsFnv1a) {
  EXPECT_EQ(Fnv1a(""), 2166136261u);
  EXPECT_EQ(Fnv1a("a"), 0xE40C292Cu);
  EXPECT_EQ(Fnv1a("foobar"), 0xBF9CF968u);
}

TEST(DosNames, PlainNames) {
  EXPECT_EQ(PlainDosName("Quento.Lst").value_or(DosName()), "QUENTO.LST");
  for (const char* refused : {"", ".", "..", "toolongname", "a.zipx", "a.b.c", "a b", "con",
                              "Aux.txt", "a+b", "name.", ".zip"}) {
    EXPECT_FALSE(PlainDosName(refused)) << refused;
  }
}

TEST(DosPatterns, PaddedFormAndMatching) {
  struct Case {
    const char* pattern;
    const char* padded;
    std::vector<const char*> matches;
    std::vector<const char*> misses;
  };
  const std::vector<Case> cases = {
      {"*.zip", "????????ZIP", {"A.ZIP", "LONGNA~1.ZIP"}, {"A.ZI", "ZIP", "A"}},
      {"*.*", "???????????", {"A", "A.ZIP", ".", ".."}, {}},
      {"A?.ZIP", "A?      ZIP", {"A.ZIP", "AB.ZIP"}, {"ABC.ZIP", "B.ZIP"}},
      {"VERYLONGNAME", "VERYLONG   ", {"VERYLONG"}, {"VERYLONG.ZIP", "VERYLON"}},
      {"*", "????????   ", {"README", "."}, {"README.TXT"}},
      {"a*b.z*q", "a???????z??", {}, {}},
      {"", "           ", {}, {"A"}},
      {"..", "..         ", {".."}, {".", "A"}},
  };
  for (const Case& c : cases) {
    const PaddedName padded = PaddedPattern(c.pattern);
    std::string upper = c.padded;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_EQ(std::string(padded.begin(), padded.end()), upper) << c.pattern;
    for (const char* name : c.matches)
      EXPECT_TRUE(PatternMatches(padded, PaddedOf(name))) << c.pattern << " " << name;
    for (const char* name : c.misses)
      EXPECT_FALSE(PatternMatches(padded, PaddedOf(name))) << c.pattern << " " << name;
  }
}

TEST(DosPatterns, HiddenSystemAndDirectoryBitsExcludeUnlessAsked) {
  struct Case {
    std::uint8_t found;
    std::uint8_t mask;
    bool returned;
  };
  for (const Case& c : std::vector<Case>{{0x20, 0x00, true},
                                         {0x21, 0x20, true},
                                         {0x01, 0x00, true},
                                         {0x22, 0x20, false},
                                         {0x22, 0x02, true},
                                         {0x04, 0x21, false},
                                         {0x04, 0x04, true},
                                         {0x10, 0x20, false},
                                         {0x10, 0x10, true},
                                         {0x12, 0x10, false},
                                         {0x12, 0x12, true},
                                         {0x16, 0x37, true}}) {
    EXPECT_EQ(AttrMatches(c.found, c.mask), c.returned)
        << std::hex << "found " << int{c.found} << " mask " << int{c.mask};
  }
}

TEST(DosPaths, ParsedTextually) {
  struct Case {
    const char* path;
    char drive;
    bool absolute;
    std::size_t up;
    std::vector<std::string_view> components;
  };
  const std::vector<Case> cases = {
      {"C:\\ZIPS\\..\\DATA\\A.ZIP", 'C', true, 0, {"DATA", "A.ZIP"}},
      {"c:..\\a.zip", 'C', false, 1, {"a.zip"}},
      {"A.ZIP", 0, false, 0, {"A.ZIP"}},
      {"\\..\\..\\X", 0, true, 0, {"X"}},
      {"..\\..\\X\\.\\Y\\", 0, false, 2, {"X", "Y"}},
      {"C:/data//sub/", 'C', true, 0, {"data", "sub"}},
      {"C:", 'C', false, 0, {}},
      {"", 0, false, 0, {}},
  };
  for (const Case& c : cases) {
    const DosPathParts parts = ParseDosPath(c.path);
    EXPECT_EQ(parts.drive, c.drive) << c.path;
    EXPECT_EQ(parts.absolute, c.absolute) << c.path;
    EXPECT_EQ(parts.up, c.up) << c.path;
    EXPECT_EQ(parts.components, c.components) << c.path;
  }
  EXPECT_EQ(SplitLastComponent("C:\\ZIPS\\*.ZIP").directory, "C:\\ZIPS\\");
  EXPECT_EQ(SplitLastComponent("C:*.ZIP").directory, "C:");
  EXPECT_EQ(SplitLastComponent("C:*.ZIP").name, "*.ZIP");
  EXPECT_EQ(SplitLastComponent("*.ZIP").directory, "");
}

TEST(DosPaths, ComponentsAreTakenAsDosTakesThem) {
  const std::vector<std::pair<const char*, const char*>> taken = {
      {"quento.lst", "QUENTO.LST"},
      {"inventory.text", "INVENTOR.TEX"},
      {"a.", "A"},
      {"LONGNA~1.ZIP", "LONGNA~1.ZIP"}};
  for (const auto& [component, name] : taken) {
    EXPECT_EQ(ComponentName(component).value_or(DosName("-")), name) << component;
  }
  for (const char* refused : {"", ".zip", "a.b.c", "my list", "a+b.lst", "caf\xC3\xA9"}) {
    EXPECT_FALSE(ComponentName(refused)) << refused;
  }
}

TEST(EntryInfo, TimesAreClampedToTheDosRange) {
  EXPECT_EQ(DosTimeOf(-1'000'000'000), DosDateTime::FromCalendar(1980, 1, 1, 0, 0, 0));
  EXPECT_EQ(DosTimeOf(0), DosDateTime::FromCalendar(1980, 1, 1, 0, 0, 0));
  EXPECT_EQ(DosTimeOf(7'258'118'400LL), DosDateTime::FromCalendar(2107, 12, 31, 23, 59, 58));
  EXPECT_EQ(DosTimeOf(std::numeric_limits<std::time_t>::max()),
            DosDateTime::FromCalendar(2107, 12, 31, 23, 59, 58));
  const std::time_t t = 1'006'300'771;  // some moment in November 2001
  struct tm local {};
  ASSERT_NE(::localtime_r(&t, &local), nullptr);
  const DosDateTime dos = DosTimeOf(t);
  EXPECT_EQ(dos.year(), static_cast<unsigned>(local.tm_year + 1900));
  EXPECT_EQ(dos.month(), static_cast<unsigned>(local.tm_mon + 1));
  EXPECT_EQ(dos.day(), static_cast<unsigned>(local.tm_mday));
  EXPECT_EQ(dos.hour(), static_cast<unsigned>(local.tm_hour));
  EXPECT_EQ(dos.minute(), static_cast<unsigned>(local.tm_min));
  EXPECT_EQ(dos.second(), static_cast<unsigned>(local.tm_sec / 2 * 2));
}

TEST(EntryInfo, SizesAreClampedTo32Bits) {
  EXPECT_EQ(ClampedSize(0), 0u);
  EXPECT_EQ(ClampedSize(4'294'967'295LL), 4'294'967'295u);
  EXPECT_EQ(ClampedSize(4'294'967'296LL), 4'294'967'295u);
  EXPECT_EQ(ClampedSize(-5), 0u);
}

}  // namespace
}  // namespace quento::dosview
