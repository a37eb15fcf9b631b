// How the command line reports: messages in the window's words on standard error, each line
// led by "trellune-cli: " as other tools of the system do it; warnings as
// "trellune-cli: warning: TEXT"; the CR LF inside a message as a newline. Progress lines
// only while standard error is a terminal and --quiet was not given.
#pragma once

#include <iosfwd>
#include <string>

#include "messages.h"

namespace trellune::cli {

enum ExitCode { kSuccess = 0, kFailure = 1, kUsage = 2 };

std::string PrintableText(const std::string& text);
void PrintWarning(std::ostream& out, const UserMessage& message);
void PrintWarning(std::ostream& out, const std::string& text);
int Fail(const std::string& text);        // message to stderr, returns kFailure
int UsageError(const std::string& text);  // message to stderr, returns kUsage

// Puts "trellune-cli: " before every line written to std::cerr from now on, whoever writes
// it (the command line parser's own messages too).
void PrefixMessages();
// --quiet: no progress and no report of success, only warnings and errors.
void SetQuiet(bool quiet);
bool Quiet();
// A progress line ("Reading mma_ucp"): for a person watching a terminal only.
void PrintProgress(const std::string& text);
// What a command did, when it says more than its exit status ("Written and read back
// identical; ..."): left out with --quiet.
void PrintInfo(const std::string& text);

}  // namespace trellune::cli
