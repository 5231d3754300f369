// Find First / Find Next of the host DOS view over temporary directory trees:
// names, order, patterns, the attribute mask, special files and links,
// changes between searches, sizes and times.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/dos_view/detail/table_cache.h"
#include "host/dos_view/dos_view.h"
#include "tests/host/dos_view_fixture.h"

namespace quento {
namespace {

// One search result copied out of the record, which the next FindNext overwrites.
struct Found {
  std::string name;
  std::uint8_t attr;
  std::uint32_t size;
  DosDateTime time;
};

// Names and Attrs both go through Search, so each of them also checks that a finished search stays
// finished. The working directory is left alone; the helpers put dir_ in front of every pattern.
class DosViewSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto dir = view_.DosPathOf(tree_.root());
    ASSERT_TRUE(dir);
    dir_ = std::string(dir->view());
  }

  // The three parts are simply joined, so sub must end in a backslash, as in "DIRLINK\". A search
  // that finds nothing gives an empty vector, the same as a directory that is missing.
  std::vector<Found> Search(const std::string& pattern, std::uint8_t attr,
                            const std::string& sub = "") {
    std::vector<Found> found;
    DosSearchRecord record;
    // The record carries the search from one call to the next; the view is handed nothing else to
    // continue by.
    for (bool ok = view_.FindFirst(dir_ + sub + pattern, attr, record); ok;
         ok = view_.FindNext(record)) {
      found.push_back({std::string(record.name.view()), record.attr, record.size, record.time});
    }
    EXPECT_FALSE(view_.FindNext(record)) << "a finished search stays finished";
    return found;
  }
  // Keeps the order in which the search gave the names, so tests can compare order as well as
  // content.
  std::vector<std::string> Names(const std::string& pattern, std::uint8_t attr,
                                 const std::string& sub = "") {
    std::vector<std::string> names;
    for (const Found& f : Search(pattern, attr, sub))
      names.push_back(f.name);
    return names;
  }
  // The map sorts by name, so the order of the search is lost here; use Names where order matters.
  std::map<std::string, std::uint8_t> Attrs(std::uint8_t mask) {
    std::map<std::string, std::uint8_t> attrs;
    for (const Found& f : Search("*.*", mask))
      attrs[f.name] = f.attr;
    return attrs;
  }

  TempTree tree_;
  HostDosView view_;
  std::string dir_;  // the tree's DOS path, ending in "\"
};

TEST_F(DosViewSearch, EveryAliasOpensItsOwnFile) {
  // Names that clash only by case, hold characters DOS forbids, match a device or start with a
  // dot, and one that already looks like an alias. File is given no text here; the expectations
  // below rely on the host name being what the file then holds.
  const std::vector<std::string> hosts = {
      "readme.zip",     "README.ZIP",     "Readme.Zip",      "backup-2023-full.zip",
      "my file.txt",    "a+b,c;d=e[f]g",  "caf\xC3\xA9.zip", "con.zip",
      ".profile",       "LONGNA~1.ZIP",   "longname-1.zip",  "longname-2.zip",
      "longname-3.zip", "longname-4.zip", "longname-5.zip",  "longname-6.zip"};
  for (const std::string& host : hosts)
    tree_.File(host);
  // 0x37 asks for everything but a volume label: read-only 01, hidden 02, system 04, directory 10
  // and archive 20.
  const std::vector<Found> found = Search("*.*", 0x37);
  // The two extra entries are "." and "..".
  ASSERT_EQ(found.size(), hosts.size() + 2);
  std::map<std::string, std::string> contents;  // DOS name -> what the file holds
  for (const Found& f : found) {
    if (f.name == "." || f.name == "..") continue;
    auto file = view_.OpenRead(dir_ + f.name);
    ASSERT_TRUE(file) << f.name;
    std::array<std::byte, 64> buffer{};
    const auto n = file->ReadAt(0, buffer);
    ASSERT_TRUE(n);
    contents[f.name] = std::string(reinterpret_cast<const char*>(buffer.data()), *n);
  }
  EXPECT_EQ(contents["README.ZIP"], "README.ZIP");
  // The file already called README.ZIP keeps its name. The other two are numbered in byte order,
  // where capitals come first: "Readme.Zip" gets ~1 and "readme.zip" gets ~2.
  EXPECT_EQ(contents["README~1.ZIP"], "Readme.Zip");
  EXPECT_EQ(contents["README~2.ZIP"], "readme.zip");
  EXPECT_EQ(contents["BACKUP~1.ZIP"], "backup-2023-full.zip");
  EXPECT_EQ(contents["MYFILE~1.TXT"], "my file.txt");
  // Each forbidden character becomes an underscore, giving A_B_C_D_E_F_G, of which six characters
  // stay in front of ~1.
  EXPECT_EQ(contents["A_B_C_~1"], "a+b,c;d=e[f]g");
  // The accented letter is two bytes in UTF-8 and gives two underscores.
  EXPECT_EQ(contents["CAF__~1.ZIP"], "caf\xC3\xA9.zip");
  // CON is a device in DOS whatever its extension, so the file gets a number although nothing
  // clashes with it.
  EXPECT_EQ(contents["CON~1.ZIP"], "con.zip");
  // The leading dot is dropped, and the rest is too long for eight characters.
  EXPECT_EQ(contents["PROFIL~1"], ".profile");
  EXPECT_EQ(contents["LONGNA~1.ZIP"], "LONGNA~1.ZIP");
  // LONGNA~1.ZIP is the real name of another file, so the numbering of the long names starts at
  // ~2.
  EXPECT_EQ(contents["LONGNA~2.ZIP"], "longname-1.zip");
  EXPECT_EQ(contents["LONGNA~4.ZIP"], "longname-3.zip");
  // After ~4 the form changes to two letters, four hex digits and ~1. These digits are fixed
  // expectations: a change in how they are made renames files for the DOS side.
  EXPECT_EQ(contents["LO5D8B~1.ZIP"], "longname-5.zip");
  EXPECT_EQ(contents["LO86BB~1.ZIP"], "longname-6.zip");
  // The map is keyed by DOS name, so 16 entries for 16 host files mean that no two files share an
  // alias.
  EXPECT_EQ(contents.size(), hosts.size());
}

TEST_F(DosViewSearch, EntriesComeInPadded83OrderAfterTheDots) {
  for (const char* host : {"b.zip", "ab", "a.zip", "a", "a.b", "zz.a"})
    tree_.File(host);
  tree_.Dir("sub");
  // Names compare as 11 characters filled up with spaces. A.ZIP has a space in second place where
  // AB has a B, so it comes first. Directories are sorted in among the files, as SUB shows.
  EXPECT_EQ(Names("*.*", 0x37), (std::vector<std::string>{".", "..", "A", "A.B", "A.ZIP", "AB",
                                                          "B.ZIP", "SUB", "ZZ.A"}));
}

TEST_F(DosViewSearch, NamesDoNotDependOnTheOrderOfCreation) {
  TempTree other;
  const std::vector<std::string> hosts = {"Long Name One.zip", "long name two.zip", "LONGNA~1.ZIP",
                                          "readme.zip",        "README.zip",        "x"};
  for (const std::string& host : hosts)
    tree_.File(host, "same");
  // The second tree gets the same files in reverse, so an alias numbered in order of creation or
  // of the raw host listing could come out different.
  for (auto it = hosts.rbegin(); it != hosts.rend(); ++it)
    other.File(*it, "same");
  const auto other_dir = view_.DosPathOf(other.root());
  ASSERT_TRUE(other_dir);
  std::vector<std::string> names;
  DosSearchRecord record;
  // Written out by hand because Search always looks in this fixture's own tree.
  for (bool ok = view_.FindFirst(std::string(other_dir->view()) + "*.*", 0x37, record); ok;
       ok = view_.FindNext(record)) {
    names.emplace_back(record.name.view());
  }
  EXPECT_EQ(names, Names("*.*", 0x37));
}

TEST_F(DosViewSearch, PatternsMatchThePaddedForm) {
  for (const char* host :
       {"a.zip", "ab.zip", "abc.zip", "B.ZIP", "x.zi", "verylong", "verylong.zip", "readme"}) {
    tree_.File(host);
  }
  // X.ZI is left out: its extension is "ZI" and a space, and the pattern wants a P there.
  EXPECT_EQ(Names("*.zip", 0x20),
            (std::vector<std::string>{"A.ZIP", "AB.ZIP", "ABC.ZIP", "B.ZIP", "VERYLONG.ZIP"}));
  // "?" also matches the padding, so A.ZIP fits; ABC.ZIP does not, because the pattern has a space
  // in third place.
  EXPECT_EQ(Names("A?.ZIP", 0x20), (std::vector<std::string>{"A.ZIP", "AB.ZIP"}));
  // The pattern is cut to eight characters and has a blank extension, so VERYLONG.ZIP does not
  // match.
  EXPECT_EQ(Names("VERYLONGNAME", 0x20), (std::vector<std::string>{"VERYLONG"}));
  // Without a dot the extension of the pattern is blank, so a lone "*" finds only names without
  // one.
  EXPECT_EQ(Names("*", 0x20), (std::vector<std::string>{"README", "VERYLONG"}));
  EXPECT_EQ(Names("*.*", 0x20).size(), 8u);
  EXPECT_TRUE(Names("*.arj", 0x37).empty());
}

TEST_F(DosViewSearch, AttributesAndTheMask) {
  tree_.File("plain.zip");
  tree_.File(".hidden.zip");
  tree_.File("ro.zip");
  ASSERT_EQ(::chmod(tree_.Path("ro.zip").c_str(), 0444), 0);
  tree_.Dir("sub");
  tree_.Dir(".git");
  tree_.Fifo("pipe.zip");
  tree_.Socket("sock.zip");

  // A leading dot on the host makes an entry hidden, missing write permission makes it read-only,
  // and pipes and sockets show as system files. The bits add up: HIDDEN~1.ZIP is 0x20 + 0x02, and
  // GIT~1 is 0x10 + 0x02.
  const std::map<std::string, std::uint8_t> all = Attrs(0x37);
  EXPECT_EQ(all, (std::map<std::string, std::uint8_t>{{".", 0x10},
                                                      {"..", 0x10},
                                                      {"PLAIN.ZIP", 0x20},
                                                      {"HIDDEN~1.ZIP", 0x22},
                                                      {"RO.ZIP", 0x21},
                                                      {"SUB", 0x10},
                                                      {"GIT~1", 0x12},
                                                      {"PIPE.ZIP", 0x04},
                                                      {"SOCK.ZIP", 0x04}}));
  // Gives the names alone, sorted by the map and not in search order; the lists below are written
  // that way.
  const auto keys = [this](std::uint8_t mask) {
    std::vector<std::string> names;
    for (const auto& [name, attr] : Attrs(mask))
      names.push_back(name);
    return names;
  };
  // A zero mask still finds plain and read-only files. The read-only and archive bits in a mask
  // change nothing, while hidden, system and directory entries appear only when asked for.
  EXPECT_EQ(keys(0x00), (std::vector<std::string>{"PLAIN.ZIP", "RO.ZIP"}));
  EXPECT_EQ(keys(0x20), keys(0x00));
  EXPECT_EQ(keys(0x21), keys(0x00));
  EXPECT_EQ(keys(0x02), (std::vector<std::string>{"HIDDEN~1.ZIP", "PLAIN.ZIP", "RO.ZIP"}));
  // GIT~1 is missing because it is hidden as well as a directory, and the mask must allow both
  // bits.
  EXPECT_EQ(keys(0x10), (std::vector<std::string>{".", "..", "PLAIN.ZIP", "RO.ZIP", "SUB"}));
  EXPECT_EQ(keys(0x04), (std::vector<std::string>{"PIPE.ZIP", "PLAIN.ZIP", "RO.ZIP", "SOCK.ZIP"}));
  // A mask of the label bit alone finds labels and nothing else, so even PLAIN.ZIP stays out.
  EXPECT_TRUE(keys(0x08).empty()) << "no volume label on the host";
}

TEST_F(DosViewSearch, SpecialFilesAreNeverOpened) {
  tree_.Fifo("x.zip");
  tree_.Socket("s.zip");
  // Opening a pipe for reading normally waits for a writer. The time limit shows that the view
  // turned the pipe down without such a wait.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(view_.OpenRead(dir_ + "X.ZIP"), nullptr);
  EXPECT_EQ(view_.OpenAppend(dir_ + "X.ZIP"), nullptr);
  EXPECT_EQ(view_.OpenRead(dir_ + "S.ZIP"), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Through the table as well as by the one-stat path.
  EXPECT_EQ(Names("*.*", 0x04).size(), 2u);
  EXPECT_EQ(view_.OpenRead(dir_ + "X.ZIP"), nullptr);
}

TEST_F(DosViewSearch, LinksAreFollowedBrokenAndLoopingOnesLeftOut) {
  tree_.File("target.zip", "0123456789");
  tree_.Dir("realdir");
  tree_.Link("good.zip", "target.zip");
  tree_.Link("dirlink", "realdir");
  tree_.Link("broken.zip", "missing.zip");
  tree_.Link("loop1.zip", "loop2.zip");
  tree_.Link("loop2.zip", "loop1.zip");
  std::map<std::string, Found> found;
  for (const Found& f : Search("*.*", 0x37))
    found[f.name] = f;
  EXPECT_EQ(found.size(), 6u);  // ., .., TARGET.ZIP, REALDIR, GOOD.ZIP, DIRLINK
  // Presence is checked before found[...] is used, because operator[] would quietly add an empty
  // entry for a missing name.
  ASSERT_TRUE(found.count("GOOD.ZIP"));
  EXPECT_EQ(found["GOOD.ZIP"].size, 10u);
  EXPECT_EQ(found["GOOD.ZIP"].attr, 0x20);
  // Size and attributes are those of the target: a link to a directory shows as a directory and,
  // as the last check shows, can be searched like one.
  EXPECT_EQ(found["DIRLINK"].attr, 0x10);
  EXPECT_FALSE(found.count("BROKEN.ZIP"));
  EXPECT_FALSE(found.count("LOOP1.ZIP"));
  // A link left out of the listing must not open by name either.
  EXPECT_EQ(view_.OpenRead(dir_ + "BROKEN.ZIP"), nullptr);
  EXPECT_EQ(view_.OpenRead(dir_ + "LOOP1.ZIP"), nullptr);
  EXPECT_NE(view_.OpenRead(dir_ + "GOOD.ZIP"), nullptr);
  EXPECT_EQ(Names("*.*", 0x10, "DIRLINK\\"), (std::vector<std::string>{".", ".."}));
}

TEST_F(DosViewSearch, MissingDirectoriesSearchAsEmpty) {
  tree_.File("a.zip");
  DosSearchRecord record;
  EXPECT_FALSE(view_.FindFirst(dir_ + "NOSUCH\\*.*", 0x37, record));
  // FindNext after a failed FindFirst must simply report no more entries.
  EXPECT_FALSE(view_.FindNext(record));
  EXPECT_FALSE(view_.FindFirst(dir_ + "A.ZIP\\*.*", 0x37, record)) << "a file is no directory";
}

// Runs as another user and therefore makes its own view: one used before could still hold what was
// read with the test's own rights.
void ExpectUnreadableDirectoriesSearchEmpty(const std::string& dir) {
  HostDosView view;
  DosSearchRecord record;
  EXPECT_TRUE(view.FindFirst(dir + "*.*", 0x37, record)) << "the tree itself can be read";
  EXPECT_FALSE(view.FindFirst(dir + "LOCKED\\*.*", 0x37, record));
  EXPECT_EQ(view.OpenRead(dir + "LOCKED\\A.ZIP"), nullptr);
  // Without the right to list, only an exact host name can be found, by its stat.
  EXPECT_FALSE(view.FindFirst(dir + "XONLY\\*.*", 0x37, record));
  EXPECT_NE(view.OpenRead(dir + "XONLY\\EXACT.ZIP"), nullptr);
  // The host name is lower.zip, so LOWER.ZIP could be found only through the directory's table,
  // which this user cannot read.
  EXPECT_EQ(view.OpenRead(dir + "XONLY\\LOWER.ZIP"), nullptr);
}

TEST_F(DosViewSearch, UnreadableDirectoriesSearchAsEmpty) {
  tree_.Dir("locked");
  tree_.File("locked/a.zip");
  tree_.Dir("xonly");
  tree_.File("xonly/EXACT.ZIP");
  tree_.File("xonly/lower.zip");
  // The files have to exist before the modes change. Mode 0 allows neither listing nor entering;
  // 0111 allows entering without listing.
  ASSERT_EQ(::chmod(tree_.Path("locked").c_str(), 0), 0);
  ASSERT_EQ(::chmod(tree_.Path("xonly").c_str(), 0111), 0);
  // Lets the other user into the tree, so that the modes of the two subdirectories alone decide.
  // The switch of user is needed because root is not held back by permission bits.
  ASSERT_EQ(::chmod(tree_.root().c_str(), 0755), 0);
  quento::testing::AsUnprivilegedUser([&] { ExpectUnreadableDirectoriesSearchEmpty(dir_); });
}

// All three searches use one view, so a table kept from an earlier search must be noticed as out
// of date, after a removal as well as after an addition.
TEST_F(DosViewSearch, AFileAddedBetweenTwoSearchesShowsInTheSecond) {
  tree_.File("a.zip");
  EXPECT_EQ(Names("*.zip", 0x20), (std::vector<std::string>{"A.ZIP"}));
  tree_.File("b.zip");
  EXPECT_EQ(Names("*.zip", 0x20), (std::vector<std::string>{"A.ZIP", "B.ZIP"}));
  ASSERT_EQ(::unlink(tree_.Path("a.zip").c_str()), 0);
  EXPECT_EQ(Names("*.zip", 0x20), (std::vector<std::string>{"B.ZIP"}));
}

TEST_F(DosViewSearch, EveryChangeInQuickSuccessionShows) {
  // Changes faster than the file system's clock ticks: time stamps alone
  // would miss some of them.
  for (int i = 0; i < 40; ++i) {
    tree_.File("f" + std::to_string(i) + ".zip");
    // Round i has created i + 1 files, so a single stale listing shows up as a wrong count in the
    // round where it happens.
    ASSERT_EQ(Names("*.ZIP", 0x20).size(), static_cast<std::size_t>(i + 1)) << i;
    ASSERT_NE(view_.OpenRead(dir_ + "F" + std::to_string(i) + ".ZIP"), nullptr) << i;
  }
}

TEST_F(DosViewSearch, ASearchGoesOnAfterTheDirectoryWasReadAgain) {
  for (const char* host : {"a.zip", "c.zip", "e.zip"})
    tree_.File(host);
  DosSearchRecord first;
  ASSERT_TRUE(view_.FindFirst(dir_ + "*.ZIP", 0x20, first));
  EXPECT_EQ(first.name, "A.ZIP");
  tree_.File("b.zip");
  tree_.File("d.zip");
  ASSERT_EQ(::unlink(tree_.Path("c.zip").c_str()), 0);
  DosSearchRecord second;  // reads the directory again
  ASSERT_TRUE(view_.FindFirst(dir_ + "*.ZIP", 0x20, second));
  std::vector<std::string> rest;
  // The first search stopped at A.ZIP and goes on behind it in the directory as it is now: the new
  // B.ZIP and D.ZIP appear, and the removed C.ZIP does not.
  while (view_.FindNext(first))
    rest.emplace_back(first.name.view());
  EXPECT_EQ(rest, (std::vector<std::string>{"B.ZIP", "D.ZIP", "E.ZIP"}));
}

TEST_F(DosViewSearch, ASearchGoesOnWhenManyOtherDirectoriesWereReadMeanwhile) {
  for (const char* host : {"a.zip", "b.zip", "c.zip"})
    tree_.File(host);
  DosSearchRecord record;
  ASSERT_TRUE(view_.FindFirst(dir_ + "*.ZIP", 0x20, record));
  TempTree other;
  const auto other_dir = view_.DosPathOf(other.root());
  ASSERT_TRUE(other_dir);
  for (int i = 0; i < 50; ++i) {
    other.Dir("d" + std::to_string(i));
    DosSearchRecord elsewhere;
    // The new directories are empty, so the directory bit is needed: "." and ".." are all that
    // FindFirst can find there.
    ASSERT_TRUE(view_.FindFirst(std::string(other_dir->view()) + "D" + std::to_string(i) + "\\*.*",
                                0x10, elsewhere));
  }
  // Taken after the 50 other directories were read, so the difference counts only what continuing
  // the old search costs.
  const auto tables_before = view_.counters().tables_read;
  // The record still holds the result of FindFirst, which the loop would otherwise leave out.
  std::vector<std::string> names = {std::string(record.name.view())};
  while (view_.FindNext(record))
    names.emplace_back(record.name.view());
  EXPECT_EQ(names, (std::vector<std::string>{"A.ZIP", "B.ZIP", "C.ZIP"}));
  EXPECT_EQ(view_.counters().tables_read, tables_before + 1)
      << "the table was dropped and read again";
}

TEST_F(DosViewSearch, SizesAndTimes) {
  tree_.File("big.zip");
  // truncate sets the length without writing any data. 5 GiB is 5,368,709,120 bytes, more than 32
  // bits hold, and must show as the largest 32-bit value instead of wrapping round to 1 GiB.
  ASSERT_EQ(::truncate(tree_.Path("big.zip").c_str(), 5LL << 30), 0);
  tree_.File("old.zip");
  const struct timespec old_times[2] = {{86400 * 200, 0}, {86400 * 200, 0}};  // 1970
  ASSERT_EQ(::utimensat(AT_FDCWD, tree_.Path("old.zip").c_str(), old_times, 0), 0);
  tree_.File("far.zip");
  const struct timespec far_times[2] = {{7'258'118'400LL, 0}, {7'258'118'400LL, 0}};  // 2200
  ASSERT_EQ(::utimensat(AT_FDCWD, tree_.Path("far.zip").c_str(), far_times, 0), 0);
  tree_.File("now.zip");
  const std::time_t moment = 1'006'300'771;
  const struct timespec now_times[2] = {{moment, 0}, {moment, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, tree_.Path("now.zip").c_str(), now_times, 0), 0);
  tree_.Dir("sub");
  tree_.File("sub/x", "12345");

  std::map<std::string, Found> found;
  for (const Found& f : Search("*.*", 0x37))
    found[f.name] = f;
  EXPECT_EQ(found["BIG.ZIP"].size, 4'294'967'295u);
  // DOS dates begin in 1980, so an earlier time becomes the first one there is.
  EXPECT_EQ(found["OLD.ZIP"].time, DosDateTime::FromCalendar(1980, 1, 1, 0, 0, 0));
  // DOS dates end in 2107. Seconds are stored in steps of two, which makes 58 the last value of a
  // minute.
  EXPECT_EQ(found["FAR.ZIP"].time, DosDateTime::FromCalendar(2107, 12, 31, 23, 59, 58));
  struct tm local {};
  ASSERT_NE(::localtime_r(&moment, &local), nullptr);
  // DOS times are local times without a zone. The expected value is worked out with localtime_r,
  // so the test does not depend on the time zone it runs in.
  EXPECT_EQ(
      found["NOW.ZIP"].time,
      DosDateTime::FromCalendar(
          static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
          static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_hour),
          static_cast<unsigned>(local.tm_min), static_cast<unsigned>(local.tm_sec)));
  // Directories report size 0 whatever they hold; SUB has a file of five bytes in it.
  EXPECT_EQ(found["SUB"].size, 0u);
  EXPECT_EQ(found["."].size, 0u);
}

TEST_F(DosViewSearch, TheRootHasNoDotEntries) {
  DosSearchRecord record;
  ASSERT_TRUE(view_.FindFirst("C:\\*.*", 0x37, record));
  // The root is that of the host itself, so the test needs a /tmp there and can say nothing about
  // the other names.
  bool saw_tmp = false;
  do {
    EXPECT_NE(record.name, ".");
    EXPECT_NE(record.name, "..");
    saw_tmp = saw_tmp || record.name == "TMP";
  } while (view_.FindNext(record));
  EXPECT_TRUE(saw_tmp);
  EXPECT_TRUE(view_.FindFirst("\\*.*", 0x10, record)) << "the default drive's root";
}

TEST_F(DosViewSearch, OnlyDriveCIsReady) {
  DosSearchRecord record;
  EXPECT_FALSE(view_.FindFirst("A:\\*.*", 0x37, record));
  // No backslash follows the colon, so this asks for the current directory of D:, which fails like
  // the root of A:.
  EXPECT_FALSE(view_.FindFirst("d:*.*", 0x37, record));
  EXPECT_FALSE(view_.FindNext(record));
  // The same record can start a new search after failed ones, and the drive letter may be in lower
  // case.
  EXPECT_TRUE(view_.FindFirst("c:\\*.*", 0x37, record));
}

}  // namespace
}  // namespace quento
