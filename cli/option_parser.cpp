// Parsing of a companion's command line, by the rules in option_parser.h.
#include "cli/option_parser.h"

#include <algorithm>
#include <utility>

#include "cli/errors.h"

namespace cli {
namespace {

// Reads a command line from left to right into options and operands. parseArguments splits an
// option into its name and a joined value, looks the name up in a DefinitionTable, and lets the
// definition's ValueRule decide whether the next argument is consumed too. Callers then ask
// ParsedArguments by long name, whichever form the user typed. The two built-in options are
// recognised by their address, so lookups must return pointers to these objects and not to copies.
const OptionDefinition HELP_OPTION{"help", 'h'};
const OptionDefinition VERSION_OPTION{"version"};

// Looks at the built-in names before the program's own, so a definition that reuses one is not
// found by it. The table keeps a reference and hands out pointers into the definitions, so the
// vector must outlive it and stay unchanged.
class DefinitionTable {
 public:
  explicit DefinitionTable(const std::vector<OptionDefinition>& definitions) : definitions_(definitions) {}

  const OptionDefinition* findLong(std::string_view name) const {
    if (name == HELP_OPTION.longName) return &HELP_OPTION;
    if (name == VERSION_OPTION.longName) return &VERSION_OPTION;
    const auto found = std::find_if(definitions_.begin(), definitions_.end(),
                                    [&](const OptionDefinition& s) { return s.longName == name; });
    return found == definitions_.end() ? nullptr : &*found;
  }

  const OptionDefinition* findShort(char name) const {
    if (name == HELP_OPTION.shortName) return &HELP_OPTION;
    const auto found = std::find_if(definitions_.begin(), definitions_.end(),
                                    [&](const OptionDefinition& s) { return s.shortName == name; });
    return found == definitions_.end() ? nullptr : &*found;
  }

  // Whether an argument that follows an option reads as an option rather
  // than as its value.
  bool readsAsOption(std::string_view argument) const {
    if (argument.starts_with("--")) return true;
    return argument.size() >= 2 && argument[0] == '-' && findShort(argument[1]) != nullptr;
  }

 private:
  const std::vector<OptionDefinition>& definitions_;
};

std::string quotedName(std::string_view name) { return "'" + std::string(name) + "'"; }

}  // namespace

bool ParsedArguments::given(std::string_view longName) const {
  return std::any_of(options_.begin(), options_.end(), [&](const GivenOption& o) { return o.longName == longName; });
}

// Gives the first match, so the later values of a repeatable option are found only through values.
std::optional<std::string> ParsedArguments::value(std::string_view longName) const {
  for (const GivenOption& option : options_) {
    if (option.longName == longName) return option.value;
  }
  return std::nullopt;
}

std::vector<std::string> ParsedArguments::values(std::string_view longName) const {
  std::vector<std::string> found;
  for (const GivenOption& option : options_) {
    if (option.longName == longName && option.value) found.push_back(*option.value);
  }
  return found;
}

std::optional<std::string> ParsedArguments::singleOperand(std::string_view what) const {
  if (operands_.size() > 1) throw UsageError("more than one " + std::string(what) + " given: '" + operands_[1] + "'");
  if (operands_.empty()) return std::nullopt;
  return operands_.front();
}

ParsedArguments parseArguments(const std::vector<OptionDefinition>& definitions,
                               const std::vector<std::string_view>& arguments) {
  const DefinitionTable table(definitions);
  ParsedArguments parsed;
  bool optionsEnded = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    // The order matters: a lone dash also starts with a dash, and once the options have ended even
    // a second -- is an operand.
    if (optionsEnded || argument == STANDARD_INPUT_OPERAND || !argument.starts_with('-')) {
      parsed.operands_.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // The name as given ("--lags", "-o"), its definition, and a value in the same
    // argument.
    std::string_view name;
    // An optional, since --name= gives an empty value while --name gives none.
    std::optional<std::string_view> joined;
    const OptionDefinition* definition = nullptr;
    if (argument.starts_with("--")) {
      const std::size_t equals = argument.find('=');
      name = argument.substr(0, equals);
      if (equals != std::string_view::npos) joined = argument.substr(equals + 1);
      definition = table.findLong(name.substr(2));
    } else {
      name = argument.substr(0, 2);
      // No equals sign is stripped here: -o=x gives the value =x.
      if (argument.size() > 2) joined = argument.substr(2);
      definition = table.findShort(argument[1]);
    }
    if (definition == nullptr) throw UsageError("unknown option " + quotedName(name));

    std::optional<std::string> value;
    switch (definition->value) {
      case ValueRule::NONE:
        if (joined) throw UsageError("option " + quotedName(name) + " takes no value");
        break;
      case ValueRule::JOINED_ONLY:
        if (joined) value = std::string(*joined);
        break;
      case ValueRule::REQUIRED:
        if (joined) {
          value = std::string(*joined);
        } else if (at + 1 < arguments.size() && !table.readsAsOption(arguments[at + 1])) {
          // Stepping at forward keeps the value from being read again as an argument of its own.
          value = std::string(arguments[++at]);
        } else {
          throw UsageError("option " + quotedName(name) + " needs a value");
        }
        break;
    }
    // Comes after the value rules, so --help=x is still an error, and before anything is stored,
    // so the request never shows up among the given options.
    if (definition == &HELP_OPTION || definition == &VERSION_OPTION) {
      parsed.request = definition == &HELP_OPTION ? Request::SHOW_HELP : Request::SHOW_VERSION;
      return parsed;
    }
    if (!definition->repeatable && parsed.given(definition->longName))
      throw UsageError("option " + quotedName(name) + " is given twice");
    parsed.options_.push_back({std::string(definition->longName), std::move(value)});
  }
  return parsed;
}

std::vector<std::string_view> argumentsOf(int argc, char** argv) {
  // argc may be 0, and argv + 1 would then lie past argv + argc. The views returned below point
  // into argv's own texts.
  if (argc <= 1) return {};
  return {argv + 1, argv + argc};
}

}  // namespace cli
