/*
 * Follows an archive's local headers by computed positions and hands out one member for each call
 * of Next. The header and the stored name are read first, then the sizes are settled, and from
 * them comes the position kept in next_ for the following call. The central directory is brought
 * in only for members with a descriptor, and stays open for later ones.
 */
#include "listing/record_walk.h"

#include <array>
#include <limits>
#include <span>

#include "listing/detail/extra_field.h"
#include "listing/detail/little_endian.h"

namespace quento {
namespace {

constexpr std::uint32_t kDescriptorSignature = 0x08074B50;
constexpr std::uint64_t kDescriptorLength = 12;       // crc-32 and two 4-byte sizes
constexpr std::uint64_t kZip64DescriptorLength = 20;  // crc-32 and two 8-byte sizes

bool ReadExactly(InputFile& file, std::span<std::byte> out) {
  const auto got = file.Read(out);
  return got && *got == out.size();
}

// a + b, or the largest position when the sum does not fit: a record there
// is never found, so sizes beyond any file end the walk.
std::uint64_t Add(std::uint64_t a, std::uint64_t b) {
  // Compared by subtraction, since a + b itself could wrap around before the test.
  return b > std::numeric_limits<std::uint64_t>::max() - a
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

}  // namespace

std::optional<WalkedMember> RecordWalk::Next() {
  if (ended_) return std::nullopt;
  // Set in advance, so that each early return below leaves the walk ended; only a complete member
  // clears it again.
  ended_ = true;

  WalkedMember member;
  member.position = next_;
  std::array<std::byte, LocalHeaderSize> raw{};
  if (!file_.Seek(member.position) || !ReadExactly(file_, raw)) return std::nullopt;
  const auto header = LocalFileHeader::parse(raw);
  if (!header) return std::nullopt;
  member.header = *header;

  std::array<char, StoredName::capacity> name{};
  const std::size_t name_size = std::min<std::size_t>(header->name_length, name.size());
  if (!ReadExactly(file_, std::as_writable_bytes(std::span(name.data(), name_size)))) {
    return std::nullopt;
  }
  member.name.assign(std::string_view(name.data(), name_size));

  const bool wide = header->compressed_size == detail::Zip64Marker ||
                    header->uncompressed_size == detail::Zip64Marker;
  const bool descriptor = (header->flags & FlagDataDescriptor) != 0;
  // Uses the full name length, not the part that was read: a 200-byte name yields 79 bytes, but
  // the extra field still starts 230 bytes behind the header's position.
  const std::uint64_t extra_start = Add(member.position, LocalHeaderSize + header->name_length);
  const std::uint64_t data_start = Add(extra_start, header->extra_length);
  std::optional<detail::Zip64Block> zip64;
  // A descriptor member needs the block even when its sizes are not marked, because its presence
  // decides between a descriptor of 12 and one of 20 bytes.
  if ((wide || descriptor) && header->extra_length > 0) {
    zip64 = detail::FindZip64Block(file_, extra_start, header->extra_length);
  }
  member.sizes = LocalSizes(*header, zip64 ? zip64->bytes() : std::span<const std::byte>());
  // For a header at 0 with an 8-byte name, no extra field and 100 data bytes this is 30 + 8 + 100
  // = 138. A descriptor with signature, when the directory knows the member, moves it to 138 + 16
  // = 154.
  member.next = Add(data_start, member.sizes.compressed);
  if (descriptor) {
    if (const auto sizes = Directory().Find(member.position)) {
      member.sizes = *sizes;
      const std::uint64_t data_end = Add(data_start, sizes->compressed);
      member.next = Add(data_end, DescriptorLength(data_end, zip64.has_value()));
    }
  }
  next_ = member.next;
  ended_ = false;
  return member;
}

// The descriptor's length at `at`: its optional signature, then the crc-32
// and the two sizes.
std::uint64_t RecordWalk::DescriptorLength(std::uint64_t at, bool zip64) {
  const std::uint64_t body = zip64 ? kZip64DescriptorLength : kDescriptorLength;
  std::array<std::byte, 4> signature{};
  // Moves the file position, which does no harm because Next seeks before it reads. A failed read
  // counts as no signature.
  if (file_.Seek(at) && ReadExactly(file_, signature) &&
      detail::Le32(signature, 0) == kDescriptorSignature) {
    return signature.size() + body;
  }
  return body;
}

CentralDirectory& RecordWalk::Directory() {
  if (!directory_) directory_.emplace(files_.OpenRead(path_));
  return *directory_;
}

}  // namespace quento
