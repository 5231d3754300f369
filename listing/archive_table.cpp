#include "listing/archive_table.h"

#include "listing/detail/member_line_format.h"
#include "listing/detail/name_column.h"
#include "listing/member_line.h"
#include "textfmt/text_format.h"

namespace quento {
namespace {

constexpr std::string_view kHeading = "Filename     OrigSize CompSize    % Method    Date     Time";
constexpr std::string_view kCannotRead = "cannot read";

// What the short-walk line says of where the walk stopped.
std::string_view WhyText(WalkEnd end) {
  switch (end) {
    case WalkEnd::FileEnd:
      return "the file ends";
    case WalkEnd::CutShort:
      return "a record cut short";
    case WalkEnd::ReadFailed:
      return kCannotRead;
    case WalkEnd::Walking:
    case WalkEnd::Directory:
    case WalkEnd::NoRecord:
      break;
  }
  return "no record";
}

// The total ratio: compressed / uncompressed x 100 when both are above 0,
// else 100; always three decimals.
Text RatioText(std::uint64_t compressed, std::uint64_t uncompressed) {
  double ratio = 100;
  if (compressed > 0 && uncompressed > 0) {
    ratio = static_cast<double>(compressed) / static_cast<double>(uncompressed) * 100;
  }
  return RealToText(ratio, 3);
}

}  // namespace

bool HasZipExtension(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  return UpperText(name.substr(dot + 1, 3)) == "ZIP";
}

bool ArchiveLister::WriteArchiveTable(std::string_view path) {
  const auto rule = RuleLine();
  if (!list_.WriteListLine(rule) || !list_.WriteListLine(kHeading) || !list_.WriteListLine(rule)) {
    return false;
  }
  if (!ListArchive(path)) return false;
  return list_.WriteListLine(rule) && WriteTotals();
}

bool ArchiveLister::WriteTotals() {
  const auto rule = RuleLine();
  return list_.WriteListLine(Concat({"Files stored in zip : ", IntToText(scan_.MemberCount)})) &&
         list_.WriteListLine(Concat(
             {"% of Original size  : ", RatioText(scan_.TotalCompressed, scan_.TotalUncompressed),
              "%"})) &&
         list_.WriteListLine(Concat({"Size Compressed     : ", SizeText(scan_.TotalCompressed)})) &&
         list_.WriteListLine(
             Concat({"Size Uncompressed   : ", SizeText(scan_.TotalUncompressed)})) &&
         list_.WriteListLine(rule) && list_.WriteListLine("");
}

bool ArchiveLister::ListArchive(std::string_view path) {
  scan_ = ArchiveScan{};
  scan_.path = path;
  write_failed_ = false;
  walked_again_ = false;

  file_bytes_ = 0;
  scan_.file = files_.OpenRead(scan_.path);
  if (!scan_.file) {
    display_.ShowOpenError(scan_.path);
    return true;
  }
  walk_ = std::make_unique<RecordWalk>(*scan_.file);
  if (Recognised()) {
    if (tester_) tester_->BeginArchive(scan_.path, scan_.file);
    list_.Mark();
    WalkMembers();
    const auto passed = write_failed_ ? std::nullopt : WalkAgainByTheDirectory();
    if (tester_) tester_->EndArchive();
    if (!write_failed_) TellWhyTheWalkEnded();
    if (!write_failed_ && passed) display_.ShowPassedOver(scan_.path, *passed);
  }
  file_bytes_ = walk_->file_size().value_or(0);
  walk_.reset();
  scan_.file.reset();
  return !write_failed_;
}

void ArchiveLister::WalkMembers() {
  scan_.ScanEnded = false;
  while (!scan_.ScanEnded)
    ReadNextMember();
}

// A walk by the sizes that listed local records the directory does not name
// (ListsMoreThanNamed) is taken back, where the list file can take its
// lines back, and the archive walked again with the directory deciding its
// members from the start; the totals are the second walk's. Nothing when
// the first walk stands.
std::optional<PassedOver> ArchiveLister::WalkAgainByTheDirectory() {
  const auto& archive_end = walk_->End();
  if (!archive_end || walk_->end_read_failed() ||
      !ListsMoreThanNamed(walk_->end(), archive_end->entries)) {
    return std::nullopt;
  }
  auto again = std::make_unique<RecordWalk>(*scan_.file);
  if (!again->DirectoryDecides() || !list_.TakeBackToMark()) return std::nullopt;
  const std::uint64_t first = scan_.MemberCount;
  walk_ = std::move(again);
  walked_again_ = true;
  scan_.MemberCount = 0;
  scan_.TotalCompressed = 0;
  scan_.TotalUncompressed = 0;
  WalkMembers();
  // The members found at their local headers are records the first walk
  // listed too: the others it listed are the ones passed over.
  const std::uint64_t found = scan_.MemberCount - walk_->listed_from_directory();
  return PassedOver{first > found ? first - found : 0, walk_->first_unnamed_record()};
}

// An archive that cannot be read is said, as is one whose extension is not
// ZIP or whose first bytes and end records are no archive's (a file shorter
// than 100 bytes is one, unless it is an empty archive), and one part of a
// split archive.
bool ArchiveLister::Recognised() {
  const ArchiveStart start = walk_->Begin();
  if (start == ArchiveStart::Unreadable) {
    display_.ShowShortWalk(scan_.path,
                           {0, std::nullopt, std::string(kCannotRead), walk_->end_position()});
    return false;
  }
  if (start == ArchiveStart::TooShort && HasZipExtension(scan_.path)) {
    const auto& end = walk_->End();
    if (walk_->end_read_failed()) {
      display_.ShowShortWalk(scan_.path, {0, std::nullopt, std::string(kCannotRead), std::nullopt});
    } else if (!end || end->entries != 0) {
      display_.ShowNotZip(scan_.path);
    }
    return false;
  }
  if (!HasZipExtension(scan_.path) || start == ArchiveStart::NotZip) {
    display_.ShowNotZip(scan_.path);
    return false;
  }
  if (start == ArchiveStart::SplitPart) {
    display_.ShowSplitPart(scan_.path);
    return false;
  }
  return true;
}

// A walk that ended before the directory while the end record counts more
// members than were listed, or at a read that failed, is said; one that
// reached the directory, or stopped at bytes in front of it (a signing
// block) after every member, is not. In a file without an end record,
// where the walk ended is said (the file was cut short, as a rule); one in
// which no member was found is no archive. Members that the directory had to
// find are said of a listing that is whole.
void ArchiveLister::TellWhyTheWalkEnded() {
  const WalkEnd end = walk_->end();
  const auto& archive_end = walk_->End();
  if (end != WalkEnd::Directory && archive_end && archive_end->split) {
    display_.ShowSplitPart(scan_.path);
    return;
  }
  if (!archive_end && end != WalkEnd::ReadFailed && !walk_->end_read_failed()) {
    TellWhereTheFileEnds(end);
    return;
  }
  const std::optional<std::uint64_t> counted =
      archive_end ? std::optional(archive_end->entries) : std::nullopt;
  const bool unlisted = counted && *counted > scan_.MemberCount;
  if (end == WalkEnd::ReadFailed || walk_->end_read_failed() ||
      (end != WalkEnd::Directory && unlisted)) {
    const std::string_view why =
        walk_->end_read_failed() && end != WalkEnd::ReadFailed ? kCannotRead : WhyText(end);
    display_.ShowShortWalk(scan_.path,
                           {scan_.MemberCount, counted, std::string(why), walk_->end_position()});
    return;
  }
  if (ListsMoreThanNamed(end, counted)) {
    display_.ShowShortWalk(
        scan_.path, {scan_.MemberCount, counted, {}, std::nullopt, "a member deleted in place?"});
    return;
  }
  if (walk_->listed_from_directory() > 0) {
    display_.ShowListedFromDirectory(
        scan_.path, {walk_->listed_from_directory(), walk_->first_missing_record()});
  }
}

// A walk by the sizes that reached the directory where the end record says
// it begins, with more members than the end record counts, listed local
// records that no central record names: a member deleted from the directory
// alone leaves its local record behind. A count that differs by whole
// multiples of 65,536 is one that a writer wrapped in the end record's 16
// bits, not a member more.
bool ArchiveLister::ListsMoreThanNamed(WalkEnd end, std::optional<std::uint64_t> counted) {
  if (end != WalkEnd::Directory || !counted || *counted >= scan_.MemberCount) return false;
  const auto& archive_end = walk_->End();
  if (!archive_end || archive_end->DirectoryStart() != walk_->end_position()) return false;
  return (scan_.MemberCount - *counted) % 65536 != 0;
}

// No end record: where the walk stopped tells where the file was cut.
void ArchiveLister::TellWhereTheFileEnds(WalkEnd end) {
  if (scan_.MemberCount == 0) {
    display_.ShowNotZip(scan_.path);
    return;
  }
  constexpr std::string_view kCut = "no central directory: cut short?";
  const std::string listed = std::to_string(scan_.MemberCount);
  ShortWalk walk{scan_.MemberCount, std::nullopt, {}, std::nullopt, kCut};
  switch (end) {
    case WalkEnd::FileEnd: {
      const auto size = walk_->file_size();
      const bool inside = !size || walk_->end_position() > *size;
      walk.why =
          (inside ? "the file ends inside member " : "the file ends behind member ") + listed;
      break;
    }
    case WalkEnd::CutShort:
      walk.why = "the file ends inside member " + std::to_string(scan_.MemberCount + 1);
      break;
    case WalkEnd::Directory:
      walk.why = walk_->EndsInsideDirectoryRecord() ? "the file ends inside the central directory"
                                                    : "the file ends before the end record";
      walk.note = "no end record: cut short?";
      break;
    case WalkEnd::Walking:
    case WalkEnd::NoRecord:
    case WalkEnd::ReadFailed:
      walk.why = "no record";
      walk.offset = walk_->end_position();
      walk.note = "no central directory";
      break;
  }
  display_.ShowShortWalk(scan_.path, walk);
}

// Once for every member of every archive: its name column and its line are
// built into it.
[[gnu::flatten]] void ArchiveLister::ReadNextMember() {
  if (scan_.ScanEnded) return;
  scan_.ScanEnded = true;
  const auto member = walk_->Next();
  if (!member) return;

  scan_.name_column = !member->utf8 && !member->unicode_name
                          ? detail::ColumnOfName(member->name)
                          : MemberNameColumn(member->name, member->utf8, member->unicode_name);
  scan_.compressed_size = member->sizes.compressed;
  scan_.uncompressed_size = member->sizes.uncompressed;
  scan_.stamp = DosDateTime::FromParts(member->header.date, member->header.time);
  scan_.method = member->header.method;
  scan_.method_text = MethodText(scan_.method);
  const auto line =
      detail::WriteMemberLineTo(list_, scan_.name_column, scan_.uncompressed_size,
                                scan_.compressed_size, scan_.method_text, scan_.stamp);
  scan_.TotalCompressed += scan_.compressed_size;
  scan_.TotalUncompressed += scan_.uncompressed_size;
  if (!line) {
    write_failed_ = true;
    return;
  }
  display_.ShowMemberAdded(*line);
  ++scan_.MemberCount;
  // A walk again tells the test only the members the first walk did not.
  if (tester_ && (!walked_again_ || member->from_directory)) tester_->Member(*member);

  scan_.RecordStart = member->position;
  scan_.RecordLength = member->next - member->position;
  scan_.ScanEnded = false;
}

}  // namespace quento
