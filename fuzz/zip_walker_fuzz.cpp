// The ZIP walker over arbitrary archive bytes: it must not crash, must not
// read past what the file holds, and every walk must end with at most one
// member per 30 bytes of the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "listing/zip_walker.h"
#include "tests/fakes/memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quento;
  MemoryFiles files;
  auto& archive = files.files["C:\\FUZZ.ZIP"];
  archive.resize(size);
  for (std::size_t i = 0; i < size; ++i)
    archive[i] = static_cast<std::byte>(data[i]);
  ListFile list(files);
  ArchiveDisplay quiet;
  ArchiveLister lister(files, list, quiet);
  if (!lister.WriteArchiveTable("C:\\FUZZ.ZIP")) std::abort();
  if (lister.Scan().MemberCount > size / 30 + 1) std::abort();
  // No member line may carry a byte that would break the list file's lines.
  const std::string text = files.Text("QUENTO.LST");
  for (std::size_t at = 0; at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n')) std::abort();
    if (c < 0x20 && c != '\r' && c != '\n') std::abort();
  }
  return 0;
}
