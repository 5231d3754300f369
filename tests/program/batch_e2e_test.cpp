// The batch listing end to end: build/quento --list over temporary trees,
// its list file, its standard output, its stderr and its exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_in_tree.h"
#include "tests/e2e/pty_harness.h"
#include "tests/fakes/banner_text.h"
#include "tests/fakes/descriptor_budget.h"
#include "tests/fakes/list_text.h"
#include "tests/fakes/temp_tree.h"
#include "tests/fakes/wait_for.h"
#include "tests/fakes/zip_builder.h"

extern char** environ;

namespace quento::e2e {
namespace {

using namespace std::chrono_literals;

struct Ran {
  int exit = -1;
  std::string out, err;
};

class BatchE2E : public ::testing::Test {
 protected:
  // Open to everyone, for the run as another user.
  void SetUp() override { ASSERT_EQ(chmod(dir_.c_str(), 0755), 0); }

  void Archive(const std::string& path, const std::string& member = "ONE.TXT") {
    ZipBuilder zip;
    zip.Member({.name = member, .method = 8, .compressed = 567, .uncompressed = 1234})
        .CentralDirectory();
    ASSERT_TRUE(zip.WriteFile(tree_.Path(path))) << path;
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
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // nothing the test runner left open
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

  TempTree tree_;
  const std::string dir_ = tree_.root(), dos_dir_ = DosPathOfTree(tree_);
};

TEST_F(BatchE2E, TwoDirectoriesInTheOrderGivenIntoOneListFile) {
  tree_.Dir("one");
  tree_.Dir("two");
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
    tree_.Dir("root");
    for (const char* d :
         {"root/Zed", "root/alpha", "root/alpha/deep", "root/.hidden", "root/empty", "root/locked"})
      tree_.Dir(d);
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
  ASSERT_TRUE(zip.WriteFile(dir_ + "/gap.zip"));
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
  tree_.Dir("s");
  std::ofstream(dir_ + "/make.py") << R"(import zipfile
class Stream:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): self.f.flush()
with open('s/s.zip', 'wb') as f:
    with zipfile.ZipFile(Stream(f), 'w', zipfile.ZIP_STORED) as z:
        for i in range(5):
            z.writestr(zipfile.ZipInfo('F%d.TXT' % i, date_time=(2024, 5, 6, 7, 8, 10)), b'x' * 100)
)";
  ASSERT_EQ(std::system(("cd '" + dir_ + "' && /usr/bin/python3 make.py").c_str()), 0);
  // The view keeps a directory's listing once the directory has been quiet
  // for 20 ms (its change time behind the clock); one changed just now would
  // be read again at each search, and with no descriptor to spare it could
  // not be.
  ASSERT_TRUE(WaitFor(
      [&] {
        struct stat st {};
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return stat((dir_ + "/s").c_str(), &st) == 0 &&
               (now.tv_sec - st.st_ctim.tv_sec) * 1'000'000'000LL + now.tv_nsec -
                       st.st_ctim.tv_nsec >
                   100'000'000LL;
      },
      10s));
  // Descriptors 0, 1 and 2 and whatever every process starts with here,
  // then the list file and the archive.
  const auto limited = [](int spare) {
    return std::vector<std::string>{
        "/usr/bin/prlimit", "--nofile=" + std::to_string(DescriptorLimitWithSpare(spare)), "--"};
  };
  const Ran five = Run({"--list", "s", "--output", "five.lst"}, limited(2));
  EXPECT_EQ(five.exit, 0) << five.err;
  const std::string list = ReadFile(dir_ + "/five.lst");
  EXPECT_NE(list.find("Files stored in zip : 5\r\n"), std::string::npos) << list;
  EXPECT_NE(list.find("F4.TXT            100      100 100% Stored"), std::string::npos);
  // With one descriptor less, the list file (opened for writing, then again
  // for reading and appending once it is known to be a regular file) cannot
  // be opened: that is said, and nothing is listed as zeros.
  const Ran four = Run({"--list", "s", "--output", "four.lst"}, limited(1));
  EXPECT_EQ(four.exit, 1);
  EXPECT_EQ(four.err, "Error writing four.lst: Too many open files\n");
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
  EXPECT_EQ(ran.err, "Error writing " + dir_ + "/sfx.zip: it is a ZIP archive\n");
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

// The list of a directory with one archive of `members` stored members.
class BatchOutputE2E : public BatchE2E {
 protected:
  void BigArchive(const std::string& path, int members) {
    ZipBuilder zip;
    for (int i = 0; i < members; ++i)
      zip.Member({.name = "F" + std::to_string(1000000 + i) + ".TXT"});
    zip.CentralDirectory();
    ASSERT_TRUE(zip.WriteFile(dir_ + "/" + path)) << path;
  }
  // Runs a shell command in dir_; its exit code.
  int Shell(const std::string& command) {
    return std::system(("cd '" + dir_ + "' && " + command).c_str());
  }
  // Starts the batch listing of d in dir_ into output, without waiting.
  [[nodiscard]] pid_t StartListing(const char* output) const {
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      execl(QUENTO_BINARY, QUENTO_BINARY, "--list", "d", "--output", output,
            static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  // The test of the ending signals' last write, for one signal (see
  // SigtermWritesTheLinesHeldBack).
  void ExpectTheLinesHeldBackWrittenOn(int signal) {
    SCOPED_TRACE(signal);
    if (FileSize(dir_ + "/d/big.zip") < 0) {
      tree_.Dir("d");
      BigArchive("d/big.zip", 50000);
    }
    const Ran whole = Run({"--list", "d", "--output", "whole.lst"});
    ASSERT_EQ(whole.exit, 0);
    const std::string expected = NoStamps(ReadFile(dir_ + "/whole.lst"));
    const std::string path = dir_ + "/cut.lst";
    bool held_back_written = false;
    for (int attempt = 1; attempt <= 40 && !held_back_written; ++attempt) {
      std::remove(path.c_str());
      const pid_t pid = StartListing("cut.lst");
      // Stopped once its file has grown past a point a little further on at
      // each attempt (its first write is 64 KiB), and a few looks more: the
      // growth is seen just behind a write, when few lines or none are held
      // back yet, the more so on a loaded machine.
      struct stat st {};
      const auto give_up = std::chrono::steady_clock::now() + 20s;
      while ((stat(path.c_str(), &st) != 0 || st.st_size < 70000 + 30000 * (attempt - 1)) &&
             std::chrono::steady_clock::now() < give_up) {
      }
      for (int look = 0; look < 500 * (attempt % 5); ++look)
        (void)stat(path.c_str(), &st);
      kill(pid, SIGSTOP);
      int stopped = 0;  // stopped indeed: nothing more reaches the file until it goes on
      ASSERT_EQ(waitpid(pid, &stopped, WUNTRACED), pid);
      if (WIFEXITED(stopped) && WEXITSTATUS(stopped) == 0) continue;  // done before the stop
      ASSERT_TRUE(WIFSTOPPED(stopped)) << stopped;
      ASSERT_EQ(stat(path.c_str(), &st), 0);
      const auto stopped_at = static_cast<std::size_t>(st.st_size);
      kill(pid, signal);
      kill(pid, SIGCONT);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      if (!WIFSIGNALED(status)) continue;  // done before the stop
      EXPECT_EQ(WTERMSIG(status), signal);
      const std::string cut = NoStamps(ReadFile(path));
      EXPECT_TRUE(cut.ends_with("\r\n"));
      EXPECT_EQ(expected.substr(0, cut.size()), cut);
      if (cut.size() == expected.size()) continue;  // stopped behind its last line: whole
      held_back_written = ReadFile(path).size() > stopped_at;
    }
    EXPECT_TRUE(held_back_written) << "no run ended by the signal with lines held back";
  }
  static std::string NoStamps(const std::string& list) {
    return std::regex_replace(list, std::regex("ZIP files on [^\r]*"), "ZIP files on T");
  }
};

// Every output the user names is written to as it is.
TEST_F(BatchOutputE2E, DevNullAFifoStandardOutputAndATerminalAreWrittenTo) {
  tree_.Dir("d");
  tree_.Dir("e");
  Archive("d/a.zip");
  Archive("e/a.zip");
  const Ran to_file = Run({"--list", "d", "e", "--output", "file.lst"});
  ASSERT_EQ(to_file.exit, 0) << to_file.err;
  const std::string expected = NoStamps(ReadFile(dir_ + "/file.lst"));

  const Ran null = Run({"--list", "d", "e", "--output", "/dev/null"});
  EXPECT_EQ(null.exit, 0) << null.err;
  EXPECT_EQ(null.err, "");

  // Standard output here is a regular file, so the list file's checks apply.
  const Ran out = Run({"--list", "d", "e", "--output", "/dev/stdout"});
  EXPECT_EQ(out.exit, 0) << out.err;
  EXPECT_EQ(NoStamps(out.out), expected);

  // Through a pipe, by name and as "-".
  for (const char* name : {"/dev/stdout", "-"}) {
    EXPECT_EQ(
        Shell(std::string(QUENTO_BINARY) + " --list d e --output " + name + " | cat > piped.lst"),
        0);
    EXPECT_EQ(NoStamps(ReadFile(dir_ + "/piped.lst")), expected) << name;
  }

  // A FIFO: the reader sees one stream over both runs, and nothing else reads.
  ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  std::string read;
  std::thread reader([&] { read = ReadFile(dir_ + "/fifo"); });
  const Ran fifo = Run({"--list", "d", "e", "--output", "fifo"});
  reader.join();
  EXPECT_EQ(fifo.exit, 0) << fifo.err;
  EXPECT_EQ(NoStamps(read), expected);

  // A terminal: the list shows on it.
  std::string error;
  auto s = PtySession::Start(
      {"/bin/sh", "-c", "cd '" + dir_ + "' && exec " QUENTO_BINARY " --list d --output /dev/tty"},
      PtyOptions{}, error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->WaitForExit(10s), 0);
  s->Pump(100);
  EXPECT_NE(s->ScreenText().find("ONE.TXT          1234      567  46% Deflated"), std::string::npos)
      << s->ScreenText();
}

// The list file is never listed as one of the archives: not by its own
// name in a directory listed, nor through a second link or a symbolic one.
TEST_F(BatchOutputE2E, AListFileAmongTheArchivesIsPassedOver) {
  tree_.Dir("d");
  tree_.Dir("other");
  Archive("d/a.zip");
  for (int run = 0; run < 2; ++run) {
    const Ran ran = Run({"--list", "d", "--output", "d/list.zip"});
    EXPECT_EQ(ran.exit, 0) << ran.err;
    EXPECT_EQ(ran.err, "") << "never 'isn't an zip file!'";
  }
  const std::string list = ReadFile(dir_ + "/d/list.zip");
  EXPECT_EQ(FileLines(list), (std::vector<std::string>{"File #1 : " + dos_dir_ + "D\\A.ZIP",
                                                       "File #1 : " + dos_dir_ + "D\\A.ZIP"}));
  EXPECT_EQ(list.find("Processed 2 "), std::string::npos);

  ASSERT_EQ(link((dir_ + "/d/list.zip").c_str(), (dir_ + "/other/link.zip").c_str()), 0);
  const Ran linked = Run({"--list", "other", "d", "--output", "d/list.zip"});
  EXPECT_EQ(linked.exit, 0) << linked.err;
  EXPECT_EQ(linked.err, "No Zip files found in " + dos_dir_ + "OTHER\\\n");

  // A symbolic link to it, in another directory, with one link to the file.
  ASSERT_EQ(unlink((dir_ + "/other/link.zip").c_str()), 0);
  tree_.Dir("third");
  ASSERT_EQ(symlink("../d/list.zip", (dir_ + "/third/sym.zip").c_str()), 0);
  const Ran through = Run({"--list", "third", "--output", "d/list.zip"});
  EXPECT_EQ(through.exit, 0) << through.err;
  EXPECT_EQ(through.err, "No Zip files found in " + dos_dir_ + "THIRD\\\n");
}

// Runs that share a list file take turns: each directory run's block is
// whole and in order, however long (here several writes of 64 KiB each).
TEST_F(BatchOutputE2E, TwoRunsOnOneListFileNeverInterleave) {
  for (const char* d : {"a1", "a2", "a3", "a4", "a5", "b1", "b2", "b3", "b4", "b5"}) {
    tree_.Dir(d);
    BigArchive(std::string(d) + "/" + std::string(1, d[0]) + ".zip", 3000);
  }
  const std::string runs = "(" + std::string(QUENTO_BINARY) +
                           " --list a1 a2 a3 a4 a5 --output shared.lst & " + QUENTO_BINARY +
                           " --list b1 b2 b3 b4 b5 --output shared.lst & wait)";
  ASSERT_EQ(Shell(runs), 0);
  const auto lines = SplitLines(ReadFile(dir_ + "/shared.lst"));
  int banners = 0;
  char run = 0;
  std::size_t members = 0;
  for (const std::string& line : lines) {
    if (line.rfind("Processed ", 0) == 0) {
      ++banners;
      run = 0;
    } else if (line.rfind("File #1 : ", 0) == 0) {
      run = line[line.size() - 5];  // A.ZIP or B.ZIP
    } else if (line.rfind("F1", 0) == 0) {
      ASSERT_NE(run, 0) << "a member line outside its block";
      ++members;
    } else if (line.rfind("Files stored in zip : ", 0) == 0) {
      EXPECT_EQ(line, "Files stored in zip : 3000");
    }
  }
  EXPECT_EQ(banners, 10);
  EXPECT_EQ(members, 10u * 3000);
  // Each block is one run's: its member lines follow its own heading only.
  const std::string text = ReadFile(dir_ + "/shared.lst");
  std::size_t at = 0;
  while ((at = text.find("File #1 : ", at)) != std::string::npos) {
    const std::size_t end = text.find("Size Uncompressed", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(text.substr(at, end - at).find("Processed "), std::string::npos);
    at = end;
  }
}

// A list file that does not end a line gets its line end before the banner.
TEST_F(BatchOutputE2E, AListFileWithoutAFinalLineEndGetsOneFirst) {
  tree_.Dir("d");
  Archive("d/a.zip");
  std::ofstream(dir_ + "/cut.lst", std::ios::binary) << "a line cut short";
  const Ran ran = Run({"--list", "d", "--output", "cut.lst"});
  EXPECT_EQ(ran.exit, 0) << ran.err;
  const std::string list = ReadFile(dir_ + "/cut.lst");
  EXPECT_EQ(list.rfind("a line cut short\r\n\xC4\xC4", 0), 0u) << list.substr(0, 40);
}

// --sync writes every line as it is made; the list is byte for byte the same.
TEST_F(BatchOutputE2E, SyncGivesTheSameList) {
  tree_.Dir("d");
  BigArchive("d/big.zip", 5000);
  Archive("d/small.zip");
  const Ran buffered = Run({"--list", "d", "--output", "buffered.lst"});
  const Ran sync = Run({"--list", "d", "--sync", "--output", "sync.lst"});
  EXPECT_EQ(buffered.exit, 0);
  EXPECT_EQ(sync.exit, 0);
  EXPECT_EQ(NoStamps(ReadFile(dir_ + "/sync.lst")), NoStamps(ReadFile(dir_ + "/buffered.lst")));
  EXPECT_GT(ReadFile(dir_ + "/sync.lst").size(), 5000u * 60);
}

// At the file-size limit (SIGXFSZ ignored, as the program is started here)
// a write of held-back lines that comes back short is taken back: the list
// file ends after a whole line, the run says so and ends with exit 1.
TEST_F(BatchOutputE2E, AWriteCutShortByTheFileSizeLimitIsTakenBack) {
  tree_.Dir("d");
  BigArchive("d/big.zip", 5000);
  std::ofstream(dir_ + "/L.LST", std::ios::binary) << "earlier\r\n";
  const auto old = std::signal(SIGXFSZ, SIG_IGN);
  const Ran ran =
      Run({"--list", "d", "--output", "L.LST"}, {"/usr/bin/prlimit", "--fsize=100000", "--"});
  std::signal(SIGXFSZ, old);
  EXPECT_EQ(ran.exit, 1);
  EXPECT_EQ(ran.err, "Error writing L.LST: File too large\n");
  const std::string list = ReadFile(dir_ + "/L.LST");
  EXPECT_TRUE(list.starts_with("earlier\r\n\xC4"));
  EXPECT_TRUE(list.ends_with("\r\n"));
  EXPECT_LT(list.size(), 100000u);
  EXPECT_GT(list.size(), 60000u) << "the first 64 KiB went";
}

// SIGTERM while lines are held back: they reach the file whole before the
// program ends by the signal. The run is stopped at some point of its work
// after its first writes, then ended; the list is then a prefix of the
// whole one, ending after a line, and holds what was held back then. A stop
// that falls right behind a write (nothing held back) or after the run's
// end proves nothing: the run is then made again, a little later.
TEST_F(BatchOutputE2E, SigtermWritesTheLinesHeldBack) {
  ExpectTheLinesHeldBackWrittenOn(SIGTERM);
}

// SIGINT and SIGHUP, as SIGTERM.
TEST_F(BatchOutputE2E, SigintAndSighupWriteTheLinesHeldBack) {
  ExpectTheLinesHeldBackWrittenOn(SIGINT);
  ExpectTheLinesHeldBackWrittenOn(SIGHUP);
}

// SIGTERM while a write waits for a slow reader of a FIFO: the write goes
// on, whole, and the program ends when it is over.
TEST_F(BatchOutputE2E, SigtermDuringAWriteToASlowReaderEndsItAfterTheWrite) {
  tree_.Dir("d");
  BigArchive("d/big.zip", 20000);
  ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  const pid_t pid = StartListing("fifo");
  const int fd = open((dir_ + "/fifo").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // The pipe full: a write waits. Then the signal, taken while it waits.
  ASSERT_TRUE(WaitFor([&] { return WaitsInAPipeWrite(pid); }, 20s));
  kill(pid, SIGTERM);
  ASSERT_TRUE(WaitFor([&] { return !SignalPending(pid, SIGTERM); }, 20s));
  std::string read;
  std::array<char, 65536> buffer{};
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
    read.append(buffer.data(), static_cast<std::size_t>(n));
  close(fd);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(read.ends_with("\r\n"));
  EXPECT_GT(read.size(), 65536u);
  EXPECT_LT(read.size(), 20000u * 60) << "ended before the whole list";
}

// An end-of-file mark (0x1A) in the list file's last 128 bytes: the file is
// cut at the first one, and the run's lines follow what came before it.
// One further from the end is text like any other.
TEST_F(BatchOutputE2E, AnEndOfFileMarkNearTheEndIsCutAtItsFirst) {
  tree_.Dir("d");
  Archive("d/a.zip");
  ASSERT_EQ(Run({"--list", "d", "--output", "fresh.lst"}).exit, 0);
  const std::string fresh = NoStamps(ReadFile(dir_ + "/fresh.lst"));
  const std::string kept = "earlier\r\n" + std::string(100, 'x') + "\r\n";
  std::ofstream(dir_ + "/mark.lst", std::ios::binary) << kept +
                                                             "\x1A\x1A"
                                                             "after\r\n\x1A";
  const std::string far = "\x1A" + std::string(200, 'y') + "\r\n";
  std::ofstream(dir_ + "/far.lst", std::ios::binary) << far;
  for (const char* list : {"mark.lst", "far.lst"}) {
    const Ran ran = Run({"--list", "d", "--output", list});
    EXPECT_EQ(ran.exit, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
  }
  EXPECT_EQ(NoStamps(ReadFile(dir_ + "/mark.lst")), kept + fresh);
  EXPECT_EQ(NoStamps(ReadFile(dir_ + "/far.lst")), far + fresh);
}

// Two real runs on one list file: the second, started while the first holds
// the file (stopped after its first write), says on its terminal that it
// waits, and its block follows the first run's whole one.
TEST_F(BatchOutputE2E, ARunThatWaitsForTheListFileSaysSoAndWritesAfterTheOther) {
  tree_.Dir("d");
  BigArchive("d/big.zip", 50000);
  tree_.Dir("e");
  Archive("e/a.zip");
  // The first run stopped after its first write, its block not yet whole:
  // it holds the list file. A stop that came after the end of its block
  // (a slow test, a fast run) proves nothing: the run is made again.
  pid_t first = -1;
  for (int attempt = 1; attempt <= 5 && first < 0; ++attempt) {
    std::remove((dir_ + "/shared.lst").c_str());
    const pid_t pid = StartListing("shared.lst");
    ASSERT_TRUE(WaitFor([&] { return FileSize(dir_ + "/shared.lst") >= 65536; }, 20s));
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(WaitFor([&] { return ProcessState(pid) == 'T' || ProcessState(pid) == 'Z'; }, 20s));
    if (ProcessState(pid) == 'T' &&
        ReadFile(dir_ + "/shared.lst").find("Files stored in zip") == std::string::npos) {
      first = pid;
      break;
    }
    kill(pid, SIGCONT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
  }
  ASSERT_GT(first, 0) << "the first run was never stopped while it held the list file";
  std::string error;
  auto second = PtySession::Start(
      {"/bin/sh", "-c", "cd '" + dir_ + "' && exec " QUENTO_BINARY " --list e --output shared.lst"},
      PtyOptions{}, error);
  ASSERT_TRUE(second) << error;
  EXPECT_TRUE(second->WaitForText("quento: waiting for another run to finish with shared.lst", 10s))
      << second->ScreenText();
  EXPECT_FALSE(second->WaitForExit(milliseconds(0))) << "the second run waits";
  ASSERT_EQ(kill(first, SIGCONT), 0);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(second->WaitForExit(20s), 0) << second->ScreenText();
  const std::vector<std::string> runs = RunsOfList(ReadFile(dir_ + "/shared.lst"));
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], "");
  EXPECT_NE(runs[1].find("File #1 : " + dos_dir_ + "D\\BIG.ZIP\r\n"), std::string::npos);
  EXPECT_NE(runs[1].find("Files stored in zip : 50000\r\n"), std::string::npos);
  EXPECT_EQ(runs[1].find("A.ZIP"), std::string::npos);
  EXPECT_NE(runs[2].find("File #1 : " + dos_dir_ + "E\\A.ZIP\r\n"), std::string::npos);
  EXPECT_TRUE(
      runs[2].ends_with("Size Uncompressed   : 1234\r\n" + std::string(77, '\xC4') + "\r\n\r\n"));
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

// The summary's bytes are the archives' own, whether a read found where
// an archive ends or its size had to be asked (one larger than a read).
TEST_F(BatchE2E, TheSummaryCountsTheBytesOfTheArchivesListed) {
  ASSERT_EQ(mkdir(tree_.Path("s").c_str(), 0755), 0);
  Archive("s/small.zip");
  ZipBuilder large;
  large.Member({.name = "LARGE.BIN", .compressed = 200000, .uncompressed = 200000})
      .CentralDirectory();
  ASSERT_TRUE(large.WriteFile(tree_.Path("s/large.zip")));
  tree_.File("s/text.zip", std::string(300, 't'));  // no archive, but read
  std::uintmax_t bytes = 0;
  for (const char* name : {"s/small.zip", "s/large.zip", "s/text.zip"})
    bytes += std::filesystem::file_size(tree_.Path(name));
  std::string error;
  auto s = PtySession::Start(
      {"/bin/sh", "-c", "cd '" + dir_ + "' && exec " QUENTO_BINARY " --list s --output s.lst"},
      PtyOptions{}, error);
  ASSERT_TRUE(s) << error;
  ASSERT_TRUE(s->WaitForExit(20s));
  s->Pump(100);
  const std::string screen = s->ScreenText();
  EXPECT_NE(screen.find("Listed 1 directories, 3 archives, 2 members, " + std::to_string(bytes) +
                        " bytes in "),
            std::string::npos)
      << screen;
}

// The four members every archive here holds (stored, sizes in their local
// headers), and the archive's bytes with what each case does to it.
struct Piece {
  const char* name;
  std::uint32_t size;
};
constexpr Piece kMembers[] = {
    {"ONE.TXT", 130}, {"TWO.TXT", 210}, {"THREE.TXT", 80}, {"FOUR.TXT", 300}};

struct Shape {
  std::string front = {};           // bytes in front of the archive
  bool front_counted = true;        // the offsets count them
  std::size_t gap_before = 0;       // this member gets a gap of gap bytes
  std::size_t gap = 0;              // in front of it
  std::int64_t shift_last_two = 0;  // the last two offsets so far off
  bool overwrite_third = false;     // the third local header is gone
  bool placeholder = false;         // an unnamed header in front
  bool zip64_end = false;           // ZIP64 end records, real 32-bit values
  std::size_t drop_central = 99;    // the member whose central record is gone
};

std::vector<std::byte> Build(const Shape& shape) {
  ZipBuilder zip;
  zip.Raw(shape.front);
  if (shape.placeholder) {
    // Krita's mimetype header: "CRCq", "CSIZ" and "USIZ" for CRC and sizes.
    zip.Le32(LocalFileHeader::Signature).Le16(20).Le16(0).Le16(0).Le16(0x70E0).Le16(0x1A6F);
    zip.Raw("CRCqCSIZUSIZ").Le16(8).Le16(0).Raw("mimetype").Raw("application/x-krita");
  }
  const std::size_t counted = shape.front_counted ? 0 : shape.front.size();
  std::vector<std::uint32_t> offsets;
  for (std::size_t i = 0; i < std::size(kMembers); ++i) {
    if (i == shape.gap_before && shape.gap > 0) zip.Fill(shape.gap, '\0');
    offsets.push_back(static_cast<std::uint32_t>(zip.Size() - counted));
    zip.Member({.name = kMembers[i].name,
                .compressed = kMembers[i].size,
                .uncompressed = kMembers[i].size});
  }
  auto bytes = zip.Bytes();
  if (shape.overwrite_third) {
    for (std::size_t i = 0; i < 30 + 9; ++i)
      bytes[shape.front.size() + offsets[2] - counted + i] = std::byte{'z'};
  }
  ZipBuilder directory;
  std::uint16_t named = 0;
  for (std::size_t i = 0; i < std::size(kMembers); ++i) {
    if (i == shape.drop_central) continue;
    ++named;
    const std::int64_t off = i >= 2 ? shape.shift_last_two : 0;
    directory.Central({.name = kMembers[i].name,
                       .compressed = kMembers[i].size,
                       .uncompressed = kMembers[i].size,
                       .offset = static_cast<std::uint32_t>(offsets[i] + off),
                       .time = 0x70E0,
                       .date = 0x1A6F});
  }
  const auto start = static_cast<std::uint32_t>(bytes.size() - counted);
  const auto size = static_cast<std::uint32_t>(directory.Size());
  if (shape.zip64_end) {
    const auto zip64_at = start + size;
    directory.Le32(Zip64EndOfCentralDirectory::Signature)
        .Le64(44)
        .Le16(45)
        .Le16(45)
        .Le32(0)
        .Le32(0);
    directory.Le64(4).Le64(4).Le64(size).Le64(start);
    directory.Le32(Zip64EndLocator::Signature).Le32(0).Le64(zip64_at).Le32(1);
  }
  directory.End(named, size, start);
  const auto tail = directory.Bytes();
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

// The batch listing of archives whose local records and central directory
// disagree, of archives with something in front, and of files cut short or
// no archive at all, built from bytes: for each, the block, the line on
// stderr and the exit code, the members checked against Python's zipfile.
class DamagedArchivesE2E : public BatchE2E {
 protected:
  // The members as Python's zipfile reads the central directory, in the
  // order of their local headers, as "NAME ORIGSIZE COMPSIZE" (the name in
  // its 8.3 form); nothing when it finds no archive.
  std::vector<std::string> PythonMembers(const std::string& archive) {
    const std::string answer = tree_.Path("python.txt");
    const std::string command =
        "/usr/bin/python3 -c \"import zipfile,sys\n"
        "try:\n"
        "    z = zipfile.ZipFile(sys.argv[1])\n"
        "except zipfile.BadZipFile:\n"
        "    sys.exit(0)\n"
        "for i in sorted(z.infolist(), key=lambda i: i.header_offset):\n"
        "    base, dot, ext = i.filename.rpartition('/')[2].partition('.')\n"
        "    print(base[:8] + (dot + ext)[:4], i.file_size, i.compress_size)\" '" +
        archive + "' > '" + answer + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> members;
    std::istringstream in(ReadFile(answer));
    for (std::string line; std::getline(in, line);)
      members.push_back(line);
    return members;
  }

  // The block's member lines as "NAME ORIGSIZE COMPSIZE", and its count.
  static std::vector<std::string> Listed(const std::string& list, std::string& count) {
    std::vector<std::string> members;
    const auto lines = SplitLines(list);
    bool in_table = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind("Filename ", 0) == 0) {
        in_table = true;
        ++i;
        continue;
      }
      if (!in_table) continue;
      if (lines[i].rfind("\xC4\xC4", 0) == 0) break;
      std::istringstream fields(lines[i]);
      std::string name, orig, comp;
      fields >> name >> orig >> comp;
      members.push_back(name + " " + orig + " " + comp);
    }
    for (const std::string& line : lines)
      if (line.rfind("Files stored in zip : ", 0) == 0) count = line.substr(22);
    return members;
  }
};

TEST_F(DamagedArchivesE2E, EachListsAsTheDirectorySaysAndIsSaidOnce) {
  const std::vector<std::byte> whole = Build({});
  const auto directory_start =
      static_cast<std::size_t>(std::to_integer<unsigned>(whole[whole.size() - 6]) |
                               std::to_integer<unsigned>(whole[whole.size() - 5]) << 8);
  const auto cut = [&](std::size_t size) {
    return std::vector<std::byte>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
  };
  std::vector<std::byte> garbage = {std::byte{'P'}, std::byte{'K'}, std::byte{3}, std::byte{4}};
  for (unsigned i = 0; i < 300; ++i)
    garbage.push_back(static_cast<std::byte>((i * 37 + 11) & 0xFF));
  const std::string stub = "#!/bin/sh\necho stub\nexit 0\n";
  struct Case {
    const char* file;
    std::vector<std::byte> bytes;
    std::string err;  // behind "quento: PATH: "; empty for none
    int exit;
    std::size_t listed;                  // members in the block
    std::vector<std::byte> python_from;  // the archive Python's answer is read from
  };
  const Case cases[] = {
      // A gap of 8 bytes in front of the second member: 30 + 7 + 130 = 167.
      {"gap.zip",
       Build({.gap_before = 1, .gap = 8}),
       "1 member listed from the central directory: no local record at offset 167",
       0,
       4,
       {}},
      // Ten bytes in front of the third member that the last two offsets
      // leave out: their headers stand 10 bytes behind 414 and 504.
      {"off10.zip",
       Build({.gap_before = 2, .gap = 10, .shift_last_two = -10}),
       "2 members listed from the central directory: no local record at offset 414",
       0,
       4,
       {}},
      // Offsets 10 bytes long, while the walk finds every member by the sizes.
      {"long10.zip", Build({.shift_last_two = 10}), "", 0, 4, {}},
      // The third local header overwritten: its central record gives the line.
      {"lost.zip",
       Build({.overwrite_third = true}),
       "1 member listed from the central directory: no local record at offset 414",
       0,
       4,
       {}},
      {"krita.zip", Build({.placeholder = true}), "", 0, 4, {}},
      // The second member deleted from the directory alone, its local record
      // left whole: the walk by the sizes lists it, and to a stream, which
      // cannot take its lines back, it stays listed and is said (exit 1).
      // To a list file the archive is walked again as the directory names
      // its members (ADeletedMemberIsPassedOverWhereItsLinesCanBeTakenBack).
      {"deleted.zip", Build({.drop_central = 1}),
       "listed 4 members, 1 more than the central directory names (a member deleted in place?)", 1,
       4, whole},
      {"pk0708.zip", Build({.front = "PK\x07\x08"}), "", 0, 4, {}},
      {"pk00.zip", Build({.front = "PK00"}), "", 0, 4, {}},
      {"stub64.zip",
       Build({.front = stub, .front_counted = false, .zip64_end = true}),
       "",
       0,
       4,
       {}},
      // Cut inside the second header, inside its data, inside the directory,
      // and in front of the end record.
      {"cut1.zip", cut(167 + 10),
       "listed 1 member: the file ends inside member 2 (no central directory: cut short?)", 1, 1,
       whole},
      {"cut2.zip", cut(167 + 37 + 50),
       "listed 2 members: the file ends inside member 2 (no central directory: cut short?)", 1, 2,
       whole},
      {"cut3.zip", cut(directory_start + 20),
       "listed 4 members: the file ends inside the central directory (no end record: cut "
       "short?)",
       1, 4, whole},
      {"cut4.zip", cut(whole.size() - 22),
       "listed 4 members: the file ends before the end record (no end record: cut short?)", 1, 4,
       whole},
      {"empty.zip", {}, "not a ZIP archive", 1, 0, {}},
      {"tiny.zip", cut(29), "not a ZIP archive", 1, 0, {}},
      {"garbage.zip", garbage, "not a ZIP archive", 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string dir = tree_.Path(std::string(c.file) + ".d");
    tree_.Dir(std::string(c.file) + ".d");
    const std::string path = dir + "/" + c.file;
    tree_.File(std::string(c.file) + ".d/" + c.file,
               std::string_view(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size()));
    const Ran ran = Run({"--list", dir, "--output", "-"});
    EXPECT_EQ(ran.exit, c.exit);
    EXPECT_EQ(ran.err, c.err.empty() ? "" : "quento: " + path + ": " + c.err + "\n");
    std::string count;
    const auto listed = Listed(ran.out, count);
    EXPECT_EQ(count, std::to_string(c.listed));
    std::string answer_from = path;
    if (!c.python_from.empty()) {
      answer_from = tree_.Path(std::string(c.file) + ".whole");
      tree_.File(std::string(c.file) + ".whole",
                 std::string_view(reinterpret_cast<const char*>(c.python_from.data()),
                                  c.python_from.size()));
    }
    auto python = PythonMembers(answer_from);
    if (python.size() > c.listed) python.resize(c.listed);
    EXPECT_EQ(listed, python);
  }
}

// A member deleted from the central directory alone, its local record left
// whole: where the list file can take the archive's lines back (a file, in
// the batch's buffer, a line at a time, from archives read ahead), the
// archive is walked again with the directory deciding, and is listed as
// Python's zipfile lists it, with a warning and exit 0. The lines in front
// of the archive's block, and the other archives' blocks, stay as written.
TEST_F(DamagedArchivesE2E, ADeletedMemberIsPassedOverWhereItsLinesCanBeTakenBack) {
  tree_.Dir("del");
  const auto whole = Build({});
  for (const char* file : {"del/a.zip", "del/z.zip"})
    tree_.File(file, std::string_view(reinterpret_cast<const char*>(whole.data()), whole.size()));
  struct Deleted {
    const char* file;
    std::size_t member;
    std::uint64_t offset;  // its local header: 0, 30 + 7 + 130, 167 + 247 + 119
  };
  const Deleted deleted[] = {{"first.zip", 0, 0}, {"second.zip", 1, 167}, {"last.zip", 3, 533}};
  std::vector<std::string> warnings;
  for (const Deleted& d : deleted) {
    const auto bytes = Build({.drop_central = d.member});
    tree_.File(std::string("del/") + d.file,
               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    warnings.push_back("quento: " + tree_.Path(std::string("del/") + d.file) +
                       ": 1 local record passed over: no central record at offset " +
                       std::to_string(d.offset));
  }
  std::sort(warnings.begin(), warnings.end());
  const std::string kept = "a line of an earlier run\r\n";
  std::string first_list;
  for (const std::vector<std::string>& way :
       {std::vector<std::string>{}, {"--sync"}, {"--jobs", "4"}}) {
    SCOPED_TRACE(way.empty() ? "buffered" : way[0]);
    tree_.File("del.lst", kept);
    std::vector<std::string> args = {"--list", tree_.Path("del"), "--output", "del.lst"};
    args.insert(args.end(), way.begin(), way.end());
    const Ran ran = Run(args);
    EXPECT_EQ(ran.exit, 0) << ran.err;
    std::vector<std::string> err;
    std::istringstream lines(ran.err);
    for (std::string line; std::getline(lines, line);)
      err.push_back(line);
    std::sort(err.begin(), err.end());
    EXPECT_EQ(err, warnings);
    const std::string list = ReadFile(tree_.Path("del.lst"));
    ASSERT_EQ(list.rfind(kept, 0), 0u);
    // Each archive's block, from its "File #" line on, against Python's answer.
    for (const char* file : {"a.zip", "z.zip", "first.zip", "second.zip", "last.zip"}) {
      SCOPED_TRACE(file);
      std::string upper(file);
      for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const std::size_t at = list.find("\\" + upper + "\r\n");
      ASSERT_NE(at, std::string::npos) << list;
      std::string count;
      const std::size_t next = list.find("File #", at);
      const auto listed =
          Listed(list.substr(at, next == std::string::npos ? next : next - at), count);
      const auto python = PythonMembers(tree_.Path(std::string("del/") + file));
      EXPECT_EQ(listed, python);
      EXPECT_EQ(count, std::to_string(python.size()));
    }
    EXPECT_EQ(FileLines(list).size(), 5u);
    // The same list whichever way it was written, but for the banner's time.
    const std::string from_files = list.substr(list.find("File #"));
    if (first_list.empty()) first_list = from_files;
    EXPECT_EQ(from_files, first_list);
  }
  // --test checks each local record once: the first walks' 20, the three
  // passed over among them, and nothing again for the walks that replace
  // them (the builder's CRC-32 fields are no data's: each record is said
  // damaged, once).
  for (const std::vector<std::string>& way : {std::vector<std::string>{}, {"--jobs", "4"}}) {
    SCOPED_TRACE(way.empty() ? "test" : "test, jobs");
    tree_.File("del.lst", "");
    std::vector<std::string> args = {"--list", tree_.Path("del"), "--output", "del.lst", "--test"};
    args.insert(args.end(), way.begin(), way.end());
    const Ran ran = Run(args);
    EXPECT_EQ(ran.exit, 1) << ran.err;
    std::size_t damaged = 0;
    for (std::size_t at = ran.err.find(": CRC error"); at != std::string::npos;
         at = ran.err.find(": CRC error", at + 1))
      ++damaged;
    EXPECT_EQ(damaged, 20u) << ran.err;
    EXPECT_TRUE(ran.err.ends_with(
        "quento: tested 5 archives, 20 members: 5 archives damaged (20 members)\n"))
        << ran.err;
    const std::string list = ReadFile(tree_.Path("del.lst"));
    EXPECT_EQ(list.substr(list.find("File #")), first_list);
  }
}

}  // namespace
}  // namespace quento::e2e
