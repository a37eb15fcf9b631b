/*
 * Checks how PhoneLink follows a phone, driven through the PhoneConnection the program builds over
 * a VirtualPhone whose folder holds the seem records. ConnectPhone only starts the link; the phone
 * is seen on the next VirtualPhone::Poll, when the model and version records are read. From these
 * come the status text and the firmware id, and the id is passed to the profile callback. The
 * harness's sleeper, progress, profile and message recorders show what the link did, and renaming
 * the seem folder or injecting faults stands in for unplugging and failing phones.
 */
#include "phone_link.h"

#include <gtest/gtest.h>

#include "phone/phone_fixture.h"
#include "phone_connection.h"
#include "virtual_phone.h"

namespace trellune::phone {
namespace {

namespace fs = std::filesystem;
using test::PhoneFolder;
using test::RecordingSleeper;

// The link as the program makes it: in a phone connection over a virtual phone.
struct Harness {
  // Members are initialised in their declaration order, so the sleeper, progress and both
  // recording vectors exist before connection takes them or its callbacks push into them; the cast
  // holds because the connection was built over a VirtualPhone.
  explicit Harness(const PhoneFolder& folder, bool menu = false)
      : hasMenu(menu),
        connection(std::make_unique<VirtualPhone>(folder.Dir()), sleeper, progress,
                   {[this](const std::string& id) { profiles.push_back(id); },
                    [this](const PhoneMessage& m) { messages.push_back(m); }, nullptr}),
        api(static_cast<VirtualPhone&>(connection.Api())),
        link(connection.Link()) {}
  // Save depends on whether a menu is loaded, which the harness passes in.
  PhoneIndicators Indicators() const { return connection.Indicators(hasMenu); }
  RecordingSleeper sleeper;
  test::RecordingProgress progress;
  bool hasMenu;
  std::vector<std::string> profiles;
  std::vector<PhoneMessage> messages;
  PhoneConnection connection;
  VirtualPhone& api;
  PhoneLink& link;
};

TEST(PhoneLink, IdentifiesTheArrivingPhoneAndAppliesItsProfile) {
  PhoneFolder folder("link_identify");
  Harness h(folder, true);
  ASSERT_TRUE(h.link.ConnectPhone());
  // Before Poll the arrival has not been seen.
  EXPECT_EQ(h.Indicators().StatusText, "Phone: None ");
  h.api.Poll();
  const PhoneIndicators ind = h.Indicators();
  EXPECT_EQ(ind.StatusText, "Phone: ABC  [X1_Y2] ");
  EXPECT_TRUE(ind.IndicatorGreen);
  EXPECT_TRUE(ind.OpenEnabled && ind.SaveEnabled && ind.RestartEnabled);
  // The firmware id is the version up to its first underscore.
  EXPECT_EQ(h.link.PhoneFirmwareId(), "X1");
  EXPECT_EQ(h.profiles, std::vector<std::string>{"X1"});
  EXPECT_TRUE(h.sleeper.pauses.empty());
  EXPECT_TRUE(h.messages.empty());
}

TEST(PhoneLink, StatusTextAndFirmwareIdFromTheSeems) {
  struct Case {
    std::string model, version, status, id;
  } cases[] = {
      {"ABC", "X1_Y2", "Phone: ABC  [X1_Y2] ", "X1"},
      {"ABC", "NOUNDERSCORE", "Phone: ABC  [NOUNDERSCORE] ", "NOUNDERSCORE"},
      {"ABC", "", "Phone: ABC  [] ", ""},
      {"", "R1_2", "Phone:   [R1_2] ", "R1"},
  };
  for (const Case& c : cases) {
    PhoneFolder folder("link_texts");
    test::WriteFile(folder.Dir() / "seem" / "0117_0001.bin", test::ModelSeem(c.model));
    test::WriteFile(folder.Dir() / "seem" / "02D2_0001.bin", test::VersionSeem(c.version));
    Harness h(folder);
    h.link.ConnectPhone();
    h.api.Poll();
    EXPECT_EQ(h.Indicators().StatusText, c.status);
    EXPECT_EQ(h.link.PhoneFirmwareId(), c.id);
    // An empty id applies no profile; an empty model still yields an id.
    EXPECT_EQ(h.profiles.size(), c.id.empty() ? 0u : 1u) << c.version;
  }
  // Records without their terminator are read no further than the buffer.
  std::vector<std::uint8_t> full(kSeemBufferSize, 'Z');
  EXPECT_EQ(PhoneLink::ModelName(full.data(), full.size()), std::string(5000, 'Z'));
  EXPECT_EQ(PhoneLink::FirmwareVersion(full.data(), full.size()), std::string(9996, 'Z'));
}

TEST(PhoneLink, RetriesSeemReadsEvery500MsAndGivesUp) {
  PhoneFolder folder("link_retry");
  folder.Faults("Seem_Read 3\n");
  Harness retried(folder);
  retried.link.ConnectPhone();
  retried.api.Poll();
  // Attempt 1: model fails; 2: model fails; 3: model fails; 4: both read.
  EXPECT_EQ(retried.sleeper.pauses, (std::vector<int>{500, 500, 500}));
  EXPECT_EQ(retried.link.PhoneFirmwareId(), "X1");

  folder.Faults("Seem_Read always\n");
  Harness failed(folder);
  failed.link.ConnectPhone();
  failed.api.Poll();
  // No pause follows the last attempt, so there is one pause fewer than kIdentifyAttempts.
  EXPECT_EQ(failed.sleeper.pauses, std::vector<int>(kIdentifyAttempts - 1, 500));
  EXPECT_EQ(failed.messages, (std::vector<PhoneMessage>{{"Error getting phone model", ""}}));
  EXPECT_EQ(failed.Indicators().StatusText, "Phone: None ");
  // A failed identification leaves the phone connected and Open enabled, but applies no profile.
  EXPECT_TRUE(failed.link.Session().PhoneConnected);
  EXPECT_TRUE(failed.Indicators().OpenEnabled);
  EXPECT_TRUE(failed.profiles.empty());
}

TEST(PhoneLink, UnplugAndReplugFollowTheFolder) {
  PhoneFolder folder("link_plug");
  Harness h(folder);  // no menu loaded
  h.link.ConnectPhone();
  h.api.Poll();
  EXPECT_FALSE(h.Indicators().SaveEnabled);
  h.link.Session().PictureList.resize(3);
  h.link.Session().PhoneVolumes = {'a'};

  // Without the seem folder, the next Poll reports the phone as gone.
  fs::rename(folder.Dir() / "seem", folder.Dir() / "seem.away");
  h.api.Poll();
  EXPECT_FALSE(h.link.Session().PhoneConnected);
  EXPECT_EQ(h.Indicators().StatusText, "Phone: None ");
  EXPECT_FALSE(h.Indicators().IndicatorGreen || h.Indicators().OpenEnabled ||
               h.Indicators().RestartEnabled);
  // Unplugging clears the picture list and the volumes set above.
  EXPECT_TRUE(h.link.Session().PictureList.empty());
  EXPECT_TRUE(h.link.Session().PhoneVolumes.empty());
  EXPECT_EQ(h.link.PhoneFirmwareId(), "");

  fs::rename(folder.Dir() / "seem.away", folder.Dir() / "seem");
  h.api.Poll();
  EXPECT_TRUE(h.link.Session().PhoneConnected);
  EXPECT_FALSE(h.Indicators().SaveEnabled);  // still no menu in the tree
  // Each arrival applies the profile again: once for the first plug-in and once after the replug.
  EXPECT_EQ(h.profiles.size(), 2u);
}

TEST(PhoneLink, RestartedPhoneGoesAwayAndComesBack) {
  PhoneFolder folder("link_restart");
  Harness h(folder);
  h.link.ConnectPhone();
  h.api.Poll();
  ASSERT_EQ(h.api.P2K_Restart(), 0);
  ASSERT_EQ(h.api.P2K_Restart(), 0);
  EXPECT_EQ(test::ReadFile(folder.Dir() / "restarts"), test::Bytes("2\n"));
  // The first Poll after a restart reports the phone gone, and the next one reports it back.
  h.api.Poll();
  EXPECT_FALSE(h.link.Session().PhoneConnected);
  h.api.Poll();
  EXPECT_TRUE(h.link.Session().PhoneConnected);
}

TEST(PhoneLink, LibraryThatCannotStart) {
  PhoneFolder folder("link_init");
  // With the first P2K_Init failing, ConnectPhone returns false and sends a single message.
  folder.Faults("P2K_Init 1\n");
  Harness h(folder);
  EXPECT_FALSE(h.link.ConnectPhone());
  EXPECT_EQ(h.messages, (std::vector<PhoneMessage>{{"Error initializing P2KAPI library", ""}}));
}

}  // namespace
}  // namespace trellune::phone
