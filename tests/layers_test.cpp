// Every #include of the tree keeps to the layers: base <- textfmt <- screen
// <- picker <- listing, the platform interfaces beside them (on base), the
// host implementations on the interfaces and textfmt, and the host reached
// from the layers only by the program itself (listing/main.cpp and the batch
// listing). Tests, benchmarks and fuzz targets may include anything.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace quento {
namespace {

namespace fs = std::filesystem;

// The folders a file's folder may include from, its own included.
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"base", {"base"}},
    {"textfmt", {"base", "textfmt"}},
    {"platform", {"base", "platform"}},
    {"platform/host", {"base", "textfmt", "platform", "platform/host"}},
    {"screen", {"base", "textfmt", "platform", "screen"}},
    {"picker", {"base", "textfmt", "platform", "screen", "picker"}},
    {"listing", {"base", "textfmt", "platform", "screen", "picker", "listing"}},
    {"listing/program",
     {"base", "textfmt", "platform", "screen", "picker", "listing", "platform/host",
      "listing/program"}},
};

// The layer a path of the tree belongs to ("" for tests and tools).
std::string LayerOf(const std::string& path) {
  if (path == "listing/main.cpp" || path.starts_with("listing/batch/")) return "listing/program";
  if (path.starts_with("platform/host/")) return "platform/host";
  const std::string top = path.substr(0, path.find('/'));
  return kAllowed.contains(top) ? top : "";
}

struct Violation {
  std::string file, include;
};

std::vector<Violation> Violations(const fs::path& root) {
  const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<Violation> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string path = fs::relative(entry.path(), root).generic_string();
    const std::string layer = LayerOf(path);
    if (layer.empty()) continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, m, include_line)) continue;
      const std::string target = m[1];
      const std::string target_layer = LayerOf(target);
      if (!kAllowed.at(layer).contains(target_layer)) found.push_back({path, target});
    }
  }
  return found;
}

TEST(Layers, NoFolderIncludesALayerAboveIt) {
  const fs::path root = QUENTO_SOURCE_DIR;
  for (const char* layer : {"base", "textfmt", "platform", "screen", "picker", "listing"}) {
    ASSERT_TRUE(fs::is_directory(root / layer)) << layer;
  }
  for (const Violation& v : Violations(root)) {
    ADD_FAILURE() << v.file << " includes " << v.include;
  }
}

TEST(Layers, TheRuleSeesAViolation) {
  const fs::path root = fs::temp_directory_path() / ("quento-layers-" + std::to_string(getpid()));
  fs::create_directories(root / "screen");
  std::ofstream(root / "screen" / "bad.cpp") << "#include \"picker/picker_state.h\"\n"
                                             << "#include \"screen/video.h\"\n";
  const std::vector<Violation> found = Violations(root);
  fs::remove_all(root);
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].file, "screen/bad.cpp");
  EXPECT_EQ(found[0].include, "picker/picker_state.h");
}

}  // namespace
}  // namespace quento
