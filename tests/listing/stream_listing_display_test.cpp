#include "listing/batch/stream_listing_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quento {
namespace {

// Everything written to a memory stream.
class Captured {
 public:
  Captured() : file_(open_memstream(&data_, &size_)) {}
  ~Captured() {
    std::fclose(file_);
    std::free(data_);
  }
  std::FILE* file() { return file_; }
  std::string text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

TEST(StreamListingDisplay, PlainLinesWithoutATerminal) {
  Captured out;
  StreamListingDisplay display(out.file(), false, "");
  display.ShowProcessingFile(1, "C:\\A\\X.ZIP");
  display.ShowMemberAdded("X.TXT ...");
  display.ShowOpenError("C:\\A\\GONE.ZIP");
  display.ShowNotZip("C:\\A\\FAKE.ZIP");
  display.ShowCompleted(3, "C:\\A\\", "");
  display.ShowNoZipFiles("C:\\B\\");
  display.ShowWriteError("QUENTO.LST");
  EXPECT_EQ(out.text(),
            "Error opening C:\\A\\GONE.ZIP\n"
            "C:\\A\\FAKE.ZIP isn't an zip file!\n"
            "Completed processing 3 ZIP files in C:\\A\\\n"
            " listing updated\n"
            "No Zip files found in C:\\B\\\n"
            "Error writing QUENTO.LST\n");
}

TEST(StreamListingDisplay, ProgressIsOneLineUpdatedInPlaceOnATerminal) {
  Captured out;
  StreamListingDisplay display(out.file(), true, "/tmp/out.lst");
  display.ShowProcessingFile(1, "C:\\A\\X.ZIP");
  display.ShowCompleted(1, "C:\\A\\", "");
  EXPECT_EQ(out.text(),
            "\r\x1B[KProcessing File #1 : C:\\A\\X.ZIP"
            "\r\x1B[KCompleted processing 1 ZIP files in C:\\A\\\n"
            "/tmp/out.lst listing updated\n");
}

TEST(StreamListingDisplay, CodePage437BecomesUtf8AndControlsNeverPass) {
  Captured out;
  StreamListingDisplay display(out.file(), false, "");
  display.ShowNotZip("C:\\\x84\x1B[2J.ZIP");
  EXPECT_EQ(out.text(), "C:\\\xC3\xA4?[2J.ZIP isn't an zip file!\n");
}

}  // namespace
}  // namespace quento
