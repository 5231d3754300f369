// The batch listing end to end: build/quento --list over temporary trees,
// its list file, its standard output, its stderr and its exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/pty_harness.h"
#include "tests/fakes/list_text.h"
#include "tests/fakes/zip_builder.h"

extern char** environ;

namespace quento::e2e {
namespace {

using namespace std::chrono_literals;

struct Ran {
  int exit = -1;
  std::string out, err;
};

std::string Upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class BatchE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // An 8.3 name, so that its DOS name is the host name upper-cased; open
    // to everyone, for the run as another user.
    char pattern[] = "/tmp/qbXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    dos_dir_ = Upper("C:\\TMP\\" + dir_.substr(5) + "\\");
  }
  void TearDown() override {
    std::system(("chmod -R u+rwx '" + dir_ + "'; rm -rf '" + dir_ + "'").c_str());
  }

  void Mkdir(const std::string& path) { ASSERT_EQ(mkdir((dir_ + "/" + path).c_str(), 0755), 0); }
  void Archive(const std::string& path, const std::string& member = "ONE.TXT") {
    ZipBuilder zip;
    zip.Member({.name = member, .method = 8, .compressed = 567, .uncompressed = 1234})
        .CentralDirectory();
    const auto bytes = zip.Bytes();
    std::ofstream(dir_ + "/" + path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }

  // Runs the program in dir_ with args; prefix goes before it (another user).
  Ran Run(const std::vector<std::string>& args, const std::vector<std::string>& prefix = {}) {
    std::vector<std::string> argv = prefix;
    argv.emplace_back(QUENTO_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv)
      raw.push_back(a.data());
    raw.push_back(nullptr);
    const std::string out = dir_ + "/.out", err = dir_ + "/.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    pid_t pid = -1;
    Ran ran;
    if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      ran.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    ran.out = ReadFile(out);
    ran.err = ReadFile(err);
    unlink(out.c_str());
    unlink(err.c_str());
    return ran;
  }

  // The "File #" lines of a list, in order.
  static std::vector<std::string> FileLines(const std::string& list) {
    std::vector<std::string> files;
    for (const std::string& line : SplitLines(list))
      if (line.rfind("File #", 0) == 0) files.push_back(line);
    return files;
  }
  static int Banners(const std::string& list) {
    int n = 0;
    for (const std::string& line : SplitLines(list))
      n += line.rfind("Processed ", 0) == 0;
    return n;
  }

  std::string dir_, dos_dir_;
};

TEST_F(BatchE2E, TwoDirectoriesInTheOrderGivenIntoOneListFile) {
  Mkdir("one");
  Mkdir("two");
  Archive("one/a.zip");
  Archive("two/b.zip");
  const Ran ran = Run({"--list", dir_ + "/two", "one", "--output", "all.lst"});
  EXPECT_EQ(ran.exit, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(ran.out, "");
  const std::string list = ReadFile(dir_ + "/all.lst");
  EXPECT_EQ(Banners(list), 2);
  EXPECT_EQ(FileLines(list), (std::vector<std::string>{"File #1 : " + dos_dir_ + "TWO\\B.ZIP",
                                                       "File #1 : " + dos_dir_ + "ONE\\A.ZIP"}));
}

// root: b.zip, Zed/z.zip, alpha/a.zip, alpha/deep/d.zip, alpha/deep/up ->
// root (a loop), link -> alpha, .hidden/h.zip, empty/, locked/l.zip (mode 0).
class BatchTreeE2E : public BatchE2E {
 protected:
  void SetUp() override {
    BatchE2E::SetUp();
    Mkdir("root");
    for (const char* d :
         {"root/Zed", "root/alpha", "root/alpha/deep", "root/.hidden", "root/empty", "root/locked"})
      Mkdir(d);
    for (const char* a : {"root/b.zip", "root/Zed/z.zip", "root/alpha/a.zip",
                          "root/alpha/deep/d.zip", "root/.hidden/h.zip", "root/locked/l.zip"})
      Archive(a);
    ASSERT_EQ(symlink("../..", (dir_ + "/root/alpha/deep/up").c_str()), 0);
    ASSERT_EQ(symlink("alpha", (dir_ + "/root/link").c_str()), 0);
    ASSERT_EQ(chmod((dir_ + "/root/locked").c_str(), 0), 0);
  }
  // Root reads every directory whatever its mode: then the run is made as
  // nobody, for whom the locked directory stays locked.
  static std::vector<std::string> AsSomeoneWhoCannotRead() {
    if (geteuid() != 0) return {};
    return {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
};

TEST_F(BatchTreeE2E, EachDirectoryOnceDepthFirstInSearchOrder) {
  if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "running as root without setpriv: no directory is unreadable";
  }
  const Ran ran = Run({"--list", "root", "-r", "--output", "-"}, AsSomeoneWhoCannotRead());
  EXPECT_EQ(ran.exit, 1);
  EXPECT_EQ(ran.err, "quento: cannot read root/locked: Permission denied\n");
  const std::string root = dos_dir_ + "ROOT\\";
  EXPECT_EQ(FileLines(ran.out), (std::vector<std::string>{
                                    "File #1 : " + root + "B.ZIP",
                                    "File #1 : " + root + "ALPHA\\A.ZIP",
                                    "File #1 : " + root + "ALPHA\\DEEP\\D.ZIP",
                                    "File #1 : " + root + "ZED\\Z.ZIP",
                                }));
  EXPECT_EQ(Banners(ran.out), 4) << "one banner per directory with archives";

  // The directory below is named as the user would type it.
  const Ran slash =
      Run({"--list", "-r", dir_ + "/root/", "--output", "-"}, AsSomeoneWhoCannotRead());
  EXPECT_EQ(slash.err, "quento: cannot read " + dir_ + "/root/locked: Permission denied\n");
}

TEST_F(BatchTreeE2E, WithoutRecursionOnlyTheDirectoryNamed) {
  const Ran ran = Run({"--list", "root/alpha", "--output", "-"});
  EXPECT_EQ(ran.exit, 0) << ran.err;
  EXPECT_EQ(FileLines(ran.out),
            (std::vector<std::string>{"File #1 : " + dos_dir_ + "ROOT\\ALPHA\\A.ZIP"}));
}

TEST_F(BatchTreeE2E, AnUnreadableDirectoryNamedIsReportedAndTheOthersListed) {
  const Ran missing = Run({"--list", "nowhere", "root/Zed", "--output", "-"});
  EXPECT_EQ(missing.exit, 1);
  EXPECT_EQ(missing.err, "quento: cannot read nowhere: No such file or directory\n");
  EXPECT_EQ(FileLines(missing.out).size(), 1u);
  const Ran file = Run({"--list", "root/b.zip", "--output", "-"});
  EXPECT_EQ(file.exit, 1);
  EXPECT_EQ(file.err, "quento: cannot read root/b.zip: Not a directory\n");
}

TEST_F(BatchTreeE2E, ADirectoryWithoutArchivesPassesSilentlyUnlessTheWholeTreeHasNone) {
  const Ran tree = Run({"--list", "-r", "root/empty", "root/Zed", "--output", "-"});
  EXPECT_EQ(tree.exit, 0);
  EXPECT_EQ(tree.err, "No Zip files found in " + dos_dir_ + "ROOT\\EMPTY\\\n");
  EXPECT_EQ(FileLines(tree.out).size(), 1u);
}

TEST_F(BatchTreeE2E, StandardOutputGetsTheBytesOfTheFile) {
  const Ran to_file = Run({"--list", "-r", "root", "--output", "tree.lst"});
  const Ran to_stdout = Run({"--list", "-r", "root", "--output", "-"});
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(to_file.err, to_stdout.err);
  // The banners carry the time of their run: the rest is byte for byte.
  const std::regex stamp("ZIP files on [^\r]*");
  const std::string file = ReadFile(dir_ + "/tree.lst");
  ASSERT_GT(file.size(), 1000u);
  EXPECT_EQ(std::regex_replace(to_stdout.out, stamp, "ZIP files on T"),
            std::regex_replace(file, stamp, "ZIP files on T"));
}

// Directories of 8-character names down to where the DOS path of the
// directory is length characters long (ending in '\').
std::string DeepDirectory(const std::string& host_base, std::string dos, std::size_t length) {
  std::string host = host_base;
  while (dos.size() < length) {
    const std::size_t room = length - dos.size() - 1;  // less the '\'
    // Never leave less than 1 character for the last component.
    const std::size_t take = room > 8 && room - 8 < 2 ? room - 2 : std::min<std::size_t>(room, 8);
    const std::string name(take, 'D');
    host += "/" + name;
    dos += name + "\\";
    mkdir(host.c_str(), 0755);
  }
  return host;
}

TEST_F(BatchE2E, APathNearOrBeyond255CharactersIsNeverCutIntoAnotherName) {
  // A.ZIP makes an archive path of 250 characters: its "File #" line would
  // be 260 and shows the path by its tail; ABCDEFGH.ZIP makes 257: it
  // cannot be named, and is reported with its whole path.
  const std::string host = DeepDirectory(dir_, dos_dir_, 245);
  Archive(host.substr(dir_.size() + 1) + "/a.zip");
  Archive(host.substr(dir_.size() + 1) + "/abcdefgh.zip");
  Archive(host.substr(dir_.size() + 1) + "/abcdefgh");  // what a cut path would open
  std::string dos = dos_dir_;
  for (const std::string& part : {host.substr(dir_.size() + 1)})
    for (char c : part)
      dos += c == '/' ? '\\' : c;
  dos += '\\';
  ASSERT_EQ(dos.size(), 245u);

  const Ran ran = Run({"--list", host, "--output", "-"});
  EXPECT_EQ(ran.exit, 1) << ran.err;  // an archive that cannot be opened
  EXPECT_EQ(ran.err, "Error opening " + dos + "ABCDEFGH.ZIP\n");
  const auto lines = SplitLines(ran.out);
  std::vector<std::string> files;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 255u);
    if (lines[i].rfind("File #", 0) == 0) {
      files.push_back(lines[i]);
      EXPECT_GT(lines[i].size(), 240u) << lines[i];
      EXPECT_EQ(lines[i].substr(0, 13), lines[i].substr(0, 10) + "...") << lines[i];
    }
  }
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(files[0].ends_with("DDD\\A.ZIP")) << files[0];
  EXPECT_TRUE(files[1].ends_with("DDD\\ABCDEFGH.ZIP")) << files[1];
  // A.ZIP is listed; ABCDEFGH.ZIP gets the empty block of an archive that
  // cannot be opened.
  const std::string& list = ran.out;
  EXPECT_NE(list.find("ONE.TXT          1234      567  46% Deflated"), std::string::npos);
  EXPECT_NE(list.find("Files stored in zip : 1"), std::string::npos);
  EXPECT_NE(list.find("Files stored in zip : 0"), std::string::npos);
}

// What a walk leaves unlisted is said on stderr, one line per archive, and
// the run exits 1; the list file keeps what was listed.
TEST_F(BatchE2E, AnArchiveListedShortIsSaidAndTheRunExits1) {
  ZipBuilder zip;
  zip.Member({.name = "A.TXT", .compressed = 3, .uncompressed = 3})
      .Member({.name = "B.TXT", .compressed = 9, .uncompressed = 9})
      .Fill(25, 'g')  // bytes that no size accounts for
      .Member({.name = "C.TXT"})
      .Member({.name = "D.TXT"});
  const auto directory = static_cast<std::uint32_t>(zip.Size());
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"})
    zip.Central({.name = name});
  zip.End(4, static_cast<std::uint32_t>(zip.Size()) - directory, directory);
  const auto bytes = zip.Bytes();
  std::ofstream(dir_ + "/gap.zip", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  Archive("good.zip");
  const Ran ran = Run({"--list", dir_, "--output", "-"});
  EXPECT_EQ(ran.exit, 1);
  EXPECT_EQ(ran.err,
            "quento: " + dir_ + "/gap.zip: listed 2 of 4 members: no record at offset 82\n");
  const std::string& list = ran.out;
  EXPECT_NE(list.find("A.TXT               3        3 100% Stored"), std::string::npos);
  EXPECT_NE(list.find("B.TXT               9        9 100% Stored"), std::string::npos);
  EXPECT_NE(list.find("Files stored in zip : 2\r\n"), std::string::npos);
  EXPECT_NE(list.find("ONE.TXT          1234      567  46% Deflated"), std::string::npos);
}

// The walk and the central directory share one opening: with a descriptor
// to spare for the archive and none more, a streamed archive lists whole;
// with none, it cannot be opened, which is said, and the run exits 1.
TEST_F(BatchE2E, WithFewFileDescriptorsAnArchiveListsWholeOrIsSaid) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' checks open descriptors of their own";
#endif
  Mkdir("s");
  std::ofstream(dir_ + "/make.py") << R"(import zipfile
class Stream:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): self.f.flush()
with open('s/s.zip', 'wb') as f:
    with zipfile.ZipFile(Stream(f), 'w', zipfile.ZIP_STORED) as z:
        for i in range(5):
            z.writestr('F%d.TXT' % i, b'x' * 100)
)";
  ASSERT_EQ(std::system(("cd '" + dir_ + "' && python3 make.py").c_str()), 0);
  // The view keeps a directory's listing once the directory has been quiet
  // for 20 ms; one changed just now would be read again at each search, and
  // with no descriptor to spare it could not be.
  usleep(100000);
  // Descriptors 0, 1 and 2, the list file, and the archive; 3 and 4 are
  // closed first, in case the test runner left them open.
  const auto limited = [](const char* files) {
    return std::vector<std::string>{
        "/bin/sh", "-c",
        std::string("exec 3>&- 4>&- /usr/bin/prlimit --nofile=") + files + " \"$0\" \"$@\""};
  };
  const Ran five = Run({"--list", "s", "--output", "five.lst"}, limited("5"));
  EXPECT_EQ(five.exit, 0) << five.err;
  const std::string list = ReadFile(dir_ + "/five.lst");
  EXPECT_NE(list.find("Files stored in zip : 5\r\n"), std::string::npos) << list;
  EXPECT_NE(list.find("F4.TXT            100      100 100% Stored"), std::string::npos);
  const Ran four = Run({"--list", "s", "--output", "four.lst"}, limited("4"));
  EXPECT_EQ(four.exit, 1);
  EXPECT_EQ(four.err, "Error opening " + dos_dir_ + "S\\S.ZIP\n");
}

// An archive with something in front (a self-extractor) is never the list
// file: nothing is appended to it.
TEST_F(BatchE2E, ASelfExtractorNamedAsTheListFileGetsNothing) {
  Archive("a.zip");
  ASSERT_EQ(std::system(("cd '" + dir_ +
                         "' && printf '#!/bin/sh\\nexit 0\\n' > sfx.zip && cat a.zip >> sfx.zip")
                            .c_str()),
            0);
  const std::string before = ReadFile(dir_ + "/sfx.zip");
  const Ran ran = Run({"--list", dir_, "--output", dir_ + "/sfx.zip"});
  EXPECT_EQ(ran.exit, 1);
  EXPECT_EQ(ran.err, "Error writing " + dir_ + "/sfx.zip\n");
  EXPECT_EQ(ReadFile(dir_ + "/sfx.zip"), before);
}

TEST_F(BatchE2E, AWrongCommandLineIsAOneLineUsageErrorWithExit2) {
  const std::vector<std::vector<std::string>> bad = {
      {"--list"},
      {"--list", "."},  // placeholder replaced below
      {"--list", ".", "--output", ""},
      {"--list", ".", "--frobnicate"},
      {"--list", ".", "--output"},
      {"--output", "x.lst"},
      {"--list", ".", "--\x1B[2J\x07"},
  };
  for (std::size_t i = 0; i < bad.size(); ++i) {
    if (i == 1) continue;
    const Ran ran = Run(bad[i]);
    EXPECT_EQ(ran.exit, 2) << i;
    EXPECT_EQ(ran.out, "") << i;
    ASSERT_FALSE(ran.err.empty()) << i;
    EXPECT_EQ(ran.err.rfind("quento: ", 0), 0u) << ran.err;
    EXPECT_EQ(ran.err.find('\n'), ran.err.size() - 1) << ran.err;
    for (char c : ran.err.substr(0, ran.err.size() - 1))
      EXPECT_GE(static_cast<unsigned char>(c), 0x20) << i << ": " << ran.err;
  }
  struct stat st {};
  EXPECT_NE(stat((dir_ + "/QUENTO.LST").c_str(), &st), 0) << "no list file for a wrong line";
}

TEST_F(BatchTreeE2E, OnATerminalOneProgressLineAndASummary) {
  std::string error;
  auto s = PtySession::Start(
      {"/bin/sh", "-c",
       "cd '" + dir_ + "' && exec " QUENTO_BINARY " --list -r root --output tree.lst"},
      PtyOptions{}, error);
  ASSERT_TRUE(s) << error;
  const auto exit = s->WaitForExit(10s);
  ASSERT_TRUE(exit);
  s->Pump(100);
  const std::string screen = s->ScreenText();
  // Root reads the locked directory too; empty/ counts as a directory done.
  const std::string summary = geteuid() == 0 ? "Listed 6 directories, 5 archives, 5 members, "
                                             : "Listed 5 directories, 4 archives, 4 members, ";
  EXPECT_NE(screen.find(summary), std::string::npos) << screen;
  // Progress lines are taken back in place: nothing else stays on screen
  // but the summary (and, as root, no error).
  EXPECT_EQ(screen.find("directories, 0 archives"), std::string::npos) << screen;
}

}  // namespace
}  // namespace quento::e2e
