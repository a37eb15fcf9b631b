// trellune-cli end to end: runs the built program on small files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "core/menu_bytes.h"

namespace {

namespace fs = std::filesystem;
using trellune::test::Bytes;
using trellune::test::Cat;
using trellune::test::Frame;
using trellune::test::Hex;
using trellune::test::MenuFile;

struct Result {
  int code;
  std::string out;
  std::string err;  // standard error with each line's "trellune-cli: " taken off
};

// Every line the program writes to standard error starts with its name; the tests compare
// what follows.
std::string Messages(const std::string& stderrText) {
  static const std::string kPrefix = "trellune-cli: ";
  std::string out;
  std::size_t at = 0;
  while (at < stderrText.size()) {
    std::size_t end = stderrText.find('\n', at);
    end = end == std::string::npos ? stderrText.size() : end + 1;
    const std::string line = stderrText.substr(at, end - at);
    if (line.starts_with(kPrefix))
      out += line.substr(kPrefix.size());
    else
      ADD_FAILURE() << "a message without the program's name: " << line;
    at = end;
  }
  return out;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Spit(const fs::path& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary);
  out << s;
}

void Spit(const fs::path& p, const Bytes& b) {
  Spit(p, std::string(b.begin(), b.end()));
}

class Cli : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) /
           ("trellune_cli_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // "usb" talks to a simulated phone, unplugged unless a test plugs it in: no test touches
    // a real USB device.
    setenv("TRELLUNE_USB_SIMULATE", Path("no-usb-phone").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  // Runs in the test's folder (what the program writes to its working folder, such as the
  // phone's backups, lands there). Standard output goes to a file of that folder, or to
  // `stdoutTo`; standard input is empty unless `stdinFrom` names a file.
  // `tag` names the output files, so that runs may go at the same time.
  Result Run(const std::string& args, const std::string& stdoutTo = "",
             const std::string& stdinFrom = "/dev/null", const std::string& tag = "") const {
    const fs::path out = stdoutTo.empty() ? dir_ / ("stdout" + tag) : fs::path(stdoutTo);
    const fs::path err = dir_ / ("stderr" + tag);
    const std::string cmd = "cd " + dir_.string() + " && " + std::string(TRELLUNE_CLI) + " " +
                            args + " >" + out.string() + " 2>" + err.string() + " <" + stdinFrom;
    int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), stdoutTo.empty() ? Slurp(out) : "", Messages(Slurp(err))};
  }

  static std::string Demo(const char* name) {
    return std::string(TRELLUNE_SOURCE_DIR) + "/demo/menus/" + name;
  }
  static std::string Profile(const char* name) {
    return std::string(TRELLUNE_SOURCE_DIR) + "/demo/Profiles/" + name + ".prf";
  }

  fs::path dir_;
};

// A 22-byte file with icon frames of code 6, the C698p fix, unknown frames and item types.
Bytes Odd22ByteFile() {
  Bytes icon = Frame(6, Hex("03 00 2F 00 61 00 00"));
  Bytes data = Cat({Frame(0, Hex("01 01 00 00 04 00 41 00 00")), icon, Frame(44, Hex("09 09"))});
  return MenuFile(22,
                  {{1, 9, 10, 12, 0, 0x41, "Games", 0, std::uint16_t(data.size())},
                   {12, 9, 255, 255, 0, 0x41, "~2"},
                   {0, 10, 255, 255, 0x18, 0x41, "MF-Wallpaper"}},
                  data, 0x03);
}

TEST_F(Cli, ImportOfExportWritesWhatConvertWrites) {
  Spit(Path("odd22"), Odd22ByteFile());
  const std::string inputs[] = {Demo("mma_ucp_36"), Demo("mma_ucp_22"), Path("odd22").string()};
  const char* optionSets[] = {"",
                              "--save-all-data",
                              "--record-length 36",
                              "--record-length 22",
                              "--record-length 22 --icon-code 06 --c698p-fix 0",
                              "--record-length 22 --icon-code 0C --c698p-fix 1 --save-all-data"};
  const std::string profiles[] = {"", " --profile " + Profile("Narrow"),
                                  " --profile " + Profile("R364")};
  // What export prints with "Save all data" as the save will have it.
  for (const std::string& in : inputs)
    for (const std::string& profile : profiles)
      for (const char* opts : optionSets) {
        const bool all = std::string(opts).find("--save-all-data") != std::string::npos;
        Result exported = Run("export " + in + profile + (all ? " --save-all-data" : ""));
        ASSERT_EQ(exported.code, 0) << in << exported.err;
        Spit(Path("menu.json"), exported.out);
        Result c = Run("convert " + in + " " + Path("c").string() + " " + opts + profile);
        Result i =
            Run("import " + Path("menu.json").string() + " " + Path("i").string() + " " + opts);
        ASSERT_EQ(c.code, 0) << in << " " << opts << c.err;
        ASSERT_EQ(i.code, 0) << in << " " << opts << i.err;
        EXPECT_EQ(Slurp(Path("c")), Slurp(Path("i"))) << in << " [" << opts << "]";
      }
}

TEST_F(Cli, ConvertKeepsAFileAsItIsAndSwitchesDialects) {
  for (const char* name : {"mma_ucp_36", "mma_ucp_22"}) {
    ASSERT_EQ(Run("convert " + Demo(name) + " " + Path("same").string()).code, 0);
    EXPECT_EQ(Slurp(Path("same")), Slurp(Demo(name))) << name;
  }
  // 36 -> 22 -> 36 gives the original back.
  ASSERT_EQ(
      Run("convert " + Demo("mma_ucp_36") + " " + Path("t22").string() + " --record-length 22")
          .code,
      0);
  ASSERT_EQ(
      Run("convert " + Path("t22").string() + " " + Path("t36").string() + " --record-length 36")
          .code,
      0);
  EXPECT_EQ(Slurp(Path("t36")), Slurp(Demo("mma_ucp_36")));
  EXPECT_EQ(Slurp(Path("t22"))[41] == char(0xCC), false);
}

TEST_F(Cli, IconMarkerFollowsTheFileUntilTheRecordLengthChanges) {
  Spit(Path("odd22"), Odd22ByteFile());
  auto iconCodeOf = [&](const fs::path& p) {
    std::string s = Slurp(p);
    // The icon frame follows the 12-byte title frame at the start of the data area.
    const std::size_t dataArea = 10 + std::size_t(static_cast<unsigned char>(s[2])) *
                                          (static_cast<unsigned char>(s[41]) == 0xCC ? 36 : 22);
    return static_cast<unsigned char>(s.at(dataArea + 12));
  };
  ASSERT_EQ(Run("convert " + Path("odd22").string() + " " + Path("a").string()).code, 0);
  EXPECT_EQ(iconCodeOf(Path("a")), 6);
  EXPECT_EQ(Slurp(Path("a"))[1], 3);
  ASSERT_EQ(
      Run("convert " + Path("odd22").string() + " " + Path("b").string() + " --record-length 36")
          .code,
      0);
  EXPECT_EQ(iconCodeOf(Path("b")), 12);
  EXPECT_EQ(Slurp(Path("b"))[1], 1);
  // A 36-byte file whose icons use code 6 keeps code 6; asking for 36 again changes nothing.
  ASSERT_EQ(
      Run("convert " + Path("odd22").string() + " " + Path("c").string() + " --record-length 36")
          .code,
      0);
  Bytes thirtySix = MenuFile(36, {{0, 9, 255, 255, 0, 0x41, "Games", 0, 10}},
                             Frame(6, Hex("03 00 2F 00 61 00 00")));
  Spit(Path("code6_36"), thirtySix);
  ASSERT_EQ(
      Run("convert " + Path("code6_36").string() + " " + Path("d").string() + " --record-length 36")
          .code,
      0);
  EXPECT_EQ(Slurp(Path("d")), Slurp(Path("code6_36")));
}

TEST_F(Cli, FailuresLeaveTheOutputAlone) {
  Spit(Path("out"), std::string("keep me"));
  Bytes broken = MenuFile(36, {{1, 9, 255, 10, 0, 0x41, "Games"}});
  Spit(Path("broken"), broken);
  Spit(Path("unknown"), MenuFile(36, {{0, 9, 255, 255, 0, 0x41, "NotAKind"}}));
  Spit(Path("bad.json"), std::string("{ \"softkeys\": "));
  struct Case {
    std::string args;
    int code;
    std::string message;
  } cases[] = {
      {"convert " + Path("broken").string() + " " + Path("out").string(), 1,
       "Cannot open " + Path("broken").string() + ": mma_ucp is damaged"},
      {"convert " + Path("missing").string() + " " + Path("out").string(), 1, "Cannot open"},
      {"convert " + Path("unknown").string() + " " + Path("out").string(), 1, "no profile knows"},
      {"import " + Path("bad.json").string() + " " + Path("out").string(), 1,
       "Cannot read " + Path("bad.json").string() +
           ": not JSON: Parse error at line 1, column 15: syntax error"},
      {"import " + Path("missing.json").string() + " " + Path("out").string(), 1,
       "Cannot open " + Path("missing.json").string() + ": No such file or directory"},
      {"import " + Path("").string() + " " + Path("out").string(), 1, "it is a folder"},
      {"convert " + Demo("mma_ucp_36") + " " + Path("out").string() + " --icon-code 06", 2,
       "22-byte"},
      {"convert " + Demo("mma_ucp_36") + " " + Path("out").string() + " --c698p-fix 1", 2,
       "22-byte"},
      {"convert " + Demo("mma_ucp_36") + " " + Path("out").string() + " --record-length 30", 2, ""},
      {"convert " + Demo("mma_ucp_36"), 2, ""},
      {"frobnicate", 2, ""},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(Slurp(Path("out")), "keep me") << c.args;
  }
}

// Where a command used to succeed wrongly, it now fails with status 1 and says why; usage
// mistakes are named.
TEST_F(Cli, NoSilentSuccess) {
  const std::string demo = Demo("mma_ucp_36");
  Spit(Path("same.json"), Run("export " + demo).out);
  const std::string json = Slurp(Path("same.json"));
  struct Case {
    std::string args;
    int code;
    std::string err;  // the start of what stderr says
    std::string stdoutTo = "";
  } cases[] = {
      {"export " + demo, 1, "Cannot write to standard output: No space left on device",
       "/dev/full"},
      {"midlets " + std::string(TRELLUNE_SOURCE_DIR) + "/demo/phone/fs/a/mobile/kjava/J2MEST", 1,
       "Cannot write to standard output: No space left on device", "/dev/full"},
      {"import " + Path("same.json").string() + " " + Path("same.json").string(), 1,
       "Cannot write " + Path("same.json").string() + ": it is the JSON file being imported"},
      {"bogus", 2, "unknown command 'bogus'"},
      {"phone --phone x bogus", 2, "unknown command 'bogus'"},
      {"export ''", 2, ""},
      {"convert " + demo + " ''", 2, ""},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args, c.stdoutTo);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
  }
  EXPECT_EQ(Slurp(Path("same.json")), json);

  // A menu cut inside its records is read as far as it goes, but not without a word.
  const std::string whole = Slurp(demo);
  for (std::size_t cut : {334u, 600u, 873u}) {
    Spit(Path("cut"), whole.substr(0, cut));
    Result r = Run("convert " + Path("cut").string() + " " + Path("out").string());
    EXPECT_EQ(r.code, 0) << cut;
    EXPECT_EQ(r.err, "warning: " + Path("cut").string() +
                         ": mma_ucp ends inside its item records; the items after the last whole "
                         "record are missing\n")
        << cut;
  }
}

// OUT may be standard output: "-", or /dev/stdout also when it is a pipe.
TEST_F(Cli, WritesToStandardOutput) {
  const std::string demo = Demo("mma_ucp_22");
  for (const char* out : {"-", "/dev/stdout"}) {
    const std::string cmd = std::string(TRELLUNE_CLI) + " convert " + demo + " " + out +
                            " | cat >" + Path("piped").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << out;
    EXPECT_EQ(Slurp(Path("piped")), Slurp(demo)) << out;
  }
  Result toFile = Run("convert " + demo + " /dev/stdout");
  EXPECT_EQ(toFile.code, 0);
  EXPECT_EQ(toFile.out, Slurp(demo));

  // And "-" as import's JSON is standard input.
  Spit(Path("menu.json"), Run("export " + demo).out);
  Result fromStdin = Run("import - " + Path("in").string(), "", Path("menu.json").string());
  EXPECT_EQ(fromStdin.code, 0) << fromStdin.err;
  EXPECT_EQ(Slurp(Path("in")), Slurp(demo));
  Spit(Path("bad.json"), std::string("{"));
  Result bad = Run("import - " + Path("in2").string(), "", Path("bad.json").string());
  EXPECT_EQ(bad.code, 1);
  EXPECT_TRUE(bad.err.starts_with("Cannot read standard input: not JSON")) << bad.err;
  EXPECT_FALSE(fs::exists(Path("in2")));
}

// Links that form a loop name no file: the write fails with the system's reason, and both
// links stay links.
TEST_F(Cli, ALinkLoopIsNotReplaced) {
  fs::create_symlink("loop2", Path("loop1"));
  fs::create_symlink("loop1", Path("loop2"));
  Result r = Run("convert " + Demo("mma_ucp_22") + " " + Path("loop1").string());
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "Cannot write " + Path("loop1").string() + ": Too many levels of symbolic links\n");
  EXPECT_TRUE(fs::is_symlink(Path("loop1")) && fs::is_symlink(Path("loop2")));
  EXPECT_EQ(fs::read_symlink(Path("loop1")), "loop2");
}

// A JSON menu with the default softkeys and the given main items.
std::string NewMenuJsonWith(const std::string& items) {
  return R"({"softkeys":{"name":"Container","items":[{"name":"PhoneBook"},{"name":"Message"},)"
         R"({"name":"RecentCall"},{"name":"Mutilmedia"},{"name":"AlarmClock"},)"
         R"({"name":"MMRingStyle"},{"name":"VoiceRecord"}]},"menuRoot":{"name":"MenuRoot",)"
         R"("items":[)" +
         items + "]}}";
}

TEST_F(Cli, RefusalsAreFailuresWithTheirMessages) {
  std::string games;
  for (int i = 0; i < 250; ++i) games += std::string(i ? "," : "") + R"({"name":"Games"})";
  Spit(Path("big.json"), NewMenuJsonWith(games));
  Result r = Run("import " + Path("big.json").string() + " " + Path("out").string());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("(255 records, 245 main items)"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("out")));

  // A kind name that 22-byte records would cut: the file could not be read again.
  const std::string menu = NewMenuJsonWith(R"({"name":"ReceivedCalls"})");
  Spit(Path("long.json"), menu);
  r = Run("import " + Path("long.json").string() + " " + Path("out").string() +
          " --record-length 22");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "The menu cannot be saved as mma_ucp: \"ReceivedCalls\" is longer than the 12 "
            "characters of a 22-byte record; save with 36-byte records\n");
  EXPECT_FALSE(fs::exists(Path("out")));
}

TEST_F(Cli, CheckProfilePrintsWarningsAndSettings) {
  Spit(Path("Odd.prf"),
       std::string(
           "[mma_ucp format]\r\n22 0C 1\r\n[mma items]\r\nPhoneBook\r\nFoo\r\nDialedCalls\r\n"));
  Result r = Run("check-profile " + Path("Odd.prf").string());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "warning: " + Path("Odd.prf").string() +
                       ": Unsupported mma item(s) found and omitted: Foo\n"
                       "record-length: 22\nicon-code: 0C\nc698p-fix: 1\nkinds: 3\n"
                       "PhoneBook\nDialedCalls [SC]\nCustom item\n");

  // A profile file the user names must be there: a typing error is not the Default profile.
  Result missing = Run("check-profile " + Path("Gone.prf").string());
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err,
            "Cannot open " + Path("Gone.prf").string() + ": No such file or directory\n");

  fs::create_directory(Path("Dir.prf"));
  Result folder = Run("check-profile " + Path("Dir.prf").string());
  EXPECT_EQ(folder.code, 1);
  EXPECT_EQ(folder.err, "Cannot read " + Path("Dir.prf").string() + ": it is a folder\n");

  // A line of a million characters (a profile may have 1 MiB) is named shortened.
  Spit(Path("Long.prf"),
       "[mma_ucp format]\r\n36 0C 0\r\n[mma items]\r\n" + std::string(1'000'000, 'L') + "\r\n");
  Result longLine = Run("check-profile " + Path("Long.prf").string());
  EXPECT_EQ(longLine.code, 0);
  EXPECT_LT(longLine.out.size(), 1000u);
  EXPECT_NE(longLine.out.find("omitted: LLL"), std::string::npos);
}

TEST_F(Cli, ProfileOptionWarnsAndFallsBackToTheBuiltInKinds) {
  Result r = Run("convert " + Demo("mma_ucp_36") + " " + Path("out").string() + " --profile " +
                 Profile("Narrow"));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err,
            "warning: " + Demo("mma_ucp_36") +
                ": Selected profile doesn't match mma_ucp\n    Default profile will be applied\n");
  EXPECT_EQ(Slurp(Path("out")), Slurp(Demo("mma_ucp_36")));

  // Writing with a profile that lacks the menu's kinds is refused.
  ASSERT_EQ(Run("export " + Demo("mma_ucp_36")).code, 0);
  Spit(Path("menu.json"), Run("export " + Demo("mma_ucp_36")).out);
  Result refused = Run("import " + Path("menu.json").string() + " " + Path("out2").string() +
                       " --profile " + Profile("Narrow"));
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "mma_ucp doesn't match current profile\n");
  EXPECT_FALSE(fs::exists(Path("out2")));

  Result missing = Run("export " + Demo("mma_ucp_22") + " --profile " + Path("Gone.prf").string());
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err,
            "Cannot open " + Path("Gone.prf").string() + ": No such file or directory\n");
  EXPECT_TRUE(missing.out.empty());
}

TEST_F(Cli, ProfileFromFirmware) {
  Bytes image(5000, 0xEE);
  const std::string marker = "@(#)R3624_X";
  std::copy(marker.begin(), marker.end(), image.begin() + 100);
  const std::string names[] = {"2CLICK", "AIM", "Browser"};
  for (int i = 0; i < 3; ++i) {
    std::fill_n(image.begin() + 2000 + 36 * i, 36, 0);
    std::copy(names[i].begin(), names[i].end(), image.begin() + 2000 + 36 * i);
  }
  Spit(Path("fw.smg"), image);
  Result r = Run("profile-from-firmware " + Path("fw.smg").string() + " --profiles-dir " +
                 Path("P").string());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, (Path("P") / "R3624.prf").string() + "\n");
  const std::string scanned =
      "[mma_ucp format]\r\n36 0C 1\r\n[mma items]\r\n2CLICK\r\nAIM\r\nBrowser\r\n";
  EXPECT_EQ(Slurp(Path("P") / "R3624.prf"), scanned);

  // A profile of that name (here edited by hand) is kept unless --force replaces it.
  const std::string byHand = "[mma_ucp format]\r\n36 0C 1\r\n[mma items]\r\nAIM\r\n";
  Spit(Path("P") / "R3624.prf", byHand);
  Result kept = Run("profile-from-firmware " + Path("fw.smg").string() + " --profiles-dir " +
                    Path("P").string());
  EXPECT_EQ(kept.code, 1);
  EXPECT_NE(kept.err.find((Path("P") / "R3624.prf").string() +
                          ": a profile of that name is there already (--force replaces it)\n"),
            std::string::npos)
      << kept.err;
  EXPECT_TRUE(kept.out.empty());
  EXPECT_EQ(Slurp(Path("P") / "R3624.prf"), byHand);
  Result forced = Run("profile-from-firmware --force " + Path("fw.smg").string() +
                      " --profiles-dir " + Path("P").string());
  EXPECT_EQ(forced.code, 0) << forced.err;
  EXPECT_EQ(forced.out, (Path("P") / "R3624.prf").string() + "\n");
  EXPECT_EQ(Slurp(Path("P") / "R3624.prf"), scanned);

  // Each failure says why before "Failed to create profile".
  Spit(Path("empty.bin"), std::string(100, 'x'));
  Spit(Path("notable.bin"), std::string("@(#)R5_X") + std::string(100, 'x'));
  const std::pair<std::string, std::string> failures[] = {
      {Path("empty.bin").string(), ": no version marker"},
      {Path("notable.bin").string(), ": no table of menu item kinds"},
      {Path("missing.bin").string(), ": No such file or directory"}};
  for (const auto& [fw, why] : failures) {
    Result failed = Run("profile-from-firmware " + fw + " --profiles-dir " + Path("Q").string());
    EXPECT_EQ(failed.code, 1);
    EXPECT_NE(failed.err.find(fw + why), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("\nFailed to create profile\n"), std::string::npos);
    EXPECT_TRUE(failed.out.empty());
    EXPECT_FALSE(fs::exists(Path("Q")));
  }
}

TEST_F(Cli, MidletsListsUsedSlots) {
  Bytes j2mest(31 * 708, 0);
  auto put = [&](std::size_t at, const std::string& s) {
    std::copy(s.begin(), s.end(), j2mest.begin() + std::ptrdiff_t(at));
  };
  j2mest[708 * 2] = 1;
  put(708 * 2 + 6, "Snake");
  put(708 * 2 + 39, "Nokla");
  put(708 * 2 + 152, "Snake, /s.png, a.Snake");
  put(708 * 7 + 6, "Chess");
  Spit(Path("J2MEST"), j2mest);
  Result r = Run("midlets " + Path("J2MEST").string());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "2\tSnake\tNokla\tSnake, /s.png, a.Snake\t1\n7\tChess\t\t\t0\n");

  // Tabs and line breaks inside a name are escaped, so each MIDlet stays one row.
  put(708 * 7 + 6, "Ch\tes\ns\\");
  Spit(Path("J2MEST"), j2mest);
  EXPECT_EQ(Run("midlets " + Path("J2MEST").string()).out,
            "2\tSnake\tNokla\tSnake, /s.png, a.Snake\t1\n7\tCh\\tes\\ns\\\\\t\t\t0\n");

  j2mest.push_back(0);
  j2mest.resize(31 * 709);
  Spit(Path("J2MEST"), j2mest);
  Result bad = Run("midlets " + Path("J2MEST").string());
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.err, Path("J2MEST").string() + ": Unsupported J2MEST format\n");
  EXPECT_EQ(Run("midlets " + Path("nothing").string()).code, 1);
}

// diff compares menu files and JSON forms alike: exactly the edits, one line each, and the
// exit status of diff(1).
TEST_F(Cli, DiffListsExactlyTheEdits) {
  Result exported = Run("export " + Demo("mma_ucp_36"));
  ASSERT_EQ(exported.code, 0);
  Spit(Path("same.json"), exported.out);
  // Two edits in the JSON text: a title and a URL.
  std::string edited = exported.out;
  auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = edited.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    edited.replace(at, from.size(), to);
  };
  replace("\"Nachrichten\"", "\"Mitteilungen\"");
  replace("weather\"", "rain\"");
  Spit(Path("edited.json"), edited);
  Result diff = Run("diff " + Demo("mma_ucp_36") + " edited.json");
  EXPECT_EQ(diff.code, 1) << diff.err;
  EXPECT_EQ(diff.out,
            "changed  Menu Root/Message: menu title 07 German: \"Nachrichten\" -> "
            "\"Mitteilungen\"\n"
            "changed  Menu Root/WebAccess/~1 (Weather): URL: \"http://wap.example.com/weather\" "
            "-> \"http://wap.example.com/rain\"\n");
  // The same menu in two forms, and a dialect of it: the same, or only the options differ.
  Result same = Run("diff " + Demo("mma_ucp_36") + " same.json");
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "");
  Result dialect = Run("diff " + Demo("mma_ucp_36") + " " + Demo("mma_ucp_22"));
  EXPECT_EQ(dialect.code, 1);
  EXPECT_EQ(dialect.out,
            "changed  options: record length: 36 -> 22\n"
            "changed  options: custom icon attribute: 0C -> 06\n");
  // Trouble is 2: a missing file, a file that is no menu, a missing argument.
  Spit(Path("junk"), std::string("{ not json"));
  for (const std::string args :
       {"diff missing same.json", "diff same.json junk", "diff same.json"}) {
    Result trouble = Run(args);
    EXPECT_EQ(trouble.code, 2) << args;
    EXPECT_EQ(trouble.out, "") << args;
    EXPECT_NE(trouble.err, "") << args;
  }
}

// check lists what a write would refuse (exit 1) and what it would only warn about (0), as
// lines or as JSON; an unknown phone model is a usage error.
TEST_F(Cli, CheckListsWhatStopsAWrite) {
  Result clean = Run("check " + Demo("mma_ucp_36"));
  EXPECT_EQ(clean.code, 0) << clean.err;
  EXPECT_EQ(clean.out, "");
  // The narrow profile lacks most of the demo's kinds: each item is named, and it blocks.
  Result narrow = Run("check " + Demo("mma_ucp_36") + " --profile " + Profile("Narrow"));
  EXPECT_EQ(narrow.code, 1) << narrow.err;
  EXPECT_TRUE(
      narrow.out.starts_with("error    Menu Root/WebAccess: the kind WebAccess is not in "
                             "the profile Narrow;"))
      << narrow.out;
  Result json = Run("check " + Demo("mma_ucp_36") + " --profile " + Profile("Narrow") + " --json");
  EXPECT_EQ(json.code, 1);
  const auto list = nlohmann::json::parse(json.out);
  ASSERT_TRUE(list.is_array() && !list.empty());
  EXPECT_EQ(list[0]["severity"], "error");
  EXPECT_EQ(list[0]["item"], "Menu Root/WebAccess");
  EXPECT_EQ(list[0]["position"], 11);
  // Titles wider than a model's screen only warn; the working folder's models file counts.
  fs::create_directories(Path("Profiles"));
  Spit(Path("Profiles") / "phone-models.ini",
       std::string("[Tiny]\nscreen = 96x64\ntitle font = 10\ntitle width = 30\n"));
  Result tiny = Run("check " + Demo("mma_ucp_36") + " --model Tiny");
  EXPECT_EQ(tiny.code, 0) << tiny.err;
  EXPECT_NE(tiny.out.find("warning  Menu Root/Message: the title \"Messages\" is longer than the "
                          "Tiny shows"),
            std::string::npos)
      << tiny.out;
  Result unknown = Run("check " + Demo("mma_ucp_36") + " --model X1000");
  EXPECT_EQ(unknown.code, 2);
  EXPECT_TRUE(unknown.err.starts_with("There is no phone model X1000; the models known are C650"))
      << unknown.err;
}

// JSON a menu cannot be: refused with a message by import (1) and by diff (2, trouble, never
// "the menus differ"), however deep; a byte-order mark before the JSON is read alike by both.
TEST_F(Cli, JsonEveryCommandReadsAlike) {
  Result exported = Run("export " + Demo("mma_ucp_36"));
  ASSERT_EQ(exported.code, 0);
  Spit(Path("bom.json"), "\xEF\xBB\xBF" + exported.out);
  Result same = Run("diff " + Demo("mma_ucp_36") + " bom.json");
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(Run("import bom.json from-bom").code, 0);
  EXPECT_EQ(Slurp(Path("from-bom")), Slurp(Demo("mma_ucp_36")));

  const std::size_t levels = 1000000;
  Spit(Path("deep.json"),
       R"({"x":)" + std::string(levels, '[') + std::string(levels, ']') + R"(,"y":1})");
  Spit(Path("nul.json"), exported.out + std::string(1, '\0') + "garbage");
  for (const char* file : {"deep.json", "nul.json"}) {
    Result import = Run(std::string("import ") + file + " out");
    EXPECT_EQ(import.code, 1) << file;
    EXPECT_NE(import.err.find(std::string("Cannot read ") + file + ": "), std::string::npos)
        << import.err;
    EXPECT_FALSE(fs::exists(Path("out"))) << file;
    Result diff = Run("diff " + Demo("mma_ucp_36") + " " + file);
    EXPECT_EQ(diff.code, 2) << file << diff.err;
    EXPECT_EQ(diff.out, "") << file;
  }
}

class CliPhone : public Cli {
 protected:
  void SetUp() override {
    Cli::SetUp();
    phone_ = Path("phone");
    fs::copy(std::string(TRELLUNE_SOURCE_DIR) + "/demo/phone", phone_, fs::copy_options::recursive);
  }
  Result Phone(const std::string& args) const {
    return Run("phone --phone " + phone_.string() + " " + args);
  }
  // The same with standard error on a terminal (a pseudo-terminal of script(1)), as a person
  // running the command sees it.
  Result PhoneOnTerminal(const std::string& args) const {
    const fs::path out = dir_ / "stdout-tty";
    const fs::path err = dir_ / "stderr-tty";
    const std::string inner = "cd " + dir_.string() + " && " + std::string(TRELLUNE_CLI) +
                              " phone --phone " + phone_.string() + " " + args + " >" +
                              out.string() + " </dev/null";
    const std::string cmd = "script -qefc '" + inner + "' /dev/null >" + err.string();
    const int status = std::system(cmd.c_str());
    std::string text = Slurp(err);
    std::erase(text, '\r');  // the terminal's line ends
    return {WEXITSTATUS(status), Slurp(out), Messages(text)};
  }
  // The demo phone's menu with one title changed: a menu in the phone's dialect that differs
  // from the one it holds.
  std::string EditedMenu() const {
    std::string json = Run("export " + Demo("mma_ucp_36")).out;
    const std::size_t at = json.find("\"Nachrichten\"");
    EXPECT_NE(at, std::string::npos);
    json.replace(at, 13, "\"Mitteilungen\"");
    Spit(Path("edited.json"), json);
    EXPECT_EQ(Run("import edited.json edited").code, 0);
    return Path("edited").string();
  }
  fs::path phone_;
};

TEST_F(CliPhone, InfoIdentifiesThePhone) {
  Result r = Phone("info");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Phone: E398  [R3443H1_G_0A.65.45R] \nfirmware: R3443H1\n");

  // The folder may also come from TRELLUNE_PHONE; without either, the phone is on USB.
  Result env = Run("phone info");
  EXPECT_EQ(env.code, 1);
  EXPECT_EQ(env.err, "No phone connected\n(no Motorola phone, vendor id 22b8, was found on USB)\n");
  const std::string cmd = "TRELLUNE_PHONE=" + phone_.string() + " " + TRELLUNE_CLI +
                          " phone info >" + Path("envout").string() + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(Slurp(Path("envout")), r.out);

  fs::rename(phone_ / "seem", phone_ / "unplugged");
  Result none = Phone("info");
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.err, "No phone connected\n");
  EXPECT_EQ(Run("phone --phone " + Path("nowhere").string() + " info").code, 1);
}

// The same commands over USB, through the whole protocol stack, to a simulated phone that
// answers from the phone folder.
TEST_F(CliPhone, UsbPhoneThroughTheProtocol) {
  setenv("TRELLUNE_USB_SIMULATE", phone_.c_str(), 1);
  const std::string usb = "phone --phone usb --usb-trace " + Path("trace").string() + " ";
  Result info = Run(usb + "info");
  EXPECT_EQ(info.code, 0) << info.err;
  EXPECT_EQ(info.out, "Phone: E398  [R3443H1_G_0A.65.45R] \nfirmware: R3443H1\n");
  const std::string trace = Slurp(Path("trace"));
  EXPECT_NE(trace.find("OPEN interface 8\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("OUT 41 02 0000 0008 len=16 ok=16 | 00 00 00 20 00 08 00 00 01 17 00 01"),
            std::string::npos)
      << trace;

  Result pull = Run(usb + "pull " + Path("work").string());
  EXPECT_EQ(pull.code, 0) << pull.err;
  EXPECT_EQ(Slurp(Path("work") / "mma_temp"), Slurp(Demo("mma_ucp_36")));
  const std::string edited = EditedMenu();
  Result push = Run(usb + "push " + edited);
  EXPECT_EQ(push.code, 0) << push.err;
  EXPECT_EQ(Slurp(phone_ / "fs/a/mobile/system/mma_ucp"), Slurp(edited));
  EXPECT_EQ(Run(usb + "restart").code, 0);
  EXPECT_EQ(Slurp(phone_ / "restarts"), "1\n");

  // A phone that is still a modem is switched when a command asks for it.
  Spit(phone_ / "usb-mode", std::string("modem\n"));
  Result modem = Run(usb + "info");
  EXPECT_EQ(modem.code, 0) << modem.err;
  EXPECT_FALSE(fs::exists(phone_ / "usb-mode"));

  Result badTrace =
      Run("phone --phone usb --usb-trace " + Path("no/such/dir/t").string() + " info");
  EXPECT_EQ(badTrace.code, 1);
  EXPECT_NE(badTrace.err.find("Cannot write the USB trace"), std::string::npos) << badTrace.err;
}

// Real phones answer in ways of their own (docs/virtual-phone.md, "usb-behaviour"), and later
// ones take commands on bulk endpoints: on each, alone and all at once, info, pull, push (with
// its backup) and restart work.
TEST_F(CliPhone, UsbPhoneAsRealPhonesAnswer) {
  const std::string edited = EditedMenu();
  const char* behaviours[] = {
      "strict-reads\n",
      "list-record-size 264\n",
      "list-record-size 272\n",
      "count-one-too-many\n",
      "file-left-open\n",
      "interface 5\n",
      "short-poll\n",
      "named-interface\n",
      "p2k05\n",
      "strict-reads\nlist-record-size 272\ncount-one-too-many\nfile-left-open\n"
      "interface 3\nshort-poll  # every one\n",
      "p2k05\nnamed-interface\ninterface 4\nstrict-reads\nlist-record-size 264\n"
      "count-one-too-many\nfile-left-open\n",
  };
  int pushed = 0;
  for (const char* behaviour : behaviours) {
    const fs::path phone = Path("phone-" + std::to_string(pushed));
    fs::copy(phone_, phone, fs::copy_options::recursive);
    Spit(phone / "usb-behaviour", std::string(behaviour));
    setenv("TRELLUNE_USB_SIMULATE", phone.c_str(), 1);
    const std::string usb = "phone --phone usb ";
    Result info = Run(usb + "info");
    EXPECT_EQ(info.code, 0) << behaviour << info.err;
    EXPECT_EQ(info.out, "Phone: E398  [R3443H1_G_0A.65.45R] \nfirmware: R3443H1\n") << behaviour;
    Result pull = Run(usb + "pull " + Path("work").string());
    EXPECT_EQ(pull.code, 0) << behaviour << pull.err;
    EXPECT_EQ(Slurp(Path("work") / "mma_temp"), Slurp(Demo("mma_ucp_36"))) << behaviour;
    EXPECT_EQ(Slurp(Path("work") / "mma_dcp"), Slurp(phone / "fs/a/mobile/system/mma_dcp"))
        << behaviour;
    Result push = Run(usb + "push " + edited);
    EXPECT_EQ(push.code, 0) << behaviour << push.err;
    EXPECT_EQ(Slurp(phone / "fs/a/mobile/system/mma_ucp"), Slurp(edited)) << behaviour;
    ++pushed;
    std::vector<fs::path> backups;
    for (const auto& e : fs::directory_iterator(Path("backups")))
      if (!e.path().string().ends_with(".txt")) backups.push_back(e.path());
    EXPECT_EQ(int(backups.size()), pushed) << behaviour;
    for (const fs::path& b : backups) EXPECT_EQ(Slurp(b), Slurp(Demo("mma_ucp_36"))) << b;
    Result restart = Run(usb + "restart");
    EXPECT_EQ(restart.code, 0) << behaviour << restart.err;
    EXPECT_EQ(Slurp(phone / "restarts"), "1\n") << behaviour;
  }

  // A switch the simulated phone does not know is said, with its line.
  Spit(phone_ / "usb-behaviour", std::string("strict-reads\nslow-answers\n"));
  setenv("TRELLUNE_USB_SIMULATE", phone_.c_str(), 1);
  Result unknown = Run("phone --phone usb info");
  EXPECT_EQ(unknown.code, 1);
  EXPECT_NE(unknown.err.find("usb-behaviour, line 2: no such behaviour \"slow-answers\""),
            std::string::npos)
      << unknown.err;
}

// A recorded trace played back as the phone (--phone replay:TRACE): the commands give what
// they gave when it was recorded; a command that asks otherwise ends with both requests shown.
// A capture of the same exchange is written for Wireshark by its name.
TEST_F(CliPhone, ReplayedTracesAndCaptures) {
  const std::string traces = std::string(TRELLUNE_SOURCE_DIR) + "/tests/data/usb-traces/";
  const std::string demoPhone = std::string(TRELLUNE_SOURCE_DIR) + "/demo/phone/fs/a/mobile/";
  auto replay = [&](const std::string& trace, const std::string& command) {
    return Run("phone --phone replay:" + traces + trace + " " + command);
  };
  Result info = replay("info.trace", "info");
  EXPECT_EQ(info.code, 0) << info.err;
  EXPECT_EQ(info.out, "Phone: E398  [R3443H1_G_0A.65.45R] \nfirmware: R3443H1\n");
  for (const char* trace : {"pull.trace", "pull-p2k05.trace", "pull-modem.trace"}) {
    fs::remove_all(Path("work"));
    Result pull = replay(trace, "pull " + Path("work").string());
    EXPECT_EQ(pull.code, 0) << trace << pull.err;
    EXPECT_EQ(Slurp(Path("work") / "mma_temp"), Slurp(demoPhone + "system/mma_ucp")) << trace;
    EXPECT_EQ(Slurp(Path("work") / "mma_dcp"), Slurp(demoPhone + "system/mma_dcp")) << trace;
    EXPECT_EQ(Slurp(Path("work") / "j2mest_temp"), Slurp(demoPhone + "kjava/J2MEST")) << trace;
  }
  Result push = replay("push.trace", "push " + traces + "pushed_mma_ucp");
  EXPECT_EQ(push.code, 0) << push.err;
  Result other = replay("push.trace", "push " + Demo("mma_ucp_36"));
  EXPECT_EQ(other.code, 1);
  EXPECT_NE(other.err.find("The replay of " + traces + "push.trace ends: the program sent OUT"),
            std::string::npos)
      << other.err;
  EXPECT_NE(other.err.find(", where line "), std::string::npos) << other.err;
  Result missing = Run("phone --phone replay:" + Path("none.trace").string() + " info");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("Cannot replay the USB trace " + Path("none.trace").string()),
            std::string::npos)
      << missing.err;

  // The same pull, as a capture: a pcapng file by its name, pcap when asked.
  setenv("TRELLUNE_USB_SIMULATE", phone_.c_str(), 1);
  for (const auto& [name, format, magic] :
       {std::tuple{"pull.pcapng", "", std::string("\x0A\x0D\x0D\x0A", 4)},
        std::tuple{"pull.cap", " --usb-trace-format pcap", std::string("\xD4\xC3\xB2\xA1", 4)}}) {
    Result pull = Run("phone --phone usb --usb-trace " + Path(name).string() + format + " pull " +
                      Path("captured").string());
    EXPECT_EQ(pull.code, 0) << name << pull.err;
    EXPECT_EQ(Slurp(Path(name)).substr(0, 4), magic) << name;
  }
  EXPECT_EQ(Run("phone --phone usb --usb-trace x --usb-trace-format wav info").code, 2);
  EXPECT_EQ(Run("phone --phone usb --usb-device 22b8 info").code, 1);
}

// Progress is for a person at a terminal: piped or redirected, standard error holds only
// warnings, errors and what a command reports; --quiet leaves the report out too.
TEST_F(CliPhone, ProgressOnlyOnATerminal) {
  Result piped = Phone("pull " + Path("a").string());
  EXPECT_EQ(piped.code, 0);
  EXPECT_EQ(piped.err, "");
  Result shown = PhoneOnTerminal("pull " + Path("b").string());
  EXPECT_EQ(shown.code, 0) << shown.err;
  EXPECT_NE(shown.err.find("Retrieving file list from /a/\n"), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find("Reading mma_ucp\n"), std::string::npos) << shown.err;
  EXPECT_TRUE(fs::exists(Path("b") / "mma_temp"));
  Result quiet = PhoneOnTerminal("--quiet pull " + Path("c").string());
  EXPECT_EQ(quiet.code, 0);
  EXPECT_EQ(quiet.err, "");

  Result pushed = Phone("push " + Demo("mma_ucp_36"));
  EXPECT_EQ(pushed.code, 0);
  EXPECT_TRUE(pushed.err.starts_with("Written and read back identical; ")) << pushed.err;
  Result quietPush =
      Run("--quiet phone --phone " + phone_.string() + " push " + Demo("mma_ucp_36"));
  EXPECT_EQ(quietPush.code, 0);
  EXPECT_EQ(quietPush.err, "");
}

// --json: the same facts as one JSON document, 8-bit texts in UTF-8.
TEST_F(CliPhone, JsonOutputs) {
  Result info = Phone("info --json");
  ASSERT_EQ(info.code, 0) << info.err;
  EXPECT_EQ(nlohmann::json::parse(info.out),
            nlohmann::json::parse(R"({"status": "Phone: E398  [R3443H1_G_0A.65.45R] ",
                                      "model": "E398", "firmware": "R3443H1",
                                      "firmware-version": "R3443H1_G_0A.65.45R"})"));
  Result pictures = Phone("pictures --json");
  ASSERT_EQ(pictures.code, 0) << pictures.err;
  const auto list = nlohmann::json::parse(pictures.out);
  ASSERT_TRUE(list.is_array() && !list.empty());
  EXPECT_EQ(list[0]["path"], "/a/mobile/picture/Games.GIF");
  EXPECT_EQ(list[0]["size"], 201);

  Result midlets = Run("midlets --json " + (phone_ / "fs/a/mobile/kjava/J2MEST").string());
  ASSERT_EQ(midlets.code, 0) << midlets.err;
  const auto slots = nlohmann::json::parse(midlets.out);
  EXPECT_EQ(slots[0]["slot"], 0);
  EXPECT_EQ(slots[0]["name"], "Snake");

  // A profile's problems are among the warnings (in UTF-8), not lines before the document.
  Spit(Path("Umlaut.prf"),
       std::string("[mma_ucp format]\r\n36 0C 0\r\n[mma items]\r\nPhoneBook\r\nMen\xFC\r\n"));
  Result profile = Run("check-profile --json " + Path("Umlaut.prf").string());
  ASSERT_EQ(profile.code, 0) << profile.err;
  auto p = nlohmann::json::parse(profile.out);
  EXPECT_EQ(p["record-length"], 36);
  EXPECT_EQ(p["icon-code"], "0C");
  EXPECT_EQ(p["c698p-fix"], 0);
  EXPECT_EQ(p["warnings"],
            nlohmann::json({Path("Umlaut.prf").string() +
                            ": Unsupported mma item(s) found and omitted: Men\u00fc"}));
  EXPECT_EQ(p["available"], nlohmann::json({"PhoneBook", "Custom item"})) << profile.out;
  Spit(Path("Odd.prf"), std::string("[mma_ucp format]\r\n36 0C 2\r\n[mma items]\r\nPhoneBook\r\n"));
  profile = Run("check-profile --json " + Path("Odd.prf").string());
  ASSERT_EQ(profile.code, 0) << profile.err;
  p = nlohmann::json::parse(profile.out);
  EXPECT_EQ(p["warnings"],
            nlohmann::json({Path("Odd.prf").string() +
                            ": C698p fix can be either 1 (ON) or 0 (OFF - assumed)"}));
}

// The phone's stock menu is copied to OUTDIR/mma_dcp as the phone holds it; from a phone
// without one there is none, not even the one an earlier pull left. One that cannot be read
// or written is a warning: the menu and the MIDlet list are copied all the same.
TEST_F(CliPhone, PullCopiesTheStockMenu) {
  const fs::path onPhone = phone_ / "fs/a/mobile/system/mma_dcp";
  const std::string stock = Slurp(onPhone);
  ASSERT_FALSE(stock.empty());
  ASSERT_NE(stock, Slurp(phone_ / "fs/a/mobile/system/mma_ucp"));
  const fs::path work = Path("work");
  const fs::path copy = work / "mma_dcp";
  struct Case {
    const char* what;
    std::optional<std::string> stock;  // the phone's mma_dcp
    std::string err;
    std::optional<std::string> copied;  // OUTDIR/mma_dcp after the pull
  } cases[] = {
      {"the demo phone's stock menu", stock, "", stock},
      {"no stock menu", std::nullopt, "", std::nullopt},
      {"a stock menu too large to read", std::string(70000, 's'),
       "warning: mma_dcp on the phone is 70000 bytes long; a transfer carries at most 65,535 "
       "bytes\n",
       std::nullopt},
  };
  for (const Case& c : cases) {
    if (c.stock)
      Spit(onPhone, *c.stock);
    else
      fs::remove(onPhone);
    fs::create_directories(work);
    Spit(copy, std::string("an earlier phone's stock menu"));
    Result r = Phone("pull " + work.string());
    EXPECT_EQ(r.code, 0) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(Slurp(work / "mma_temp"), Slurp(phone_ / "fs/a/mobile/system/mma_ucp")) << c.what;
    EXPECT_EQ(Slurp(work / "j2mest_temp"), Slurp(phone_ / "fs/a/mobile/kjava/J2MEST")) << c.what;
    EXPECT_EQ(fs::exists(copy), c.copied.has_value()) << c.what;
    if (c.copied) {
      EXPECT_EQ(Slurp(copy), *c.copied) << c.what;
    }
  }

  // A folder where the copy goes is not removed: the copy cannot be written, and says so.
  Spit(onPhone, stock);
  fs::remove(copy);
  fs::create_directories(copy);
  Result r = Phone("pull " + work.string());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err,
            "warning: Cannot write the copy of mma_dcp to " + copy.string() + ": Is a directory\n");
  EXPECT_TRUE(fs::is_directory(copy));
  EXPECT_EQ(Slurp(work / "mma_temp"), Slurp(phone_ / "fs/a/mobile/system/mma_ucp"));
}

TEST_F(CliPhone, PullPushRestartAndPictures) {
  Result pull = Phone("pull " + Path("work").string());
  EXPECT_EQ(pull.code, 0) << pull.err;
  EXPECT_EQ(Slurp(Path("work") / "mma_temp"), Slurp(Demo("mma_ucp_36")));
  EXPECT_EQ(Slurp(Path("work") / "j2mest_temp"), Slurp(phone_ / "fs/a/mobile/kjava/J2MEST"));

  Result midlets = Run("midlets " + (Path("work") / "j2mest_temp").string());
  EXPECT_EQ(midlets.out.substr(0, 8), "0\tSnake\t");

  const std::string edited = EditedMenu();
  Result push = Phone("push " + edited);
  EXPECT_EQ(push.code, 0) << push.err;
  EXPECT_EQ(Slurp(phone_ / "fs/a/mobile/system/mma_ucp"), Slurp(edited));
  // The phone's menu as it was is kept in the working folder's backups/, and the push says
  // where; --backup-dir puts it elsewhere.
  // Beside it, mma_ucp-DATE-TIME.txt names the phone it came from.
  std::vector<fs::path> backups;
  for (const auto& e : fs::directory_iterator(Path("backups"))) backups.push_back(e.path());
  std::sort(backups.begin(), backups.end());
  ASSERT_EQ(backups.size(), 2u);
  EXPECT_EQ(Slurp(backups[0]), Slurp(Demo("mma_ucp_36")));
  EXPECT_EQ(backups[1], fs::path(backups[0].string() + ".txt"));
  EXPECT_EQ(Slurp(backups[1]), "phone: E398\nfirmware: R3443H1_G_0A.65.45R\n");
  EXPECT_TRUE(
      push.err.ends_with("Written and read back identical; the phone's previous menu is "
                         "in backups/" +
                         backups[0].filename().string() + "\n"))
      << push.err;
  // `phone backups` lists them; pushing one puts that menu back (and keeps the one replaced).
  Result listed = Phone("backups");
  EXPECT_EQ(listed.code, 0) << listed.err;
  const std::string name = backups[0].filename().string();
  EXPECT_EQ(listed.out, name.substr(8, 4) + "-" + name.substr(12, 2) + "-" + name.substr(14, 2) +
                            " " + name.substr(17, 2) + ":" + name.substr(19, 2) + ":" +
                            name.substr(21, 2) + "\tE398\tR3443H1_G_0A.65.45R\tbackups/" + name +
                            "\n");
  Result restored = Phone("push backups/" + name);
  EXPECT_EQ(restored.code, 0) << restored.err;
  EXPECT_EQ(Slurp(phone_ / "fs/a/mobile/system/mma_ucp"), Slurp(Demo("mma_ucp_36")));
  const std::string both = Phone("backups").out;  // the newest first
  EXPECT_TRUE(both.ends_with("\n" + listed.out)) << both;
  EXPECT_NE(both.find("\tE398\tR3443H1_G_0A.65.45R\tbackups/mma_ucp-"), 0u);
  EXPECT_EQ(std::count(both.begin(), both.end(), '\n'), 2);
  EXPECT_EQ(Phone("push --backup-dir " + Path("kept").string() + " " + Demo("mma_ucp_36")).code, 0);
  const std::string kept = Phone("backups --backup-dir " + Path("kept").string()).out;
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 1);
  EXPECT_NE(kept.find(Path("kept").string() + "/mma_ucp-"), std::string::npos) << kept;

  EXPECT_EQ(Phone("restart").code, 0);
  EXPECT_EQ(Phone("restart").code, 0);
  EXPECT_EQ(Slurp(phone_ / "restarts"), "2\n");

  Result pictures = Phone("pictures");
  EXPECT_EQ(pictures.code, 0);
  EXPECT_EQ(pictures.out,
            "201\t/a/mobile/picture/Games.GIF\n178\t/a/mobile/picture/settings.gif\n"
            "195\t/a/mobile/picture/tools.gif\n418\t/a/mobile/picture/weather.gif\n"
            "409\t/a/mobile/picture/web.gif\n"
            "43\t/c/pictures/icons/star.gif\n43\t/c/pictures/sunset.gif\n");
}

// Only a whole menu in the phone's dialect goes to the phone; anything else is refused and
// the phone keeps its menu.
TEST_F(CliPhone, PushSendsOnlyAMenuThePhoneCanRead) {
  const std::string phoneMenu = Slurp(phone_ / "fs/a/mobile/system/mma_ucp");
  Spit(Path("menu.json"), Run("export " + Demo("mma_ucp_36")).out);
  Spit(Path("empty"), std::string());
  Spit(Path("cut"), Slurp(Demo("mma_ucp_36")).substr(0, 600));
  Spit(Path("no-data"), Slurp(Demo("mma_ucp_36")).substr(0, 10 + 24 * 36));  // its records only
  fs::create_directories(Path("narrow"));
  Spit(Path("narrow") / "R3443H1.prf",
       std::string("[mma_ucp format]\r\n36 0C 0\r\n[mma items]\r\nPhoneBook\r\n"));
  const std::string demoProfiles = std::string(TRELLUNE_SOURCE_DIR) + "/demo/Profiles";
  struct Case {
    std::string args;
    std::string err;
  } cases[] = {
      {"push " + Path("menu.json").string(),
       Path("menu.json").string() + ": it is not a menu file: the name field of record 2 holds "
                                    "the bytes "},
      {"push " + Path("empty").string(), Path("empty").string() + ": mma_ucp is damaged"},
      {"push " + Path("cut").string(),
       Path("cut").string() + ": mma_ucp ends inside its item records"},
      {"push " + Path("no-data").string(),
       Path("no-data").string() + ": mma_ucp ends where its item data begins"},
      {"push " + Path("missing").string(),
       "Cannot open " + Path("missing").string() + ": No such file or directory"},
      {"--profiles-dir " + demoProfiles + " push " + Demo("mma_ucp_22"),
       Demo("mma_ucp_22") +
           " has 22-byte records, but the phone's profile R3443H1 has 36-byte records"},
      // Without a profile the phone's own menu tells its dialect.
      {"push " + Demo("mma_ucp_22"),
       Demo("mma_ucp_22") + " has 22-byte records, but the menu on the phone has 36-byte records"},
      {"--profiles-dir " + Path("narrow").string() + " push " + Demo("mma_ucp_36"),
       Demo("mma_ucp_36") + ": record 3 holds the item kind \"Message\", which the phone's "
                            "profile R3443H1 does not know"},
  };
  for (const Case& c : cases) {
    Result r = Phone(c.args);
    EXPECT_EQ(r.code, 1) << c.args;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find("; nothing was sent to the phone\n"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(phone_ / "fs/a/mobile/system/mma_ucp"), phoneMenu) << c.args;
  }
  Result ok = Phone("--profiles-dir " + demoProfiles + " push " + Demo("mma_ucp_36"));
  EXPECT_EQ(ok.code, 0) << ok.err;
}

// A profile that cannot be used is named with its problem, and the phone's own menu tells the
// dialect; a phone with neither is written with a warning that its dialect was not checked.
TEST_F(CliPhone, PushWithoutAUsableProfileGoesByThePhonesMenu) {
  fs::create_directories(Path("broken"));
  const fs::path profile = Path("broken") / "R3443H1.prf";
  Spit(profile, std::string("[mma ucp format]\r\n22 06 0\r\n[mma items]\r\nPhoneBook\r\n"));
  const std::string phoneMenu = Slurp(phone_ / "fs/a/mobile/system/mma_ucp");
  Result refused =
      Phone("--profiles-dir " + Path("broken").string() + " push " + Demo("mma_ucp_22"));
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, Demo("mma_ucp_22") +
                             " has 22-byte records, but the menu on the phone has 36-byte "
                             "records; nothing was sent to the phone\nThe phone's profile " +
                             profile.string() +
                             " could not be used: Invalid profile formatting\nThe menu was "
                             "checked against the menu on the phone (36-byte records), not "
                             "against the kinds of the phone's model\n");

  EXPECT_EQ(Slurp(phone_ / "fs/a/mobile/system/mma_ucp"), phoneMenu);
  Result checked = Phone("--profiles-dir " + Path("broken").string() + " push " + EditedMenu());
  EXPECT_EQ(checked.code, 0) << checked.err;
  EXPECT_TRUE(checked.err.starts_with("warning: The phone's profile " + profile.string() +
                                      " could not be used: Invalid profile formatting\nThe menu "
                                      "was checked against the menu on the phone (36-byte "
                                      "records), not against the kinds of the phone's model\n"))
      << checked.err;

  fs::remove(phone_ / "fs/a/mobile/system/mma_ucp");
  Result unchecked = Phone("push " + Demo("mma_ucp_22"));
  EXPECT_EQ(unchecked.code, 0) << unchecked.err;
  EXPECT_TRUE(unchecked.err.starts_with(
      "warning: The phone has no profile (Profiles/R3443H1.prf) and no menu: whether it reads "
      "22-byte records could not be checked\n"))
      << unchecked.err;
  EXPECT_EQ(Slurp(phone_ / "fs/a/mobile/system/mma_ucp"), Slurp(Demo("mma_ucp_22")));
}

TEST_F(CliPhone, FailuresAreReportedWithTheirMessages) {
  Spit(phone_ / "faults", std::string("File_ListEx always\n"));
  Result pull = Phone("pull " + Path("work").string());
  EXPECT_EQ(pull.code, 1);
  EXPECT_NE(("\n" + pull.err).find("\nError getting file list\n"), std::string::npos) << pull.err;
  EXPECT_FALSE(fs::exists(Path("work") / "mma_temp"));

  // A J2MEST failure after the menu was copied is only a warning.
  Spit(phone_ / "faults", std::string("File_Read 0\n"));
  Spit(phone_ / "fs/a/mobile/kjava/J2MEST", std::string(70000, 'x'));
  Result partial = Phone("pull " + Path("work").string());
  EXPECT_EQ(partial.code, 0);
  EXPECT_NE(partial.err.find("warning: J2MEST on the phone is 70000 bytes long"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(Path("work") / "mma_temp"));

  const std::string edited = EditedMenu();
  Spit(phone_ / "faults", std::string("File_Write always\n"));
  Result push = Phone("push " + edited);
  EXPECT_EQ(push.code, 1);
  // The transfer's text, then what the phone holds now and where its menu was kept.
  EXPECT_TRUE(
      push.err.starts_with("Error writing file\nThe phone E398 did not take the menu; "
                           "its menu is as it was (it is also kept in backups/mma_ucp-"))
      << push.err;
  EXPECT_EQ(Slurp(phone_ / "fs/a/mobile/system/mma_ucp"), Slurp(Demo("mma_ucp_36")));
}

// Every phone fault that keeps a command from doing its work makes it fail, on the virtual
// phone and through the USB protocol alike, and the phone keeps its menu.
TEST_F(CliPhone, AFailedPhoneIsNeverASuccess) {
  const std::string menuPath = "fs/a/mobile/system/mma_ucp";
  const std::string phoneMenu = Slurp(phone_ / menuPath);
  const std::string profiles =
      "--profiles-dir " + std::string(TRELLUNE_SOURCE_DIR) + "/demo/Profiles ";
  struct Case {
    std::string faults;
    std::string command;
    std::string err;  // a line the command prints
  } cases[] = {
      // The phone stores the menu as the file is closed (the first close ends the backup's
      // read, the second the write).
      {"File_Close 2", profiles + "push " + Demo("mma_ucp_36"), "Error writing file"},
      {"P2K_Restart always", "restart", "Error restarting the phone"},
      {"File_CountEx 1", "pictures", "The pictures of volume a could not be listed"},
      {"File_ListEx 1", "pictures", "The pictures of volume a could not be listed"},
  };
  for (bool usb : {false, true}) {
    if (usb) setenv("TRELLUNE_USB_SIMULATE", phone_.c_str(), 1);
    const std::string phone = usb ? "phone --phone usb " : "phone --phone " + phone_.string() + " ";
    for (const Case& c : cases) {
      const std::string context = (usb ? "usb: " : "virtual: ") + c.faults + ": " + c.command;
      Spit(phone_ / "faults", c.faults + "\n");
      Result r = Run(phone + c.command);
      EXPECT_EQ(r.code, 1) << context << "\n" << r.err;
      EXPECT_NE(("\n" + r.err).find("\n" + c.err + "\n"), std::string::npos) << context << "\n"
                                                                             << r.err;
      EXPECT_EQ(Slurp(phone_ / menuPath), phoneMenu) << context;
      EXPECT_FALSE(fs::exists(phone_ / "restarts")) << context;
    }
    // A listing that lost volume a still shows volume c.
    Spit(phone_ / "faults", std::string("File_CountEx 1\n"));
    EXPECT_EQ(Run(phone + "pictures").out,
              "43\t/c/pictures/icons/star.gif\n43\t/c/pictures/sunset.gif\n");
  }
  fs::remove(phone_ / "faults");

  // A trace that cannot be written is an error.
  Result trace = Run("phone --phone usb --usb-trace /dev/full info");
  EXPECT_EQ(trace.code, 1);
  EXPECT_NE(trace.err.find("Cannot write the USB trace /dev/full: No space left on device"),
            std::string::npos)
      << trace.err;
}

// A phone that cannot say what it is ("Error getting phone model", after ten seconds of
// retries) is not worked with: its dialect, and so what it can take, is unknown. The commands
// run side by side, each waiting out the retries.
TEST_F(CliPhone, AnUnidentifiedPhoneIsNotWorkedWith) {
  const std::string phoneMenu = Slurp(phone_ / "fs/a/mobile/system/mma_ucp");
  Spit(phone_ / "faults", std::string("Seem_Read always\n"));
  setenv("TRELLUNE_USB_SIMULATE", phone_.c_str(), 1);
  const std::string virtualPhone = "phone --phone " + phone_.string() + " ";
  const std::string usb = "phone --phone usb ";
  const std::string notSent =
      "The phone could not be identified, so the menus it reads are unknown; nothing was sent "
      "to the phone";
  struct Case {
    std::string command;
    std::string err;
  } cases[] = {
      {virtualPhone + "push " + Demo("mma_ucp_22"), notSent},
      {usb + "push " + Demo("mma_ucp_36"), notSent},
      {virtualPhone + "pull " + Path("work").string(), "Error getting phone model"},
      {usb + "restart", "Error getting phone model"},
      {virtualPhone + "pictures", "Error getting phone model"},
      {virtualPhone + "info", "Error getting phone model"},
  };
  std::vector<std::future<Result>> runs;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    runs.push_back(std::async(std::launch::async, [this, &cases, i] {
      return Run(cases[i].command, "", "/dev/null", std::to_string(i));
    }));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Result r = runs[i].get();
    EXPECT_EQ(r.code, 1) << cases[i].command << "\n" << r.err;
    EXPECT_NE(r.err.find(cases[i].err + "\n"), std::string::npos) << cases[i].command << "\n"
                                                                  << r.err;
  }
  EXPECT_EQ(Slurp(phone_ / "fs/a/mobile/system/mma_ucp"), phoneMenu);
  EXPECT_FALSE(fs::exists(phone_ / "restarts"));
  EXPECT_FALSE(fs::exists(Path("work") / "mma_temp"));
}

// A virtual phone on a full disk: the write fails, the phone's menu stays whole, and no
// partial file is left in its folder. Needs a tmpfs mount (root in CI); skipped elsewhere.
TEST_F(CliPhone, AVirtualPhoneOnAFullDiskKeepsItsMenu) {
  const fs::path system = phone_ / "fs/a/mobile/system";
  const std::string phoneMenu = Slurp(system / "mma_ucp");
  const fs::path kept = Path("kept_system");
  fs::rename(system, kept);
  fs::create_directories(system);
  if (std::system(
          ("mount -t tmpfs -o size=64k tmpfs " + system.string() + " 2>/dev/null").c_str()) != 0) {
    fs::remove(system);
    fs::rename(kept, system);
    GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (needs root)";
  }
  struct Unmount {
    fs::path at;
    ~Unmount() { std::system(("umount " + at.string()).c_str()); }
  } unmount{system};
  fs::copy(kept / "mma_ucp", system / "mma_ucp");
  // Fill what is left of the disk.
  std::system(
      ("dd if=/dev/zero of=" + (system / "filler").string() + " bs=1024 count=100 2>/dev/null")
          .c_str());
  for (const std::string& menu : {Demo("mma_ucp_36"), EditedMenu()}) {
    Result r = Phone("push " + menu);
    EXPECT_EQ(r.code, 1) << menu << "\n" << r.err;
    EXPECT_NE(r.err.find("Error writing file\n"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(system / "mma_ucp"), phoneMenu) << menu;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(system)) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"filler", "mma_ucp"})) << menu;
  }
}

// Files named on the command line that are no regular files end the command at once with a
// message naming them, as a failure (1), or as diff's trouble (2). A named pipe is never
// opened from this side: a command that waited for a writer would hang here.
TEST_F(CliPhone, NamedFilesThatAreNoRegularFilesAreRefused) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", Path("zero"));
  const fs::path faults = phone_ / "faults";
  ASSERT_EQ(::mkfifo(faults.c_str(), 0644), 0);
  struct Case {
    std::string args;
    int code;
    std::string err;
  } cases[] = {
      {"convert " + Path("pipe").string() + " " + Path("out").string(), 1,
       "Cannot open " + Path("pipe").string() + ": it is a named pipe (FIFO), not a regular file"},
      {"diff " + Demo("mma_ucp_36") + " " + Path("zero").string(), 2,
       "Cannot open " + Path("zero").string() + ": it is a device, not a regular file"},
      {"check-profile " + Path("pipe").string(), 1,
       "Cannot open " + Path("pipe").string() + ": it is a named pipe (FIFO), not a regular file"},
      {"phone backups --backup-dir " + Path("pipe").string(), 1,
       "Cannot list the backups in " + Path("pipe").string() + ": it is not a folder"},
      {"phone --phone " + phone_.string() + " info", 1,
       "Cannot open " + faults.string() + ": it is a named pipe (FIFO), not a regular file"},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.err + "\n"), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
  EXPECT_FALSE(fs::exists(Path("out")));
}

// "-" is standard input for one side of diff, never a file of that name.
TEST_F(Cli, DiffReadsStandardInputForOneSide) {
  Spit(Path("-"), std::string("not a menu"));
  Result same = Run("diff - " + Demo("mma_ucp_36"), "", Demo("mma_ucp_36"));
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "");
  Spit(Path("menu.json"), Run("export " + Demo("mma_ucp_36")).out);
  Result dialect = Run("diff " + Demo("mma_ucp_22") + " -", "", Path("menu.json").string());
  EXPECT_EQ(dialect.code, 1) << dialect.err;
  EXPECT_EQ(dialect.out,
            "changed  options: record length: 22 -> 36\n"
            "changed  options: custom icon attribute: 06 -> 0C\n");
  Result junk = Run("diff - " + Demo("mma_ucp_36"), "", Path("-").string());
  EXPECT_EQ(junk.code, 2);
  EXPECT_TRUE(junk.err.starts_with("Cannot open standard input: ")) << junk.err;
  Result both = Run("diff - -", "", Demo("mma_ucp_36"));
  EXPECT_EQ(both.code, 2);
  EXPECT_EQ(both.err,
            "Only one of A and B can be - (standard input); name the other menu's file\n");
}

// No command writes its output over the file it reads: not by the same name, a link, a
// second name, or as standard input or output. Nothing is written.
TEST_F(Cli, TheInputIsNeverTheOutput) {
  const std::string demo = Demo("mma_ucp_36");
  Spit(Path("menu"), Slurp(demo));
  Spit(Path("menu.json"), Run("export " + demo).out);
  fs::create_symlink("menu", Path("link"));
  fs::create_hard_link(Path("menu.json"), Path("second.json"));
  const std::string menu = Path("menu").string(), json = Path("menu.json").string();
  struct Case {
    std::string command;  // run by the shell in the test's folder
    std::string err;
  } cases[] = {
      {"convert " + menu + " " + menu,
       "Cannot write " + menu + ": it is the menu file being converted; write to another file"},
      {"convert " + menu + " " + Path("link").string(),
       "Cannot write " + Path("link").string() +
           ": it is the menu file being converted; write to another file"},
      {"import " + json + " " + Path("second.json").string(),
       "Cannot write " + Path("second.json").string() + ": it is the JSON file being imported"},
      {"import - " + json + " <" + json,
       "Cannot write " + json + ": it is the JSON file being imported (standard input)"},
      {"import " + json + " - 1<>" + json,
       "Cannot write standard output: it is the JSON file being imported"},
      {"export " + menu + " >>" + menu,
       "Cannot write standard output: it is the menu file being exported (" + menu +
           "); write to another file"},
  };
  for (const Case& c : cases) {
    const std::string cmd = "cd " + dir_.string() + " && " + std::string(TRELLUNE_CLI) + " " +
                            c.command + " 2>" + Path("err").string();
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.command;
    EXPECT_EQ(Messages(Slurp(Path("err"))), c.err + "\n") << c.command;
    EXPECT_EQ(Slurp(Path("menu")), Slurp(demo)) << c.command;
    EXPECT_EQ(Slurp(Path("menu.json")), Run("export " + demo).out) << c.command;
  }
}

// The backups listing says why it cannot list a folder; it lists regular files only, and no
// file name forges a line of it.
TEST_F(CliPhone, BackupsListsOnlyBackupsAndNeverForgedLines) {
  Spit(Path("a_file"), std::string("x"));
  for (const std::string dir : {"a_file", "missing"}) {
    Result r = Phone("backups --backup-dir " + Path(dir).string());
    EXPECT_EQ(r.code, dir == "missing" ? 0 : 1) << dir << "\n" << r.err;
    EXPECT_EQ(r.out, "") << dir;
    EXPECT_EQ(r.err,
              dir == "missing"
                  ? "No backups of the phone's menu in " + Path(dir).string() + "\n"
                  : "Cannot list the backups in " + Path(dir).string() + ": it is not a folder\n");
  }
  const fs::path b = Path("backups");
  fs::create_directories(b);
  Spit(b / "mma_ucp-20260101-101010", std::string("menu"));
  Spit(b / "mma_ucp-20260101-101010.txt", std::string("phone: E398\nfirmware: R1\n"));
  const std::string forged = "mma_ucp-20260101-101011\n2026-01-01 10:10:11\tE398\tR1\tforged";
  Spit(b / forged, std::string("menu"));
  fs::create_symlink(Demo("mma_ucp_36"), b / "mma_ucp-20260101-101012");
  Spit(b / "mma_ucp-20260101-101013", std::string("menu"));
  ASSERT_EQ(::mkfifo((b / "mma_ucp-20260101-101013.txt").c_str(), 0644), 0);
  Result r = Phone("backups");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "2026-01-01 10:10:13\t-\t-\tbackups/mma_ucp-20260101-101013\n"
            "2026-01-01 10:10:10\tE398\tR1\tbackups/mma_ucp-20260101-101010\n");
  EXPECT_NE(r.err.find("warning: Left out backups/mma_ucp-20260101-101011\\n2026-01-01 "
                       "10:10:11\\tE398\\tR1\\tforged: its name holds a control character; "
                       "rename it to list it\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("warning: Cannot open backups/mma_ucp-20260101-101013.txt: it is a named "
                       "pipe (FIFO), not a regular file; the backup is listed without it\n"),
            std::string::npos)
      << r.err;
}

// The virtual phone writes only inside its folder, through files it makes itself: links
// planted there are replaced, never written through, and a restart it cannot record fails.
TEST_F(CliPhone, TheVirtualPhoneNeverWritesThroughALink) {
  const fs::path system = phone_ / "fs/a/mobile/system";
  fs::create_symlink(Path("outside"), system / ".mma_ucp.part");
  Spit(Path("victim"), std::string("not a count"));
  fs::create_symlink(Path("victim"), phone_ / "restarts");
  const std::string edited = EditedMenu();
  Result push = Phone("push " + edited);
  EXPECT_EQ(push.code, 0) << push.err;
  EXPECT_FALSE(fs::exists(Path("outside")));
  EXPECT_FALSE(fs::is_symlink(system / "mma_ucp"));
  EXPECT_EQ(Slurp(system / "mma_ucp"), Slurp(edited));
  EXPECT_EQ(Phone("restart").code, 0);
  EXPECT_EQ(Slurp(Path("victim")), "not a count");
  EXPECT_FALSE(fs::is_symlink(phone_ / "restarts"));
  EXPECT_EQ(Slurp(phone_ / "restarts"), "1\n");

  // A folder of the phone that is a link leads out of it: the write fails.
  fs::rename(system, Path("elsewhere"));
  fs::create_directory_symlink(Path("elsewhere"), system);
  Result out = Phone("push " + Demo("mma_ucp_36"));
  EXPECT_EQ(out.code, 1);
  EXPECT_NE(("\n" + out.err).find("\nError writing file\n"), std::string::npos) << out.err;
  EXPECT_EQ(Slurp(Path("elsewhere") / "mma_ucp"), Slurp(edited));

  // A count that cannot be kept (a folder in its place) is no restart.
  fs::remove(phone_ / "restarts");
  fs::create_directory(phone_ / "restarts");
  Result restart = Phone("restart");
  EXPECT_EQ(restart.code, 1);
  EXPECT_EQ(restart.err, "Error restarting the phone\nCannot read " +
                             (phone_ / "restarts").string() + ": it is a folder\n");
}

// A restart on a virtual phone that may not be written to fails and says so. Needs a
// read-only mount (root) or a user the folder's permissions bind; skipped where neither is.
TEST_F(CliPhone, ARestartThatCannotBeRecordedFails) {
  const bool root = ::geteuid() == 0;
  const std::string p = phone_.string();
  if (root) {
    if (std::system(("mount --bind " + p + " " + p + " 2>/dev/null && mount -o remount,ro,bind " +
                     p + " " + p + " 2>/dev/null")
                        .c_str()) != 0) {
      std::system(("umount " + p + " 2>/dev/null").c_str());
      GTEST_SKIP() << "cannot mount the phone's folder read-only here";
    }
  } else {
    fs::permissions(phone_, fs::perms::owner_write, fs::perm_options::remove);
  }
  Result r = Phone("restart");
  if (root)
    std::system(("umount " + p).c_str());
  else
    fs::permissions(phone_, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.starts_with("Error restarting the phone\nCannot write " +
                                (phone_ / "restarts").string() + ": "))
      << r.err;
  EXPECT_FALSE(fs::exists(phone_ / "restarts"));
}

// Pulling onto a full disk fails and keeps the earlier copy whole. Needs a tmpfs mount (root
// in CI); skipped elsewhere.
TEST_F(CliPhone, APullOntoAFullDiskKeepsTheEarlierCopy) {
  const fs::path work = Path("work");
  fs::create_directories(work);
  if (std::system(("mount -t tmpfs -o size=64k tmpfs " + work.string() + " 2>/dev/null").c_str()) !=
      0)
    GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (needs root)";
  struct Unmount {
    fs::path at;
    ~Unmount() { std::system(("umount " + at.string()).c_str()); }
  } unmount{work};
  Spit(work / "mma_temp", std::string("the earlier copy"));
  std::system(
      ("dd if=/dev/zero of=" + (work / "filler").string() + " bs=1024 count=100 2>/dev/null")
          .c_str());
  Result r = Phone("pull " + work.string());
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Cannot write the copy of mma_ucp to " + (work / "mma_temp").string() +
                       ": No space left on device\n");
  EXPECT_EQ(Slurp(work / "mma_temp"), "the earlier copy");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(work)) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"filler", "mma_temp"}));
}

// patch create, patch apply and merge: the patch carries the edits to a menu that differs
// elsewhere; a change that cannot apply stops the write (exit status 1) unless --partial
// applies the rest; applied twice, a patch changes nothing.
TEST_F(Cli, PatchesCarryEditsAndNameConflicts) {
  Result exported = Run("export " + Demo("mma_ucp_36"));
  ASSERT_EQ(exported.code, 0);
  Spit(Path("base.json"), exported.out);
  std::string text = exported.out;
  auto edit = [&](const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  };
  edit("\"Nachrichten\"", "\"Mitteilungen\"");
  Spit(Path("mine.json"), text);
  text = exported.out;
  edit("weather\"", "rain\"");  // another edit elsewhere: theirs
  Spit(Path("theirs.json"), text);
  edit("\"Nachrichten\"", "\"Botschaften\"");  // and the same title otherwise
  Spit(Path("clash.json"), text);

  Result create = Run("patch create " + Demo("mma_ucp_36") + " mine.json -o my.patch");
  ASSERT_EQ(create.code, 0) << create.err;
  EXPECT_NE(Slurp(Path("my.patch"))
                .find("\"what\": \"set Menu Root/Message: MenuTitles title (language 7): "
                      "\\\"Nachrichten\\\" -> \\\"Mitteilungen\\\"\""),
            std::string::npos)
      << Slurp(Path("my.patch"));

  // Onto a menu edited elsewhere: both edits; the output in the target's format.
  Result apply = Run("patch apply my.patch theirs.json -o both.json");
  EXPECT_EQ(apply.code, 0) << apply.err;
  EXPECT_EQ(apply.err, "applied 1, already applied 0, conflicts 0\n");
  Result both = Run("diff theirs.json both.json");
  EXPECT_EQ(both.out,
            "changed  Menu Root/Message: menu title 07 German: \"Nachrichten\" -> "
            "\"Mitteilungen\"\n");
  // Twice: nothing more.
  Result again = Run("patch apply my.patch both.json -o again.json");
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.err, "applied 0, already applied 1, conflicts 0\n");
  EXPECT_EQ(Run("diff both.json again.json").code, 0);
  // merge is the same engine.
  Result merge = Run("merge " + Demo("mma_ucp_36") + " mine.json theirs.json -o merged.json");
  EXPECT_EQ(merge.code, 0) << merge.err;
  EXPECT_EQ(Run("diff both.json merged.json").code, 0);

  // The same field changed otherwise: a conflict; nothing written unless --partial.
  const std::string conflict =
      "conflict: set Menu Root/Message: MenuTitles title (language 7): \"Nachrichten\" -> "
      "\"Mitteilungen\": the menu has \"Botschaften\" there\n";
  Result refused = Run("patch apply my.patch clash.json -o out.json");
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, conflict +
                             "Nothing written: 1 of the patch's changes cannot apply (--partial "
                             "applies the rest)\n");
  EXPECT_FALSE(fs::exists(Path("out.json")));
  // With --partial the rest, to standard output too: what was skipped goes to stderr.
  Result partial = Run("patch apply my.patch clash.json -o - --partial");
  EXPECT_EQ(partial.code, 0) << partial.err;
  EXPECT_EQ(partial.err, "skipped: " + conflict.substr(std::string("conflict: ").size()) +
                             "applied 0, already applied 0, conflicts 1\n");
  Spit(Path("out.json"), partial.out);
  EXPECT_EQ(Run("diff clash.json out.json").code, 0);

  // Trouble is 2: a patch that is no patch, a missing menu, the target as the output, an
  // output that cannot be written.
  Spit(Path("junk.patch"), std::string("{\"format\": \"x\"}"));
  for (const std::string args :
       {"patch apply junk.patch theirs.json -o x", "patch apply my.patch missing -o x",
        "patch apply my.patch theirs.json -o theirs.json",
        "merge theirs.json mine.json theirs.json -o theirs.json",
        "patch apply my.patch theirs.json -o /proc/x", "patch create missing mine.json -o x"}) {
    Result trouble = Run(args);
    EXPECT_EQ(trouble.code, 2) << args;
    EXPECT_FALSE(trouble.err.empty()) << args;
  }
  EXPECT_EQ(Run("patch apply junk.patch theirs.json -o x").err,
            "Cannot read junk.patch: format: must be \"trellune mma_ucp patch\"\n");
}

}  // namespace
