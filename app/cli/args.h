// Arguments shared by the commands: file and folder paths, which may not be empty, and "-"
// for a standard stream.
#pragma once

#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace trellune::cli {

// A required path argument; an empty one is a usage error.
CLI::Option* AddPathArgument(CLI::App* command, const std::string& name, std::string& value,
                             const std::string& description);

// An optional path option (such as --profiles-dir); an empty one is a usage error.
CLI::Option* AddPathOption(CLI::App* command, const std::string& name, std::string& value,
                           const std::string& description);

// Whether the output `out` would be written over the input `in` (the same file, by a link or
// a second name too): the file being read must never be replaced by what is made of it. "-"
// is standard input as `in` and standard output as `out`; only regular files count.
bool OutputIsInput(const std::string& in, const std::string& out);

}  // namespace trellune::cli
