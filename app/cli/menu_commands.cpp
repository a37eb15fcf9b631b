#include "menu_commands.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "args.h"
#include "io/file_io.h"
#include "mma/menu_check.h"
#include "mma/menu_diff.h"
#include "mma/menu_editor.h"
#include "mma/menu_formats.h"
#include "mma/menu_json.h"
#include "mma/menu_reader.h"
#include "mma/menu_source.h"
#include "output.h"
#include "profile_commands.h"
#include "profiles/phone_models.h"

namespace trellune::cli {
namespace {

// Usage problems found while applying the overrides (the window has these controls disabled
// in 36-byte mode, so the command line refuses them there).
std::optional<std::string> ApplyOverrides(MenuEditor& editor, const Overrides& o) {
  if (o.recordLength) editor.SelectRecordLength(*o.recordLength);
  if (o.iconCode && !editor.SetIconMarker(*o.iconCode == "06" ? IconMarker::k06 : IconMarker::k0C))
    return "--icon-code needs 22-byte records (36-byte files always use 0C)";
  if (o.c698pFix && !editor.SetC698pFix(*o.c698pFix == 1))
    return "--c698p-fix needs 22-byte records";
  if (o.saveAllData) editor.SetSaveAllData(true);
  return std::nullopt;
}

void AddProfileOption(CLI::App* cmd, std::optional<std::string>& profile) {
  cmd->add_option("--profile", profile,
                  "Profile file (NAME.prf) to load first, as selecting it in the editor does");
}

void AddOverrideOptions(CLI::App* cmd, Overrides& o) {
  cmd->add_option("--record-length", o.recordLength, "Record length of the output: 22 or 36")
      ->check(CLI::IsMember({22, 36}));
  cmd->add_option("--icon-code", o.iconCode, "Custom icon type code (22-byte only): 06 or 0C")
      ->check(CLI::IsMember({"06", "0C"}));
  cmd->add_option("--c698p-fix", o.c698pFix, "C698p header fix (22-byte only): 0 or 1")
      ->check(CLI::IsMember({0, 1}));
  cmd->add_flag("--save-all-data", o.saveAllData,
                "Keep item types and data frames the editor does not know");
}

// How an output given as "-" (or /dev/stdout) is named in messages.
std::string OutputName(const std::string& out) {
  return out == "-" ? "standard output" : out;
}

// Reads a menu as the Open command does; its warnings go to stderr, naming the file.
// Returns an exit code on failure.
std::optional<int> OpenMenu(const std::string& path, MenuEditor& editor) {
  try {
    for (const UserMessage& w : editor.Open(path).warnings)
      PrintWarning(std::cerr, path + ": " + w.text);
  } catch (const MenuReadError& e) {
    return Fail(e.what());
  }
  return std::nullopt;
}

// Writes the menu in `format` to `path`, or to standard output when it is "-".
int WriteMenu(const MenuFormat& format, const MenuDocument& doc, const std::string& path) {
  const WriteOutcome out = format.Write(doc);
  if (!out.ok()) return Fail(out.refusal->text);
  try {
    if (path == "-")
      std::cout.write(reinterpret_cast<const char*>(out.bytes.data()),
                      std::streamsize(out.bytes.size()));
    else
      WriteFileAtomically(path, out.bytes);
  } catch (const FileError& e) {
    return Fail(e.what());
  }
  return kSuccess;
}

// Writes the menu as an mma_ucp file, in the dialect the options select.
int SaveMenu(const std::string& path, MenuEditor& editor, const Overrides& overrides) {
  if (auto usage = ApplyOverrides(editor, overrides)) return UsageError(*usage);
  return WriteMenu(MmaUcpFormat(), editor.Document(), path);
}

// The start-up state, with the --profile file loaded onto it when one was given.
std::optional<int> StartState(const MenuCommandArgs& args, MenuEditor& editor) {
  if (args.profile) return ApplyProfileOption(*args.profile, editor);
  return std::nullopt;
}

int RunConvert(const MenuCommandArgs& args) {
  if (OutputIsInput(args.input, args.output))
    return Fail("Cannot write " + OutputName(args.output) +
                ": it is the menu file being converted; write to another file");
  MenuEditor editor;
  if (auto code = StartState(args, editor)) return *code;
  if (auto code = OpenMenu(args.input, editor)) return *code;
  return SaveMenu(args.output, editor, args.overrides);
}

int RunExport(const MenuCommandArgs& args) {
  if (OutputIsInput(args.input, "-"))
    return Fail("Cannot write standard output: it is the menu file being exported (" + args.input +
                "); write to another file");
  MenuEditor editor;
  if (auto code = StartState(args, editor)) return *code;
  if (auto code = OpenMenu(args.input, editor)) return *code;
  if (args.overrides.saveAllData) editor.SetSaveAllData(true);
  return WriteMenu(JsonMenuFormat(), editor.Document(), "-");
}

int RunImport(const MenuCommandArgs& args) {
  // JSON is "-": standard input, as OUT "-" is standard output.
  const bool fromStdin = args.input == "-";
  const std::string named = fromStdin ? "standard input" : args.input;
  // The JSON source must never be overwritten by the menu file written from it, also when it
  // comes as standard input.
  if (OutputIsInput(args.input, args.output))
    return Fail("Cannot write " + OutputName(args.output) + ": it is the JSON file being imported" +
                (fromStdin ? " (standard input)" : ""));
  MenuEditor editor;
  if (auto code = StartState(args, editor)) return *code;
  // Asked for here, it also covers a form that does not say.
  if (args.overrides.saveAllData) editor.SetSaveAllData(true);
  const MenuFormat& json = JsonMenuFormat();
  try {
    const std::vector<std::uint8_t> bytes = fromStdin
                                                ? ReadStandardInput(json.ReadLimit())
                                                : ReadFilePrefix(args.input, json.ReadLimit());
    editor.Open(bytes, named, json);
  } catch (const FileError& e) {
    return Fail(e.what());
  } catch (const MenuJsonError& e) {
    return Fail("Cannot read " + named + ": " + e.what());
  }
  return SaveMenu(args.output, editor, args.overrides);
}

// As diff(1): 0 the same, 1 different, 2 trouble.
int RunDiff(const MenuCommandArgs& args) {
  // Both menus are read with the kinds of the profile, when one is given.
  // "-" is standard input, which holds one menu: it can stand for one side only.
  if (args.input == "-" && args.output == "-")
    return UsageError("Only one of A and B can be - (standard input); name the other menu's file");
  MenuEditor start;
  if (args.profile && ApplyProfileOption(*args.profile, start)) return kUsage;
  MenuDocument menus[2];
  const std::string* paths[2] = {&args.input, &args.output};
  for (int i = 0; i < 2; ++i)
    if (!ReadMenuArgument(*paths[i], start.Document(), menus[i])) return kUsage;
  const std::vector<MenuDifference> differences = CompareMenus(menus[0], menus[1]);
  for (const MenuDifference& d : differences)
    for (const std::string& line : DifferenceLines(d)) std::cout << line << '\n';
  return differences.empty() ? kSuccess : kFailure;
}

// The check a write makes first: one problem a line (or JSON); 1 when one blocks the write.
int RunCheck(const MenuCommandArgs& args) {
  MenuEditor editor;
  const PhoneModels models = LoadPhoneModels(std::filesystem::current_path());
  const PhoneModel* model = nullptr;
  if (args.model) {
    model = FindPhoneModel(models, *args.model);
    if (!model) {
      std::string known;
      for (const PhoneModel& m : models.models) known += (known.empty() ? "" : ", ") + m.name;
      return UsageError("There is no phone model " + *args.model + "; the models known are " +
                        known);
    }
  }
  // The profile goes onto the open menu, as choosing it in the window does: the menu keeps
  // its items, and those whose kind the profile lacks are what the check finds.
  if (auto code = OpenMenu(args.input, editor)) return *code;
  if (args.profile)
    if (auto code = ApplyProfileOption(*args.profile, editor)) return *code;
  MenuCheckContext context;
  context.profileName = editor.ProfileName();
  context.model = model;
  const std::vector<MenuProblem> problems = CheckMenu(editor.Document(), context);
  if (args.json) {
    Json list = Json::array();
    for (const MenuProblem& p : problems)
      list.push_back(
          {{"severity", p.severity == MenuProblem::Severity::Blocking ? "error" : "warning"},
           {"item", p.path},
           {"position", p.position},
           {"problem", p.text}});
    std::cout << list.dump(2) << '\n';
  } else {
    for (const MenuProblem& p : problems) std::cout << PrintableText(ProblemLine(p)) << '\n';
  }
  return AnyBlocking(problems) ? kFailure : kSuccess;
}

}  // namespace

const MenuFormat* ReadMenuArgument(const std::string& path, const MenuDocument& start,
                                   MenuDocument& doc) {
  doc.Kinds = start.Kinds;
  doc.Options = start.Options;
  const bool fromStdin = path == "-";
  const std::string named = fromStdin ? "standard input" : path;
  try {
    // Read as the file would be: up to what the largest format may hold.
    const std::vector<std::uint8_t> bytes = fromStdin ? ReadStandardInput(AnyMenuReadLimit())
                                                      : ReadFilePrefix(path, AnyMenuReadLimit());
    const MenuRead read = ReadAnyMenu(bytes, named, doc);
    for (const UserMessage& w : read.warnings) PrintWarning(std::cerr, named + ": " + w.text);
    return &RecognisedFormat(bytes);
  } catch (const FileError& e) {
    std::cerr << PrintableText(e.what()) << '\n';
  } catch (const MenuJsonError& e) {
    std::cerr << "Cannot read " << named << ": " << PrintableText(e.what()) << '\n';
  } catch (const MenuReadError& e) {
    std::cerr << PrintableText(e.what()) << '\n';
  }
  return nullptr;
}

int WriteMenuTo(const MenuFormat& format, const MenuDocument& doc, const std::string& path) {
  return WriteMenu(format, doc, path);
}

void AddMenuCommands(CLI::App& app, MenuCommandArgs& args, int& exitCode) {
  CLI::App* convert = app.add_subcommand(
      "convert", "Read an mma_ucp file and write it again, in the dialect the options select");
  AddPathArgument(convert, "IN", args.input, "mma_ucp to read");
  AddPathArgument(convert, "OUT", args.output, "mma_ucp to write (- for standard output)");
  AddProfileOption(convert, args.profile);
  AddOverrideOptions(convert, args.overrides);
  convert->callback([&] { exitCode = RunConvert(args); });

  CLI::App* exportCmd = app.add_subcommand("export", "Print the JSON form of an mma_ucp file");
  AddPathArgument(exportCmd, "IN", args.input, "mma_ucp to read");
  AddProfileOption(exportCmd, args.profile);
  exportCmd->add_flag("--save-all-data", args.overrides.saveAllData,
                      "Keep item types the editor does not know (else they show as written: 0)");
  exportCmd->callback([&] { exitCode = RunExport(args); });

  CLI::App* importCmd =
      app.add_subcommand("import", "Write an mma_ucp file from the JSON form of a menu");
  AddPathArgument(importCmd, "JSON", args.input, "JSON menu to read (- for standard input)");
  AddPathArgument(importCmd, "OUT", args.output, "mma_ucp to write (- for standard output)");
  AddProfileOption(importCmd, args.profile);
  AddOverrideOptions(importCmd, args.overrides);
  importCmd->callback([&] { exitCode = RunImport(args); });

  CLI::App* diff = app.add_subcommand(
      "diff",
      "Compare two menus (mma_ucp files or JSON forms): one line per difference; exit "
      "status 0 when they are the same, 1 when they differ, 2 on trouble");
  AddPathArgument(diff, "A", args.input, "the first menu (- for standard input)");
  AddPathArgument(diff, "B", args.output, "the second menu (- for standard input)");
  AddProfileOption(diff, args.profile);
  diff->callback([&] { exitCode = RunDiff(args); });

  CLI::App* check = app.add_subcommand(
      "check",
      "Check a menu as a write does: one problem a line (kinds the profile lacks, titles "
      "longer than the phone model shows, custom items without a title, softkeys with the "
      "same item); exit status 1 when one of them stops a write, 0 otherwise");
  AddPathArgument(check, "MENU", args.input, "mma_ucp to check");
  AddProfileOption(check, args.profile);
  check->add_option("--model", args.model,
                    "Phone model whose screen titles must fit (C650, E398, V3, V3x, ...)");
  check->add_flag("--json", args.json, "print an array of {severity, item, position, problem}");
  check->callback([&] { exitCode = RunCheck(args); });
}

}  // namespace trellune::cli
