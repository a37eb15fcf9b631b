#include "args.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <optional>
#include <utility>

namespace trellune::cli {
namespace {

const CLI::Validator kNotEmpty(
    [](std::string& value) { return value.empty() ? std::string("a path cannot be empty") : ""; },
    "PATH");

// The regular file a command line name stands for: "-" is the standard stream `standard`,
// anything else the file the name leads to (/dev/stdout the one standard output is). nullopt
// for what is no regular file (a terminal, a pipe) or is not there.
std::optional<std::pair<dev_t, ino_t>> RegularFileId(const std::string& name, int standard) {
  struct stat st {};
  if ((name == "-" ? ::fstat(standard, &st) : ::stat(name.c_str(), &st)) != 0 ||
      !S_ISREG(st.st_mode))
    return std::nullopt;
  return std::pair{st.st_dev, st.st_ino};
}

}  // namespace

CLI::Option* AddPathArgument(CLI::App* command, const std::string& name, std::string& value,
                             const std::string& description) {
  return command->add_option(name, value, description)->required()->check(kNotEmpty);
}

CLI::Option* AddPathOption(CLI::App* command, const std::string& name, std::string& value,
                           const std::string& description) {
  return command->add_option(name, value, description)->check(kNotEmpty);
}

bool OutputIsInput(const std::string& in, const std::string& out) {
  const auto input = RegularFileId(in, STDIN_FILENO);
  return input && input == RegularFileId(out, STDOUT_FILENO);
}

}  // namespace trellune::cli
