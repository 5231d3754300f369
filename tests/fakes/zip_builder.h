#pragma once
// Builds ZIP archives byte by byte for tests: local headers with any field
// values (sizes need not match the data), member data, and a central
// directory record and end record to close the archive.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quento {

struct ZipMember {
  std::string name = "FILE.TXT";
  std::uint16_t method = 0;
  std::uint32_t compressed = 0;    // the header's field
  std::uint32_t uncompressed = 0;  // the header's field
  std::uint16_t date = 0x1A6F;     // 1993-03-15
  std::uint16_t time = 0x70E0;     // 14:07
  std::uint16_t flags = 0;
  std::uint16_t extra_length = 0;
  // Bytes of data written after the header; by default as many as the field says.
  std::int64_t data_length = -1;
  // The name length field; by default the name's length.
  std::int32_t name_length_field = -1;
};

class ZipBuilder {
 public:
  ZipBuilder& Member(const ZipMember& m) {
    Le32(0x04034B50);
    Le16(20);
    Le16(m.flags);
    Le16(m.method);
    Le16(m.time);
    Le16(m.date);
    Le32(0x12345678);
    Le32(m.compressed);
    Le32(m.uncompressed);
    Le16(
        static_cast<std::uint16_t>(m.name_length_field >= 0 ? m.name_length_field : m.name.size()));
    Le16(m.extra_length);
    Raw(m.name);
    Fill(m.extra_length, 'e');
    Fill(m.data_length >= 0 ? static_cast<std::size_t>(m.data_length) : m.compressed, 'd');
    return *this;
  }
  // One central directory record and the end record.
  ZipBuilder& CentralDirectory() {
    Le32(0x02014B50);
    Fill(42, '\0');
    Le32(0x06054B50);
    Fill(18, '\0');
    return *this;
  }
  ZipBuilder& Raw(std::string_view bytes) {
    for (char c : bytes)
      out_.push_back(static_cast<std::byte>(c));
    return *this;
  }
  ZipBuilder& Fill(std::size_t count, char c) {
    out_.insert(out_.end(), count, static_cast<std::byte>(c));
    return *this;
  }
  ZipBuilder& Le16(std::uint16_t v) {
    out_.push_back(static_cast<std::byte>(v & 0xFF));
    out_.push_back(static_cast<std::byte>(v >> 8));
    return *this;
  }
  ZipBuilder& Le32(std::uint32_t v) {
    Le16(static_cast<std::uint16_t>(v & 0xFFFF));
    return Le16(static_cast<std::uint16_t>(v >> 16));
  }
  [[nodiscard]] std::vector<std::byte> Bytes() const { return out_; }
  [[nodiscard]] std::size_t Size() const { return out_.size(); }

 private:
  std::vector<std::byte> out_;
};

}  // namespace quento
