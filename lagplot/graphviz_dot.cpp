// dot runs through std::system on files in a new temporary folder: the DOT
// text in, the SVG and dot's messages out. The command holds the path of
// dot as found on the PATH and those files, each quoted for the shell that
// runs it, so that no character of theirs can end a quote.
#include "lagplot/graphviz_dot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <system_error>

#include "cli/errors.h"

namespace lagplot {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr char PATH_SEPARATOR = ';';
constexpr const char* DOT_PROGRAM = "dot.exe";
#else
constexpr char PATH_SEPARATOR = ':';
constexpr const char* DOT_PROGRAM = "dot";
#endif

std::optional<fs::path> findOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view rest(path);
  while (true) {
    const auto separator = rest.find(PATH_SEPARATOR);
    const std::string_view folder = rest.substr(0, separator);
    if (!folder.empty()) {
      std::error_code error;
      const fs::path candidate = fs::path(folder) / program;
      if (fs::is_regular_file(candidate, error)) return candidate;
    }
    if (separator == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(separator + 1);
  }
}

// An argument for the shell: between single quotes on POSIX, where only a
// single quote needs care; between double quotes on Windows, where no file
// name holds one.
std::string quoted(const fs::path& path) {
  const std::string text = path.string();
#ifdef _WIN32
  return '"' + text + '"';
#else
  std::string result = "'";
  for (const char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + '\'';
#endif
}

// A folder of lagplot's own, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) throw cli::RunFailure("no temporary folder for dot: " + error.message());
    std::random_device seed;
    std::mt19937_64 names(seed());
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const fs::path candidate = base / ("lagplot-dot-" + std::to_string(names()));
      if (fs::create_directory(candidate, error)) path_ = candidate;
    }
    if (path_.empty()) throw cli::RunFailure("cannot make a temporary folder for dot in " + base.string());
  }
  ~ScratchFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  fs::path operator/(const char* name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string drawWithDot(std::string_view dotText) {
  const auto dot = findOnPath(DOT_PROGRAM);
  if (!dot) {
    throw cli::RunFailure(
        "--graph needs Graphviz's dot, which is not on the PATH: install Graphviz (the package graphviz), "
        "or write the DOT text with --dot FILE and draw it where Graphviz is");
  }
  const ScratchFolder folder;
  const fs::path input = folder / "chain.dot";
  const fs::path output = folder / "chain.svg";
  const fs::path messages = folder / "messages.txt";
  {
    std::ofstream file(input, std::ios::binary);
    file.write(dotText.data(), static_cast<std::streamsize>(dotText.size()));
    if (!file.flush()) throw cli::RunFailure("cannot write the graph for dot into " + input.string());
  }
  std::string command = quoted(*dot) + " -Tsvg -o " + quoted(output) + ' ' + quoted(input) + " 2> " + quoted(messages);
#ifdef _WIN32
  // cmd takes the first and the last quote of a command away.
  command = '"' + command + '"';
#endif
  const int status = std::system(command.c_str());
  std::error_code error;
  if (status != 0 || !fs::is_regular_file(output, error)) {
    std::string said = contentOf(messages);
    said = said.substr(0, said.find('\n'));
    throw cli::RunFailure("dot (" + dot->string() + ") could not draw the graph" +
                          (said.empty() ? std::string() : ": " + said));
  }
  return contentOf(output);
}

}  // namespace lagplot
