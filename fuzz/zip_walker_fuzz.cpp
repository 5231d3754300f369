// The ZIP walker over arbitrary archive bytes. The record walk by itself,
// over a files fake that records what was asked: every walk ends, each
// record lies at least 30 bytes behind the last, no member is read past the
// file's end, the central directory is opened at most once and the reads
// grow with the file, not with its square. Then the archive table: it never
// fails on archive bytes, and no member line can break the list file's lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "listing/record_walk.h"
#include "listing/zip_records.h"
#include "listing/zip_walker.h"
#include "tests/fakes/memory_files.h"
#include "tests/fakes/recording_files.h"

namespace {

using namespace quento;

constexpr const char* kPath = "C:\\FUZZ.ZIP";

void Check(bool condition) {
  if (!condition) std::abort();
}

void WalkByItself(std::span<const std::byte> bytes) {
  RecordingFiles files(kPath, bytes);
  auto file = files.OpenRead(kPath);
  RecordWalk walk(*file);
  std::uint64_t members = 0;
  std::uint64_t last = 0;
  while (const auto member = walk.Next()) {
    ++members;
    Check(members <= files.size() / LocalFileHeader::Size + 1);  // the walk ends
    Check(members == 1 || member->position >= last + LocalFileHeader::Size);
    Check(member->next >= member->position + LocalFileHeader::Size);
    Check(member->position + LocalFileHeader::Size + member->name.size() <= files.size());
    last = member->position;
  }
  Check(!walk.Next());
  Check(files.opened.size() <= 2);
  // Per member a header, a name, a descriptor's signature and a central
  // record; beyond that at most one read per 4 bytes of extra fields and a
  // few for the end records.
  Check(files.reads.size() <= 8 * (members + 1) + files.size() / 2 + 16);
}

void Table(std::span<const std::byte> bytes) {
  MemoryFiles files;
  files.files[kPath].assign(bytes.begin(), bytes.end());
  ListFile list(files);
  ArchiveDisplay quiet;
  ArchiveLister lister(files, list, quiet);
  Check(lister.WriteArchiveTable(kPath));
  Check(lister.Scan().MemberCount <= bytes.size() / LocalFileHeader::Size + 1);
  const std::string text = files.Text("QUENTO.LST");
  for (std::size_t at = 0; at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    Check(c != '\r' || (at + 1 < text.size() && text[at + 1] == '\n'));
    Check(c >= 0x20 || c == '\r' || c == '\n');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
  WalkByItself(bytes);
  Table(bytes);
  return 0;
}
