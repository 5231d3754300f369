#include "zip/record_walk.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>

#include "zip/detail/extra_field.h"
#include "zip/little_endian.h"

namespace quento {
namespace {

using detail::WindowBytes;

// One read of the archive takes this much: a window of many small members.
constexpr std::size_t kWindow = 64 * 1024;
// The directory's records are read one after another, densely: larger reads.
constexpr std::size_t kDirectoryWindow = 256 * 1024;
constexpr std::size_t kProbeSize = 100;
// The part of a stored name that must be in the file for its member to be
// listed: the part the name column was always taken from.
constexpr std::size_t kNeededName = 79;
// The longest descriptor, and the signature of the record behind it.
constexpr std::size_t kDescriptorLook = 24 + 4;
// How far from the offset its central record states a member's local header
// is looked for under its name.
constexpr std::uint64_t kNear = 32;

// a + b, or the largest position when the sum does not fit: a record there
// is never found, so sizes beyond any file end the walk.
std::uint64_t Add(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

// Why a walk ends at bytes too few for a local header.
WalkEnd EndAtShortBytes(std::span<const std::byte> bytes) {
  if (bytes.empty()) return WalkEnd::FileEnd;
  const auto signature = SignatureAt(bytes);
  if (!signature) return WalkEnd::NoRecord;
  if (*signature == LocalFileHeader::Signature) return WalkEnd::CutShort;
  return IsDirectorySignature(*signature) ? WalkEnd::Directory : WalkEnd::NoRecord;
}

}  // namespace

RecordWalk::RecordWalk(InputFile& file) : file_(file), window_(file, kWindow, std::nullopt) {}

// Told by the window when a read reached the file's end (always, for a file
// that one window holds); asked of the file otherwise, once.
std::optional<std::uint64_t> RecordWalk::AskedSize() {
  if (!size_asked_) {
    size_asked_ = true;
    asked_size_ = file_.Size();
  }
  return asked_size_;
}

ArchiveStart RecordWalk::Begin() {
  if (start_) return *start_;
  const WindowBytes probe = window_.At(0, kProbeSize);
  ArchiveStart start;
  bool walked = false;  // the walk goes on from here
  if (!probe) {
    start = ArchiveStart::Unreadable;
  } else if (probe->size() < kProbeSize) {
    start = ArchiveStart::TooShort;
    walked = SignatureAt(*probe) == LocalFileHeader::Signature;
  } else {
    const std::uint32_t signature = *SignatureAt(*probe);
    if (signature == LocalFileHeader::Signature) {
      start = ArchiveStart::LocalHeader;
    } else if (signature == SpanningSignature || signature == SingleSpanSignature) {
      // One part written for split media: the archive begins behind the
      // marker, and its offsets count the marker. Another part: not walked.
      const bool one_part = SignatureAt(probe->subspan(4)) == LocalFileHeader::Signature;
      start = one_part ? ArchiveStart::LocalHeader : ArchiveStart::NotZip;
      if (one_part) next_ = 4;
    } else {
      start = BeginFromEnd();
    }
    walked = start == ArchiveStart::LocalHeader || start == ArchiveStart::Prefixed;
  }
  start_ = start;
  if (!walked) end_ = start == ArchiveStart::Unreadable ? WalkEnd::ReadFailed : WalkEnd::NoRecord;
  return start;
}

// No local header at byte 0: an archive behind something else is known by
// its end record and a central directory right in front of it.
ArchiveStart RecordWalk::BeginFromEnd() {
  const auto& end = End();
  if (end_read_failed_) return ArchiveStart::Unreadable;
  if (!end) return ArchiveStart::NotZip;
  if (end->split) return ArchiveStart::SplitPart;
  const auto start = end->DirectoryStart();
  if (!start || *start > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
      end->stated_offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return ArchiveStart::NotZip;
  }
  const DirectoryFit fit = DirectoryInFront(EndWindow(), *end, FileSize().value_or(0));
  if (fit == DirectoryFit::ReadFailed) return ArchiveStart::Unreadable;
  if (fit == DirectoryFit::DoesNotFit) return ArchiveStart::NotZip;
  shift_ = static_cast<std::int64_t>(*start) - static_cast<std::int64_t>(end->stated_offset);
  directory_tried_ = true;
  CentralDirectory* directory = OpenDirectory(*start, end->directory_size);
  const auto first_member = directory->FirstLocalPosition();
  if (directory->read_failed()) return ArchiveStart::Unreadable;
  next_ = first_member.value_or(*start);
  return ArchiveStart::Prefixed;
}

const std::optional<ArchiveEnd>& RecordWalk::End() {
  if (!end_searched_) {
    end_searched_ = true;
    if (const auto size = FileSize()) {
      const EndSearch search = FindArchiveEnd(EndWindow(), *size);
      archive_end_ = search.end;
      end_read_failed_ = search.read_failed;
    }
  }
  return archive_end_;
}

const WalkedMember* RecordWalk::Ended(WalkEnd why) {
  end_ = why;
  return nullptr;
}

// A file that one window holds is read through that window; a larger one
// reads its end and its directory through a window of its own, so that the
// walk and the directory each read on where they left off.
detail::ReadWindow& RecordWalk::EndWindow() {
  const auto file_size = FileSize();
  if (file_size && *file_size <= kWindow) return window_;
  if (!directory_window_) directory_window_.emplace(file_, kDirectoryWindow, file_size);
  return *directory_window_;
}

// Where the walk cannot go on by the sizes (bytes that are no local header,
// a member that runs past the file's end, the directory reached with
// members left), the directory decides which members there are from there
// on, when its first record names a local header in front of it and its
// second one another position (a writer that gave every record one offset,
// 0 or 0xFFFFFFFF, named none).
bool RecordWalk::TakeDirectoryWay(WalkEnd got) {
  way_chosen_ = true;
  const auto& end = End();
  if (!end || end->entries == 0 || (got == WalkEnd::Directory && end->entries <= walked_)) {
    return false;
  }
  CentralDirectory* directory = Directory();
  if (!directory || end_read_failed_) return false;
  const auto first = directory->FirstPositions();
  if (directory->read_failed() || !first || first->first >= directory->start() ||
      first->second == first->first) {
    return false;
  }
  const WindowBytes head = window_.At(first->first, 4);
  if (!head || SignatureAt(*head) != LocalFileHeader::Signature) return false;
  directory->NameFrom(walked_ > 0 ? std::optional(listed_last_) : std::nullopt);
  if (directory->read_failed()) return false;
  by_directory_ = true;
  floor_ = walked_ > 0 ? listed_last_ + LocalFileHeader::Size : 0;
  return true;
}

bool RecordWalk::DirectoryDecides() {
  if (way_chosen_ || walked_ > 0) return by_directory_;
  (void)Begin();
  return end_ == WalkEnd::Walking && TakeDirectoryWay(WalkEnd::NoRecord);
}

const WalkedMember* RecordWalk::Next() {
  if (!start_) (void)Begin();
  if (end_ != WalkEnd::Walking) return nullptr;
  if (by_directory_) return NextByDirectory();

  const WalkEnd got = ReadLocal(next_, nullptr);
  const auto size = FileSize();
  const bool runs_past = got == WalkEnd::Walking && size && member_.next > *size;
  if ((got != WalkEnd::Walking && got != WalkEnd::ReadFailed) || runs_past) {
    if (!way_chosen_ && TakeDirectoryWay(got)) return NextByDirectory();
    if (end_read_failed_) return Ended(WalkEnd::ReadFailed);
  }
  if (got != WalkEnd::Walking) return Ended(got);
  if (walked_ == 0 && runs_past && !End()) {
    // No end record, and a first member that does not fit in the file: a
    // local header's signature and bytes that are no archive.
    return Ended(WalkEnd::CutShort);
  }
  next_ = member_.next;
  listed_last_ = member_.position;
  ++walked_;
  return &member_;
}

void RecordWalk::Missing(std::uint64_t position) {
  if (from_directory_ == 0) first_missing_ = position;
  ++from_directory_;
}

const WalkedMember* RecordWalk::NextByDirectory() {
  CentralDirectory& directory = *directory_;
  const auto named = directory.NextNamed();
  if (directory.read_failed()) return Ended(WalkEnd::ReadFailed);
  if (!named) {
    // Behind the last member: a local record no record names, in front of
    // the directory.
    if (!first_unnamed_ && next_known_ && next_ < directory.start()) {
      const WindowBytes head = window_.At(next_, 4);
      if (head && SignatureAt(*head) == LocalFileHeader::Signature) first_unnamed_ = next_;
    }
    return Ended(WalkEnd::Directory);
  }

  // Bytes in front of the member: a local record no record names, passed
  // over, or bytes that are no record, where the walk expected one.
  std::optional<std::uint64_t> missing;
  if (next_known_ && next_ < named->position) {
    const WindowBytes head = window_.At(next_, 4);
    if (!head) return Ended(WalkEnd::ReadFailed);
    if (SignatureAt(*head) != LocalFileHeader::Signature) {
      missing = next_;
    } else if (!first_unnamed_) {
      first_unnamed_ = next_;
    }
  }
  WalkEnd got =
      named->position >= floor_ ? ReadLocal(named->position, &named->entry) : WalkEnd::NoRecord;
  if (got == WalkEnd::ReadFailed) return Ended(got);
  if (got != WalkEnd::Walking) {
    if (!missing) missing = named->position;
    const auto whole = directory.ReadWhole(named->record);
    if (directory.read_failed()) return Ended(WalkEnd::ReadFailed);
    if (!whole) return Ended(WalkEnd::NoRecord);  // the directory changed under the walk
    central_kept_.assign(
        reinterpret_cast<const std::byte*>(whole->name.data()),
        reinterpret_cast<const std::byte*>(whole->name.data()) + whole->name.size());
    const std::size_t extra =
        std::min<std::size_t>(whole->fields.extra_length, whole->extra.size());
    central_kept_.insert(central_kept_.end(), whole->extra.begin(),
                         whole->extra.begin() + static_cast<std::ptrdiff_t>(extra));
    CentralDirectory::Whole kept = *whole;
    kept.name =
        std::string_view(reinterpret_cast<const char*>(central_kept_.data()), whole->name.size());
    kept.extra = std::span<const std::byte>(central_kept_).subspan(whole->name.size());
    const auto near = LocalHeaderNear(named->position, kept.name);
    if (near) got = ReadLocal(*near, &named->entry);
    if (got == WalkEnd::ReadFailed) return Ended(got);
    if (got != WalkEnd::Walking) FromCentralRecord(*named, kept);
  }
  if (missing) Missing(*missing);
  member_.from_directory = missing.has_value();
  next_known_ = member_.data_start.has_value();
  if (next_known_) {
    next_ = member_.next;
    floor_ = member_.position + LocalFileHeader::Size;
  } else {
    floor_ = std::max(floor_, member_.position);  // no local header in front of it
  }
  listed_last_ = member_.position;
  ++walked_;
  return &member_;
}

// The local header nearest position, at most kNear bytes off, whose name is
// name; not in front of floor_.
std::optional<std::uint64_t> RecordWalk::LocalHeaderNear(std::uint64_t position,
                                                         std::string_view name) {
  const std::uint64_t low = std::max(floor_, position - std::min(position, kNear));
  const std::uint64_t high = Add(position, kNear);
  if (high < low) return std::nullopt;
  const std::size_t span = static_cast<std::size_t>(high - low);
  const WindowBytes bytes = window_.At(low, span + LocalFileHeader::Size + name.size());
  if (!bytes) return std::nullopt;
  std::optional<std::uint64_t> best;
  for (std::size_t at = 0; at <= span && at < bytes->size(); ++at) {
    const auto header = LocalFileHeader::Read(bytes->subspan(at));
    if (!header || header->name_length != name.size()) continue;
    const std::span<const std::byte> stored = bytes->subspan(at + LocalFileHeader::Size);
    if (stored.size() < name.size() ||
        std::string_view(reinterpret_cast<const char*>(stored.data()), name.size()) != name) {
      continue;
    }
    const std::uint64_t found = low + at;
    const auto distance = [&](std::uint64_t x) {
      return x > position ? x - position : position - x;
    };
    if (!best || distance(found) < distance(*best)) best = found;
  }
  return best;
}

// A member whose local header is not to be found: its central record's
// fields stand for the header's.
void RecordWalk::FromCentralRecord(const CentralDirectory::Named& named,
                                   const CentralDirectory::Whole& whole) {
  WalkedMember& member = member_;
  const CentralDirectoryRecord& record = whole.fields;
  member.position = named.position;
  member.header = LocalFileHeader{};
  member.header.version_needed = record.version_needed;
  member.header.flags = record.flags;
  member.header.method = record.method;
  member.header.time = record.time;
  member.header.date = record.date;
  member.header.crc32 = record.crc32;
  member.header.compressed_size = record.compressed_size;
  member.header.uncompressed_size = record.uncompressed_size;
  member.header.name_length = record.name_length;
  member.header.extra_length = record.extra_length;
  member.name = whole.name;
  member.utf8 = (record.flags & FlagUtf8Name) != 0;
  member.unicode_name =
      whole.extra.empty() ? std::nullopt : detail::UnicodePathName(whole.extra, whole.name);
  member.sizes = named.entry.sizes;
  member.crc32 = named.entry.crc32;
  member.fields = FieldSource::CentralRecord;
  member.data_start.reset();
  member.next = named.position;
}

// Built into each caller: it runs once for every member of every archive.
[[gnu::always_inline]] inline WalkEnd RecordWalk::ReadLocal(std::uint64_t position,
                                                            const CentralDirectory::Entry* named) {
  WalkedMember& member = member_;
  member.position = position;
  const WindowBytes head = window_.At(member.position, LocalFileHeader::Size);
  if (!head) return WalkEnd::ReadFailed;
  if (head->size() < LocalFileHeader::Size) return EndAtShortBytes(*head);
  const auto header = LocalFileHeader::Read(*head);
  if (!header) {
    return IsDirectorySignature(*SignatureAt(*head)) ? WalkEnd::Directory : WalkEnd::NoRecord;
  }
  member.header = *header;

  const std::size_t variable = std::size_t{header->name_length} + header->extra_length;
  const WindowBytes record = window_.At(member.position, LocalFileHeader::Size + variable);
  if (!record) return WalkEnd::ReadFailed;
  if (record->size() < LocalFileHeader::Size) return WalkEnd::CutShort;  // it shrank
  std::span<const std::byte> rest = record->subspan(LocalFileHeader::Size);
  const std::size_t name_size = std::min<std::size_t>(header->name_length, rest.size());
  if (name_size < std::min<std::size_t>(header->name_length, kNeededName)) {
    return WalkEnd::CutShort;
  }
  const bool descriptor = (header->flags & FlagDataDescriptor) != 0;
  if (descriptor) {
    // The directory's reads may move the window: the name and the extra
    // field are kept apart.
    const std::size_t kept = std::min(rest.size(), variable);
    kept_.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(kept));
    rest = kept_;
  }
  const std::string_view stored(reinterpret_cast<const char*>(rest.data()), name_size);
  const std::span<const std::byte> extra =
      name_size < header->name_length
          ? std::span<const std::byte>()
          : rest.subspan(name_size,
                         std::min<std::size_t>(header->extra_length, rest.size() - name_size));
  member.name = stored;
  member.utf8 = (header->flags & FlagUtf8Name) != 0;
  member.unicode_name = extra.empty() ? std::nullopt : detail::UnicodePathName(extra, stored);

  std::optional<std::span<const std::byte>> zip64;
  if ((header->wide() || descriptor) && !extra.empty()) {
    zip64 = detail::FindExtraBlock(extra, detail::Zip64BlockId);
  }
  member.sizes = header->wide() ? LocalSizes(*header, zip64.value_or(std::span<const std::byte>()))
                                : MemberSizes{header->compressed_size, header->uncompressed_size};
  member.crc32 = header->crc32;
  member.fields = FieldSource::LocalHeader;
  const std::uint64_t data_start = Add(member.position, LocalFileHeader::Size + variable);
  member.data_start = data_start;
  member.next = Add(data_start, member.sizes.compressed);
  if (descriptor) {
    if (named) {
      TakeEntry(member, data_start, *named, zip64.has_value());
    } else if (!TakeDescriptorSizes(member, data_start, stored, zip64.has_value())) {
      return WalkEnd::ReadFailed;
    }
  }
  return WalkEnd::Walking;
}

// The sizes of the member's central record, and the next record behind the
// data and its descriptor. False when a read of the directory failed: the
// member's sizes are then not known.
bool RecordWalk::TakeDescriptorSizes(WalkedMember& member, std::uint64_t data_start,
                                     std::string_view stored_name, bool local_zip64) {
  CentralDirectory* directory = Directory();
  if (end_read_failed_) return false;
  if (!directory) return true;
  const auto entry = directory->Find(member.position, walked_, stored_name);
  if (directory->read_failed()) return false;
  if (entry) TakeEntry(member, data_start, *entry, local_zip64);
  return true;
}

void RecordWalk::TakeEntry(WalkedMember& member, std::uint64_t data_start,
                           const CentralDirectory::Entry& entry, bool local_zip64) {
  member.sizes = entry.sizes;
  member.crc32 = entry.crc32;
  member.fields = FieldSource::CentralRecord;
  const bool wide = entry.wide || local_zip64 || entry.sizes.compressed >= Zip64Marker ||
                    entry.sizes.uncompressed >= Zip64Marker;
  member.next = BehindDescriptor(Add(data_start, entry.sizes.compressed), entry.sizes, wide);
}

// Behind the data: the first descriptor length behind which a record
// signature stands, first among those whose sizes are the member's.
std::uint64_t RecordWalk::BehindDescriptor(std::uint64_t data_end, const MemberSizes& sizes,
                                           bool wide) {
  const WindowBytes bytes = window_.At(data_end, kDescriptorLook);
  const bool has_signature = bytes && SignatureAt(*bytes) == DataDescriptor::Signature;
  std::array<std::size_t, 3> lengths{};
  std::size_t count = 0;
  if (has_signature) {
    lengths = {wide ? 24u : 16u, wide ? 16u : 24u};
    count = 2;
  } else {
    lengths = {wide ? 20u : 12u, wide ? 12u : 20u, 0u};
    count = 3;
  }
  if (!bytes) return Add(data_end, lengths[0]);  // the next read says why

  const auto record_behind = [&](std::size_t length) {
    const auto signature = SignatureAt(bytes->subspan(std::min(length, bytes->size())));
    return signature && IsRecordSignature(*signature);
  };
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t length = lengths[i];
    if (length == 0) {
      if (record_behind(0)) return data_end;
      continue;
    }
    const auto descriptor = DataDescriptor::Read(*bytes, length == 20 || length == 24);
    if (descriptor && descriptor->length == length && descriptor->sizes == sizes &&
        record_behind(length)) {
      member_.fields = FieldSource::Descriptor;
      member_.crc32 = descriptor->crc32;
      return Add(data_end, length);
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (record_behind(lengths[i])) return Add(data_end, lengths[i]);
  }
  return Add(data_end, lengths[0]);
}

// For a walk from byte 0, the directory is found at the first member that
// needs it: where the end record says, or, when a writer counted its offset
// without some bytes in front of it, right in front of the end record; when
// the end record gives no size, by its records.
CentralDirectory* RecordWalk::Directory() {
  if (directory_tried_) return directory_ ? &*directory_ : nullptr;
  directory_tried_ = true;
  const auto& end = End();
  if (!end || end->entries == 0) return nullptr;
  if (end->directory_size == 0) {
    // A writer that could not seek back left the directory's size out.
    const auto start = FindDirectoryByItsRecords(EndWindow(), *end);
    return start ? OpenDirectory(*start, end->directory_end - *start) : nullptr;
  }
  for (const std::optional<std::uint64_t> start :
       {std::optional(end->stated_offset), end->DirectoryStart()}) {
    if (!start) continue;
    const WindowBytes first = EndWindow().At(*start, 4);
    if (!first) {
      end_read_failed_ = true;
      return nullptr;
    }
    if (SignatureAt(*first) == CentralDirectoryRecord::Signature) {
      return OpenDirectory(*start, end->directory_size);
    }
  }
  return nullptr;
}

CentralDirectory* RecordWalk::OpenDirectory(std::uint64_t start, std::uint64_t size) {
  return &directory_.emplace(EndWindow(), start, size, shift_);
}

bool RecordWalk::EndsInsideDirectoryRecord() {
  for (std::uint64_t at = next_;;) {
    const WindowBytes head = window_.At(at, CentralDirectoryRecord::Size);
    if (!head) return false;
    if (SignatureAt(*head) != CentralDirectoryRecord::Signature) return false;
    const auto record = CentralDirectoryRecord::Read(*head);
    if (!record) return true;  // its fixed fields are cut
    const auto size = FileSize();
    if (size && Add(at, record->TotalSize()) > *size) return true;
    at = Add(at, record->TotalSize());
  }
}

}  // namespace quento
