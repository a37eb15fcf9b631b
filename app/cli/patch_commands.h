// The patch commands of trellune-cli: patch create, patch apply, merge.
#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace trellune::cli {

struct PatchCommandArgs {
  std::string base, edited, theirs;  // create: BASE EDITED; merge: BASE MINE THEIRS
  std::string patch, target;         // apply: PATCH TARGET
  std::string output;
  std::optional<std::string> profile;
  bool partial = false;
};

void AddPatchCommands(CLI::App& app, PatchCommandArgs& args, int& exitCode);

}  // namespace trellune::cli
