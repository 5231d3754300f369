#include "listing/archive_job.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "listing/archive_table.h"

namespace quento {
namespace {

// The block as a list file: each Append is one line (the job's list file
// writes each line as it is made), kept with where it ends; an Append that
// would pass the room fails, as a full disk does.
class BlockFile final : public OutputFile {
 public:
  BlockFile(ArchiveOutput& out, std::size_t room, bool cuttable)
      : out_(out), room_(room), cuttable_(cuttable) {}

  std::optional<std::uint64_t> Size() override { return out_.block.size(); }
  std::optional<std::size_t> ReadAt(std::uint64_t position, std::span<std::byte> buffer) override {
    if (position >= out_.block.size()) return 0;
    const std::size_t count = std::min<std::size_t>(
        buffer.size(), out_.block.size() - static_cast<std::size_t>(position));
    std::memcpy(buffer.data(), out_.block.data() + position, count);
    return count;
  }
  // Cut at a line's end: the lines behind it go. What was shown among them
  // stays shown, at the cut: a member's progress keeps its line's text.
  bool Truncate(std::uint64_t size) override {
    if (size > out_.block.size()) return false;
    std::uint32_t lines = 0;
    while (lines < out_.line_ends.size() && out_.line_ends[lines] <= size)
      ++lines;
    for (ArchiveEvent& event : out_.events) {
      if (event.line <= lines) continue;
      if (event.kind == ArchiveEvent::Kind::MemberAdded) {
        const std::size_t from = event.line < 2 ? 0 : out_.line_ends[event.line - 2];
        event.why = out_.block.substr(from, out_.line_ends[event.line - 1] - 2 - from);
      }
      event.line = lines;
    }
    out_.line_ends.resize(lines);
    out_.block.resize(static_cast<std::size_t>(size));
    return true;
  }
  [[nodiscard]] bool Cuttable() const override { return cuttable_; }
  bool Append(std::span<const std::byte> bytes) override {
    if (out_.block.size() + bytes.size() > room_) {
      out_.whole = false;
      return false;
    }
    out_.block.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    out_.line_ends.push_back(static_cast<std::uint32_t>(out_.block.size()));
    return true;
  }

 private:
  ArchiveOutput& out_;
  std::size_t room_;
  bool cuttable_;
};

// The file system the job's lister and list file see: the one archive, and
// the block for the list file.
class JobFiles final : public DosFileSystem {
 public:
  JobFiles(const ArchiveJob& job, ArchiveOutput& out) : job_(job), out_(out) {}

  bool FindFirst(std::string_view, std::uint8_t, DosSearchRecord&) override { return false; }
  bool FindNext(DosSearchRecord&) override { return false; }
  std::optional<DosPath> CurrentDirectory(std::uint8_t) override { return std::nullopt; }
  std::unique_ptr<InputFile> OpenRead(std::string_view) override {
    auto file = job_.open ? job_.open() : nullptr;
    out_.open_failed = file == nullptr;
    return file;
  }
  std::unique_ptr<OutputFile> OpenAppend(std::string_view) override {
    return std::make_unique<BlockFile>(out_, job_.room, job_.lines_taken_back);
  }

 private:
  const ArchiveJob& job_;
  ArchiveOutput& out_;
};

// Notes what the walk shows, at the line it comes after.
class EventRecorder final : public ArchiveDisplay {
 public:
  explicit EventRecorder(ArchiveOutput& out) : out_(out) {}

  void ShowOpenError(std::string_view path) override { Note(ArchiveEvent::Kind::OpenError, path); }
  void ShowNotZip(std::string_view path) override { Note(ArchiveEvent::Kind::NotZip, path); }
  void ShowSplitPart(std::string_view path) override { Note(ArchiveEvent::Kind::SplitPart, path); }
  void ShowShortWalk(std::string_view path, const ShortWalk& walk) override {
    ArchiveEvent& event = Note(ArchiveEvent::Kind::ShortWalk, path);
    event.walk = walk;
    event.why = walk.why;
  }
  void ShowListedFromDirectory(std::string_view path, const DirectoryFound& found) override {
    Note(ArchiveEvent::Kind::ListedFromDirectory, path).found = found;
  }
  void ShowPassedOver(std::string_view path, const PassedOver& passed) override {
    Note(ArchiveEvent::Kind::PassedOver, path).passed = passed;
  }
  void ShowMemberAdded(std::string_view) override { Note(ArchiveEvent::Kind::MemberAdded, {}); }

 private:
  ArchiveEvent& Note(ArchiveEvent::Kind kind, std::string_view path) {
    ArchiveEvent& event = out_.events.emplace_back();
    event.kind = kind;
    event.line = static_cast<std::uint32_t>(out_.line_ends.size());
    event.path = path;
    return event;
  }

  ArchiveOutput& out_;
};

}  // namespace

ArchiveOutput ArchiveJob::Run() const {
  ArchiveOutput out;
  JobFiles files(*this, out);
  ListFile list(files, ListWrites::EachLine);
  EventRecorder recorder(out);
  ArchiveLister lister(files, list, recorder);
  if (test) lister.TestMembersWith(&out.tested);
  const bool written = lister.WriteArchiveTable(path) && list.Flush();
  list.Close();
  if (!written || !out.whole) {
    // Outgrown: the run lists this archive itself.
    ArchiveOutput outgrown;
    outgrown.whole = false;
    return outgrown;
  }
  out.members = lister.Scan().MemberCount;
  out.bytes = lister.FileBytes();
  return out;
}

bool ArchiveOutput::WriteTo(ListFile& list, ArchiveDisplay& display) const {
  std::uint32_t line = 0;
  std::size_t start = 0;
  // Writes the lines up to the count given.
  const auto write_up_to = [&](std::uint32_t count) {
    for (; line < count; ++line) {
      const std::size_t end = line_ends[line];
      if (!list.WriteListLine(std::string_view(block).substr(start, end - 2 - start))) return false;
      start = end;
    }
    return true;
  };
  for (const ArchiveEvent& event : events) {
    if (!write_up_to(event.line)) return false;
    switch (event.kind) {
      case ArchiveEvent::Kind::OpenError:
        display.ShowOpenError(event.path);
        break;
      case ArchiveEvent::Kind::NotZip:
        display.ShowNotZip(event.path);
        break;
      case ArchiveEvent::Kind::SplitPart:
        display.ShowSplitPart(event.path);
        break;
      case ArchiveEvent::Kind::ShortWalk: {
        ShortWalk walk = event.walk;
        walk.why = event.why;
        display.ShowShortWalk(event.path, walk);
        break;
      }
      case ArchiveEvent::Kind::ListedFromDirectory:
        display.ShowListedFromDirectory(event.path, event.found);
        break;
      case ArchiveEvent::Kind::PassedOver:
        display.ShowPassedOver(event.path, event.passed);
        break;
      case ArchiveEvent::Kind::MemberAdded: {
        if (!event.why.empty()) {  // a line taken back
          display.ShowMemberAdded(event.why);
          break;
        }
        // The member's line is the one just written.
        const std::size_t from = line < 2 ? 0 : line_ends[line - 2];
        display.ShowMemberAdded(
            std::string_view(block).substr(from, line_ends[line - 1] - 2 - from));
        break;
      }
    }
  }
  return write_up_to(static_cast<std::uint32_t>(line_ends.size()));
}

}  // namespace quento
