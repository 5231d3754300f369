/*
 * Writes the table of one archive: a heading between rules, a line for each member, then the
 * totals. ListArchive opens the file, lets Recognised test it and then pulls members out of walk_
 * through ReadNextMember until ScanEnded. The results gather in scan_, which ListArchive resets,
 * so WriteTotals has to run before another archive is begun. A false result means that a line
 * could not be written to the list; an archive that cannot be opened or is not recognised still
 * gets its heading and totals of zero.
 */
#include "listing/zip_walker.h"

#include <array>

#include "listing/local_header.h"
#include "listing/member_line.h"
#include "textfmt/text_format.h"

namespace quento {
namespace {

constexpr std::string_view kHeading = "Filename     OrigSize CompSize    % Method    Date     Time";
constexpr std::size_t kProbeSize = 100;

template <std::size_t N>
[[nodiscard]] bool ReadExactly(InputFile& file, std::array<std::byte, N>& buffer,
                               std::size_t count) {
  // count must not exceed N. A short read is a failure here, just like a read that gives nothing.
  const auto got = file.Read(std::span(buffer.data(), count));
  return got && *got == count;
}

// The total ratio: compressed / uncompressed x 100 when both are above 0,
// else 100; always three decimals.
Text RatioText(std::uint64_t compressed, std::uint64_t uncompressed) {
  double ratio = 100;
  if (compressed > 0 && uncompressed > 0) {
    // Converted before the division, which would otherwise cut 250 / 1000 to 0 instead of giving
    // 25.000.
    ratio = static_cast<double>(compressed) / static_cast<double>(uncompressed) * 100;
  }
  return RealToText(ratio, 3);
}

}  // namespace

bool HasZipExtension(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The first dot of the last path part counts, and only three characters behind it: "A.ZIPX"
  // passes, "A.B.ZIP" does not, since "B.Z" is compared.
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

  scan_.file = files_.OpenRead(scan_.path);
  if (!scan_.file) {
    display_.ShowOpenError(scan_.path);
    // Reported on the screen only; true lets the caller finish this table.
    return true;
  }
  if (Recognised()) {
    walk_.emplace(*scan_.file, files_, scan_.path);
    scan_.ScanEnded = false;
    while (!scan_.ScanEnded)
      ReadNextMember();
    // The walk holds a reference to the open file, so it has to go before the file does.
    walk_.reset();
  }
  scan_.file.reset();
  return !write_failed_;
}

// Reads the first 100 bytes (an archive shorter than that is passed over
// quietly) and checks the extension and the local header signature.
bool ArchiveLister::Recognised() {
  std::array<std::byte, kProbeSize> probe{};
  // The rewind undoes the probe's read; if it fails, the archive is passed over without a message
  // too.
  if (!ReadExactly(*scan_.file, probe, kProbeSize) || !scan_.file->Seek(0)) return false;
  if (!HasZipExtension(scan_.path) || !HasLocalHeaderSignature(probe)) {
    display_.ShowNotZip(scan_.path);
    return false;
  }
  return true;
}

void ArchiveLister::ReadNextMember() {
  if (scan_.ScanEnded) return;
  // Assumed ended until the whole member is done, so both early returns below stop the loop in
  // ListArchive.
  scan_.ScanEnded = true;
  const auto member = walk_->Next();
  if (!member) return;

  const bool utf8 = (member->header.flags & FlagUtf8Name) != 0;
  scan_.member_name = utf8 ? NameFromUtf8(member->name) : member->name;
  scan_.compressed_size = member->sizes.compressed;
  scan_.uncompressed_size = member->sizes.uncompressed;
  scan_.stamp = DosDateTime::FromParts(member->header.date, member->header.time);
  scan_.method = member->header.method;
  scan_.method_text = MethodText(scan_.method);
  const auto line =
      WriteMemberLine(list_, CleanMemberName(scan_.member_name), scan_.uncompressed_size,
                      scan_.compressed_size, scan_.method_text, scan_.stamp);
  // Added before the write is checked, while MemberCount follows after it. The two cannot disagree
  // in the list, because a failed write keeps WriteTotals from being called.
  scan_.TotalCompressed += scan_.compressed_size;
  scan_.TotalUncompressed += scan_.uncompressed_size;
  if (!line) {
    // This method returns nothing, so the flag carries the failure to ListArchive's result.
    write_failed_ = true;
    return;
  }
  display_.ShowMemberAdded(*line);
  ++scan_.MemberCount;

  scan_.RecordStart = member->position;
  // Covers everything up to the next record: header, name, extra field, data and, where its sizes
  // were found, the descriptor.
  scan_.RecordLength = member->next - member->position;
  scan_.ScanEnded = false;
}

}  // namespace quento
