// The folders and the libraries agree, and every #include keeps to them:
// each source file of the product lies in the folder of one library, and
// includes only its own library's files and the public headers (never the
// detail/ folder) of the libraries its library links, directly or through
// others. The libraries, their folders and what each links are read from
// the list the build writes (quento_write_layers). Tests, benchmarks and
// fuzz targets may include anything.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quento {
namespace {

namespace fs = std::filesystem;

// Folders of the tree that hold no library.
const std::set<std::string> kNotProduct = {"tests", "bench", "fuzz", "scripts", "docs", "cmake"};

struct Layer {
  std::string folder;
  std::vector<std::string> depends;
};

struct Layers {
  std::map<std::string, Layer> by_name;

  // The library whose folder holds path ("" for none).
  [[nodiscard]] std::string Owner(const std::string& path) const {
    std::string owner;
    std::size_t longest = 0;
    for (const auto& [name, layer] : by_name) {
      const std::string& folder = layer.folder;
      if (path.starts_with(folder + "/") && folder.size() > longest) {
        owner = name;
        longest = folder.size();
      }
    }
    return owner;
  }

  // Every library name links, itself included.
  [[nodiscard]] std::set<std::string> Reach(const std::string& name) const {
    std::set<std::string> reached;
    std::vector<std::string> todo = {name};
    while (!todo.empty()) {
      const std::string next = todo.back();
      todo.pop_back();
      if (!reached.insert(next).second || !by_name.contains(next)) continue;
      for (const std::string& d : by_name.at(next).depends)
        todo.push_back(d);
    }
    return reached;
  }
};

// "name folder dependency..." a line.
Layers ReadLayers(std::istream& in) {
  Layers layers;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name;
    Layer layer;
    if (!(words >> name >> layer.folder)) continue;
    for (std::string d; words >> d;)
      layer.depends.push_back(d);
    layers.by_name[name] = layer;
  }
  return layers;
}

struct Violation {
  std::string file, what;
};

bool IsSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".cpp";
}

// The include's path from the root: relative to the including file when it
// names a file there (as the compiler looks first), else from the root.
std::string IncludedPath(const fs::path& root, const std::string& file, const std::string& target) {
  const fs::path beside = fs::path(file).parent_path() / target;
  if (fs::exists(root / beside)) return beside.lexically_normal().generic_string();
  return fs::path(target).lexically_normal().generic_string();
}

void CheckIncludes(const fs::path& root, const Layers& layers, const std::string& file,
                   const std::string& owner, std::vector<Violation>& found) {
  static const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
  const std::set<std::string> reach = layers.Reach(owner);
  std::ifstream in(root / file);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (!std::regex_search(line, m, include_line)) continue;
    const std::string target = IncludedPath(root, file, m[1]);
    const std::string library = layers.Owner(target);
    if (library == owner) continue;
    if (library.empty()) {
      found.push_back({file, "includes " + target + ", which belongs to no library"});
    } else if (!reach.contains(library)) {
      found.push_back(
          {file, "includes " + target + " of " + library + ", which " + owner + " does not link"});
    } else if (target.starts_with(layers.by_name.at(library).folder + "/detail/")) {
      found.push_back({file, "includes " + target + ", private to " + library});
    }
  }
}

std::vector<Violation> Violations(const fs::path& root, const Layers& layers) {
  std::vector<Violation> found;
  for (const auto& [name, layer] : layers.by_name) {
    if (!fs::is_directory(root / layer.folder)) found.push_back({layer.folder, "is no folder"});
  }
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string path = fs::relative(it->path(), root).generic_string();
    if (it->is_directory() &&
        (path.starts_with(".") || path.starts_with("build") || kNotProduct.contains(path))) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || !IsSource(it->path())) continue;
    const std::string owner = layers.Owner(path);
    if (owner.empty()) {
      found.push_back({path, "lies in the folder of no library"});
      continue;
    }
    CheckIncludes(root, layers, path, owner, found);
  }
  return found;
}

TEST(Layers, EveryIncludeKeepsToTheLibraries) {
  std::ifstream manifest(QUENTO_LAYERS_FILE);
  ASSERT_TRUE(manifest) << QUENTO_LAYERS_FILE;
  const Layers layers = ReadLayers(manifest);
  ASSERT_GE(layers.by_name.size(), 8U);
  for (const Violation& v : Violations(QUENTO_SOURCE_DIR, layers)) {
    ADD_FAILURE() << v.file << " " << v.what;
  }
}

// A small tree of three libraries, c on b on a, in a temporary folder.
class PlantedTree : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"a/detail", "b", "c", "tests"})
      fs::create_directories(root_ / d);
    Write("a/a.h", "");
    Write("a/detail/inner.h", "");
    Write("a/a.cpp", "#include \"a/a.h\"\n#include \"detail/inner.h\"\n");
    Write("b/b.h", "#include \"a/a.h\"\n");
    Write("c/c.cpp", "#include \"b/b.h\"\n#include \"a/a.h\"\n");
    Write("tests/t.cpp", "#include \"a/detail/inner.h\"\n#include \"c/c.h\"\n");
    std::istringstream manifest("quento_a a\nquento_b b quento_a\nquento_c c quento_b\n");
    layers_ = ReadLayers(manifest);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(root_ / path) << text;
  }
  [[nodiscard]] std::vector<std::string> Found() const {
    std::vector<std::string> lines;
    for (const Violation& v : Violations(root_, layers_))
      lines.push_back(v.file + " " + v.what);
    return lines;
  }

  fs::path root_ = fs::temp_directory_path() / ("quento-layers-" + std::to_string(getpid()));
  Layers layers_;
};

TEST_F(PlantedTree, KeepsToTheLayersAsBuilt) {
  EXPECT_EQ(Found(), std::vector<std::string>{});
}

TEST_F(PlantedTree, SeesAnIncludeOfALayerAbove) {
  Write("b/b.cpp", "#include \"b/b.h\"\n#include \"c/c.h\"\n");
  EXPECT_EQ(Found(), std::vector<std::string>{
                         "b/b.cpp includes c/c.h of quento_c, which quento_b does not link"});
}

TEST_F(PlantedTree, SeesAnIncludeOfAnotherLibrarysDetail) {
  Write("c/c.h", "#include \"a/detail/inner.h\"\n");
  EXPECT_EQ(Found(),
            std::vector<std::string>{"c/c.h includes a/detail/inner.h, private to quento_a"});
}

TEST_F(PlantedTree, SeesAFileOutsideEveryLibrary) {
  fs::create_directories(root_ / "d");
  Write("d/d.cpp", "");
  Write("a/x.cpp", "#include \"tests/fake.h\"\n");
  std::vector<std::string> found = Found();
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found,
            (std::vector<std::string>{"a/x.cpp includes tests/fake.h, which belongs to no library",
                                      "d/d.cpp lies in the folder of no library"}));
}

}  // namespace
}  // namespace quento
