/*
 * Registers "patch create" and "patch apply" under a "patch" group, plus the top-level "merge";
 * all three fill one PatchCommandArgs, and each callback stores its Run function's result in
 * exitCode. Menus are read through ReadMenuArgument onto the kinds of an editor that Start
 * prepares. Create writes a patch, while apply and merge hand a patch and target to ApplyAndWrite,
 * which writes OUT in the target's own format. Exit status is 0 when written, 1 only for
 * conflicting changes, and 2 for any other trouble.
 */
#include "patch_commands.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "args.h"
#include "io/file_io.h"
#include "menu_commands.h"
#include "mma/menu_editor.h"
#include "mma/menu_formats.h"
#include "mma/menu_patch.h"
#include "output.h"
#include "profile_commands.h"

namespace trellune::cli {
namespace {

// The kinds a patch is applied against: the --profile file's, else the built-in list.
std::optional<int> Start(const PatchCommandArgs& args, MenuEditor& start) {
  // Whatever code ApplyProfileOption returns is turned into kUsage, because for these commands 1
  // is reserved for conflicts.
  if (args.profile && ApplyProfileOption(*args.profile, start)) return kUsage;
  return std::nullopt;
}

// "-" sends the text to standard output; any other path gets the whole-file write, whose FileError
// becomes kFailure here.
int WritePatch(const MenuPatch& patch, const std::string& path) {
  const std::string text = PatchText(patch);
  try {
    if (path == "-")
      std::cout << text;
    else
      WriteFileAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  } catch (const FileError& e) {
    return Fail(e.what());
  }
  return kSuccess;
}

int RunCreate(const PatchCommandArgs& args) {
  // Standard input holds one menu, so it can stand for one side only.
  if (args.base == "-" && args.edited == "-")
    return UsageError("Only one of BASE and EDITED can be - (standard input)");
  MenuEditor start;
  if (auto code = Start(args, start)) return *code;
  MenuDocument base, edited;
  // The reads short-circuit: when BASE fails, EDITED is never read, and the reason is already on
  // stderr.
  if (!ReadMenuArgument(args.base, start.Document(), base) ||
      !ReadMenuArgument(args.edited, start.Document(), edited))
    return kUsage;
  // Trouble is 2, as for apply and merge.
  try {
    // A failed write comes back as kFailure and is raised to kUsage, keeping 1 free to mean
    // conflicts.
    return WritePatch(CreatePatch(base, edited), args.output) == kSuccess ? kSuccess : kUsage;
  } catch (const PatchError& e) {
    Fail(e.what());
    return kUsage;
  }
}

// Applies the patch to the target and writes OUT in the target's format: nothing when a
// change cannot apply, unless --partial. 0 written, 1 conflicts, 2 trouble.
int ApplyAndWrite(const MenuPatch& patch, const MenuDocument& target, const MenuFormat& format,
                  const PatchCommandArgs& args) {
  PatchApplied applied;
  try {
    applied = ApplyPatch(patch, target);
  } catch (const PatchError& e) {
    std::cerr << PrintableText(e.what()) << '\n';
    return kUsage;
  }
  // On standard error, so that OUT may be standard output.
  for (const ChangeOutcome& o : applied.outcomes)
    if (o.kind == ChangeOutcome::Kind::Conflict)
      std::cerr << PrintableText(args.partial ? "skipped: " + o.what.Text() + ": " + o.reason.Text()
                                              : OutcomeLine(o))
                << '\n';
  // Without --partial, one conflict is enough to block the write entirely. For example, 2
  // conflicts out of 5 changes write nothing and return 1.
  if (applied.Conflicts() && !args.partial) {
    std::cerr << "Nothing written: " << applied.Count(ChangeOutcome::Kind::Conflict)
              << " of the patch's changes cannot apply (--partial applies the rest)\n";
    return kFailure;
  }
  // Any trouble is 2: 1 says that changes conflict.
  if (WriteMenuTo(format, applied.menu, args.output) != kSuccess) return kUsage;
  // The summary is printed only after a successful write, and --quiet suppresses it.
  PrintInfo(DescribeOutcomes(applied));
  return kSuccess;
}

int RunApply(const PatchCommandArgs& args) {
  if (args.patch == "-" && args.target == "-")
    return UsageError("Only one of PATCH and TARGET can be - (standard input)");
  // This check runs before anything is read, so the target is never replaced by its own result,
  // even through a link or a second name.
  if (OutputIsInput(args.target, args.output)) {
    Fail("Cannot write " + args.output + ": it is the menu the patch applies to; write to " +
         "another file");
    return kUsage;
  }
  MenuEditor start;
  if (auto code = Start(args, start)) return *code;
  MenuPatch patch;
  try {
    // The read limit is one byte more than kMaxPatchJsonBytes.
    const std::vector<std::uint8_t> bytes =
        args.patch == "-" ? ReadStandardInput(kMaxPatchJsonBytes + 1)
                          : ReadFilePrefix(args.patch, kMaxPatchJsonBytes + 1);
    patch = ParsePatch(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const FileError& e) {
    std::cerr << PrintableText(e.what()) << '\n';
    return kUsage;
  } catch (const PatchError& e) {
    std::cerr << "Cannot read " << (args.patch == "-" ? "standard input" : args.patch) << ": "
              << PrintableText(e.what()) << '\n';
    return kUsage;
  }
  MenuDocument target;
  // The format the target was recognised in becomes the format OUT is written in.
  const MenuFormat* format = ReadMenuArgument(args.target, start.Document(), target);
  if (!format) return kUsage;
  return ApplyAndWrite(patch, target, *format, args);
}

// The changes from BASE to MINE, applied to THEIRS.
int RunMerge(const PatchCommandArgs& args) {
  // Each "-" counts as 1, so a sum of 2 or 3 means more than one menu would come from standard
  // input.
  if (int(args.base == "-") + int(args.edited == "-") + int(args.theirs == "-") > 1)
    return UsageError("Only one of BASE, MINE and THEIRS can be - (standard input)");
  if (OutputIsInput(args.theirs, args.output)) {
    Fail("Cannot write " + args.output + ": it is THEIRS, the menu the changes apply to; " +
         "write to another file");
    return kUsage;
  }
  MenuEditor start;
  if (auto code = Start(args, start)) return *code;
  MenuDocument base, mine, theirs;
  // BASE and MINE are read first, and THEIRS only after both succeed. Only THEIRS' format is kept,
  // for the output.
  if (!ReadMenuArgument(args.base, start.Document(), base) ||
      !ReadMenuArgument(args.edited, start.Document(), mine))
    return kUsage;
  const MenuFormat* format = ReadMenuArgument(args.theirs, start.Document(), theirs);
  if (!format) return kUsage;
  MenuPatch patch;
  try {
    patch = CreatePatch(base, mine);
  } catch (const PatchError& e) {
    std::cerr << PrintableText(e.what()) << '\n';
    return kUsage;
  }
  return ApplyAndWrite(patch, theirs, *format, args);
}

void AddOutput(CLI::App* cmd, std::string& output, const std::string& what) {
  // Required, and an empty value is rejected by the shared path check.
  AddPathOption(cmd, "-o,--output", output, what + " (- for standard output)")->required();
}

void AddCommonOptions(CLI::App* cmd, PatchCommandArgs& args) {
  cmd->add_option("--profile", args.profile,
                  "Profile file (NAME.prf) whose kinds the menus are read and checked with "
                  "(else the built-in kind list)");
}

}  // namespace

void AddPatchCommands(CLI::App& app, PatchCommandArgs& args, int& exitCode) {
  CLI::App* patch = app.add_subcommand(
      "patch", "Keep the changes from one menu to another apart from both (docs/menu-patch.md)");
  // A bare "patch" with neither create nor apply is a usage error.
  patch->require_subcommand(1);

  CLI::App* create = patch->add_subcommand(
      "create", "Write the changes that make EDITED of BASE as a patch (JSON)");
  AddPathArgument(create, "BASE", args.base, "the menu before the changes (- for standard input)");
  AddPathArgument(create, "EDITED", args.edited, "the menu after them (- for standard input)");
  AddOutput(create, args.output, "the patch to write");
  AddCommonOptions(create, args);
  create->callback([&] { exitCode = RunCreate(args); });

  CLI::App* apply = patch->add_subcommand(
      "apply",
      "Apply a patch to a menu and write the result in the menu's format; a change that "
      "cannot apply is listed with why, and nothing is written (exit status 1) unless "
      "--partial is given");
  AddPathArgument(apply, "PATCH", args.patch, "the patch (- for standard input)");
  AddPathArgument(apply, "TARGET", args.target, "the menu to apply it to (- for standard input)");
  AddOutput(apply, args.output, "the menu to write");
  AddCommonOptions(apply, args);
  apply->add_flag("--partial", args.partial, "apply what can apply, and list what was skipped");
  apply->callback([&] { exitCode = RunApply(args); });

  // Merge is added to the program itself, not under "patch", yet it shares the same argument
  // fields. That works because only one command runs per invocation.
  CLI::App* merge = app.add_subcommand(
      "merge",
      "Apply the changes from BASE to MINE to THEIRS (a firmware's new stock menu), and write "
      "the result in THEIRS' format; conflicts as for patch apply");
  AddPathArgument(merge, "BASE", args.base, "the menu MINE was made from");
  AddPathArgument(merge, "MINE", args.edited, "the menu with your changes");
  AddPathArgument(merge, "THEIRS", args.theirs, "the menu to carry them to");
  AddOutput(merge, args.output, "the menu to write");
  AddCommonOptions(merge, args);
  merge->add_flag("--partial", args.partial, "apply what can apply, and list what was skipped");
  merge->callback([&] { exitCode = RunMerge(args); });
}

}  // namespace trellune::cli
