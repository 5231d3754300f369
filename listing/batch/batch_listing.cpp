/*
 * Runs one directory listing from start to end and turns its result into an exit code. A named
 * output is put in front of the DOS view, and only the list file is given that wrapper; the run
 * itself reads through the plain view.
 */
#include "listing/batch/batch_listing.h"

#include "listing/batch/stream_listing_display.h"
#include "listing/directory_run.h"
#include "platform/host/host_files.h"

namespace quento {
namespace {

// The DOS view for everything but the list file, which is the host file the
// user named (created when it does not exist).
class NamedOutput final : public DosFileSystem {
 public:
  NamedOutput(DosFileSystem& view, std::string host_path)
      : view_(view), host_path_(std::move(host_path)) {}
  bool FindFirst(std::string_view path, std::uint8_t attr, DosSearchRecord& record) override {
    return view_.FindFirst(path, attr, record);
  }
  bool FindNext(DosSearchRecord& record) override { return view_.FindNext(record); }
  std::optional<DosPath> CurrentDirectory(std::uint8_t drive) override {
    return view_.CurrentDirectory(drive);
  }
  std::unique_ptr<InputFile> OpenRead(std::string_view path) override {
    return view_.OpenRead(path);
  }
  // The DOS path asked for is ignored: every append open leads to the one host file.
  std::unique_ptr<OutputFile> OpenAppend(std::string_view) override {
    return OpenHostAppend(host_path_.c_str(), true);
  }

 private:
  DosFileSystem& view_;
  std::string host_path_;
};

}  // namespace

int RunBatchListing(const BatchListing& job, DosFileSystem& files, Clock& clock,
                    std::FILE* messages, bool messages_to_terminal) {
  // Declared ahead of list, so it is destroyed after the list file that was built on it.
  std::optional<NamedOutput> named;
  if (job.output) named.emplace(files, *job.output);
  DosFileSystem& list_files = named ? static_cast<DosFileSystem&>(*named) : files;

  ListFile list(list_files);
  StreamListingDisplay display(messages, messages_to_terminal, job.output.value_or(""));
  DirectoryRun run(files, clock, list, display);
  // Only a failed write gives 1; any other result of the run counts as success.
  return run.ListDirectory(job.directory) == RunResult::WriteFailed ? 1 : 0;
}

}  // namespace quento
