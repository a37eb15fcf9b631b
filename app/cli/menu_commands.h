// The menu file commands of trellune-cli: convert, export, import, diff, check.
#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace trellune {
class MenuFormat;
struct MenuDocument;
}  // namespace trellune

namespace trellune::cli {

// The save option overrides shared by convert and import, applied in this order as the
// window's controls would be: record length, icon code, C698p fix, "Save all data".
struct Overrides {
  std::optional<int> recordLength;
  std::optional<std::string> iconCode;
  std::optional<int> c698pFix;
  bool saveAllData = false;
};

struct MenuCommandArgs {
  std::string input;
  std::string output;
  std::optional<std::string> profile;
  Overrides overrides;
  std::optional<std::string> model;  // check: the phone model titles are measured against
  bool json = false;                 // check: the problems as JSON
};

// Reads the menu a command's argument names (a file of any menu format, or "-" for standard
// input) onto the kinds and options of `start`; warnings go to stderr. The format it was
// read in, or nullptr after saying on stderr why it could not be read.
const MenuFormat* ReadMenuArgument(const std::string& path, const MenuDocument& start,
                                   MenuDocument& doc);
// Writes the menu in `format` to `path` ("-": standard output) through the whole-or-nothing
// write; the exit code.
int WriteMenuTo(const MenuFormat& format, const MenuDocument& doc, const std::string& path);

// Registers the subcommands; `run` receives the exit code of the one that ran.
void AddMenuCommands(CLI::App& app, MenuCommandArgs& args, int& exitCode);

}  // namespace trellune::cli
