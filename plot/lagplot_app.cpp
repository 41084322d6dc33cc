// A lagplot run: options, then the table, then the view, in that order, so
// that nothing is written unless the table reads and the options fit it.
#include "plot/lagplot_app.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "plot/options.h"
#include "plot/table_reader.h"
#include "plot/views.h"

namespace lagplot {
namespace {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string systemReason() { return std::strerror(errno); }

std::string readWholeFile(const std::string& path) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw FileError("cannot open " + path + ": " + systemReason());
  std::string text;
  char block[1 << 16];
  while (true) {
    const std::size_t got = std::fread(block, 1, sizeof block, file);
    text.append(block, got);
    if (got < sizeof block) break;
  }
  const bool failed = std::ferror(file) != 0;
  const std::string reason = systemReason();
  std::fclose(file);
  if (failed) throw FileError("cannot read " + path + ": " + reason);
  return text;
}

// Standard output, or the file of -o, opened only when there is something
// to write.
class Output {
 public:
  Output(const std::optional<std::string>& path, std::ostream& standardOutput)
      : path_(path), standardOutput_(standardOutput) {}

  void write(const std::string& text) {
    if (path_ && !file_.is_open()) {
      errno = 0;
      file_.open(*path_, std::ios::binary | std::ios::trunc);
      if (!file_) throw FileError("cannot write " + *path_ + ": " + systemReason());
    }
    std::ostream& stream = path_ ? static_cast<std::ostream&>(file_) : standardOutput_;
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!stream) throw FileError("cannot write " + name() + ": " + systemReason());
  }

  void finish() {
    if (path_) {
      file_.close();
      if (!file_) throw FileError("cannot write " + name() + ": " + systemReason());
    } else {
      standardOutput_.flush();
      if (!standardOutput_) throw FileError("cannot write " + name());
    }
  }

 private:
  std::string name() const { return path_ ? *path_ : std::string("standard output"); }

  const std::optional<std::string>& path_;
  std::ostream& standardOutput_;
  std::ofstream file_;
};

void produce(const Options& options, const TransitionTable& table, Output& output) {
  const auto states = chosenStates(options, table);
  std::string text;
  switch (options.view) {
    case View::GRID:
      drawGrid(table, states, chosenLags(options, table), text);
      output.write(text);
      break;
    case View::HEATMAP:
      drawHeatmap(table, states, options.heatmapLag, text);
      output.write(text);
      break;
    case View::CSV:
      writeCsv(table, states, chosenLags(options, table), text, [&](std::string& part) {
        output.write(part);
        part.clear();
      });
      break;
  }
  output.finish();
}

}  // namespace

int runLagplot(const std::vector<std::string_view>& arguments, std::ostream& out, std::ostream& err) {
  Options options;
  try {
    options = parseOptions(arguments);
    if (options.showHelp) {
      out << helpText();
      return EXIT_DONE;
    }
    if (options.showVersion) {
      out << "lagplot " LAGPLOT_VERSION "\n";
      return EXIT_DONE;
    }
    const TransitionTable table = readTable(readWholeFile(options.tablePath));
    checkAgainstTable(options, table);
    Output output(options.outputPath, out);
    produce(options, table, output);
    return EXIT_DONE;
  } catch (const UsageError& error) {
    err << "lagplot: " << error.what() << '\n' << USAGE_LINE << '\n';
    return EXIT_USAGE;
  } catch (const TableFormatError& error) {
    err << "lagplot: " << options.tablePath << ':' << error.line << ':' << error.column << ": " << error.what() << '\n';
    return EXIT_BAD_TABLE;
  } catch (const FileError& error) {
    err << "lagplot: " << error.what() << '\n';
    return EXIT_BAD_TABLE;
  } catch (const std::bad_alloc&) {
    err << "lagplot: not enough memory for " << options.tablePath << '\n';
    return EXIT_BAD_TABLE;
  }
}

}  // namespace lagplot
