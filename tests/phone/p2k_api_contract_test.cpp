// What every P2kApi backend must do, as the phone link relies on it. The suite runs against
// each backend listed in Backends() (the USB backend once for each way real phones answer);
// a backend is made over a phone that holds the files of PhoneFolder.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "phone/phone_fixture.h"
#include "phone/usb_behaviours.h"
#include "simulated_device.h"
#include "usb_phone.h"
#include "virtual_phone.h"

namespace trellune::phone {
namespace {

using test::Bytes;
using test::PhoneFolder;

// Each test gets a new backend from make in its fixture's SetUp, so no phone state passes between
// tests.
struct Backend {
  const char* name;
  std::function<std::unique_ptr<P2kApi>(const PhoneFolder&)> make;
};

// Test names show the backend's name, not its bytes.
void PrintTo(const Backend& backend, std::ostream* out) {
  *out << backend.name;
}

// The USB backend's waits between reply polls cost no time here.
class NoSleep : public Sleeper {
 public:
  void Sleep(int) override {}
};

std::vector<Backend> Backends() {
  // Static, so the factory lambdas can use it without capturing it, and it outlives every UsbPhone
  // built from it.
  static NoSleep noSleep;
  // A deque because push_back never moves the names already stored, so the c_str pointers kept in
  // earlier Backends stay valid; a vector could reallocate and leave them dangling.
  static std::deque<std::string> names;  // the Backends' names point into it
  std::vector<Backend> all = {
      {"VirtualPhone",
       [](const PhoneFolder& f) { return std::make_unique<VirtualPhone>(f.Dir()); }}};
  const std::vector<test::NamedBehaviour> behaviours = test::RealPhoneBehaviours();
  for (const test::NamedBehaviour& b : behaviours) {
    names.push_back("UsbOnSimulatedDevice" + b.name);
    // The behaviour is captured by value, so each factory sets its own behaviour on a new
    // SimulatedPhoneDevice, which the UsbPhone then takes over.
    all.push_back({names.back().c_str(), [behaviour = b.behaviour](const PhoneFolder& f) {
                     auto device = std::make_unique<usb::SimulatedPhoneDevice>(f.Dir());
                     device->behaviour = behaviour;
                     return std::make_unique<usb::UsbPhone>(std::move(device), noSleep);
                   }});
  }
  return all;
}

class P2kApiContract : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    api_ = GetParam().make(folder_);
    // ASSERT here ends the test at once when the library cannot start; the callback records every
    // connection state the backend reports.
    ASSERT_NE(api_->P2K_Init([this](int c) { states_.push_back(c); }), kFailure);
    api_->Poll();
  }
  // Declared before api_, so it is destroyed after it: the backend never outlives its phone
  // folder.
  PhoneFolder folder_{"p2k_contract"};
  std::unique_ptr<P2kApi> api_;
  std::vector<int> states_;
};

TEST_P(P2kApiContract, ReportsTheConnectedPhone) {
  // The single Poll in SetUp must report exactly one state change, 1, and nothing more.
  EXPECT_EQ(states_, std::vector<int>{1});
}

TEST_P(P2kApiContract, ReadsSeemRecords) {
  std::vector<std::uint8_t> buffer(kSeemBufferSize, 0);
  ASSERT_NE(api_->Seem_Read(0x0117, 1, 0, 0, buffer.data()), kFailure);
  EXPECT_EQ(buffer[1], 'A');
  // An unknown record id must give kFailure.
  EXPECT_EQ(api_->Seem_Read(0x0999, 1, 0, 0, buffer.data()), kFailure);
}

TEST_P(P2kApiContract, ListsVolumes) {
  std::uint8_t reply[kVolInfoBufferSize];
  ASSERT_NE(api_->File_VolInfo(reply, int(sizeof reply)), kFailure);
  // Each volume name is followed by 0xFE and the last by 0; only these nine bytes are compared, so
  // a backend may leave anything after the terminator.
  const std::vector<std::uint8_t> expected = {'/', 'a', 0xFE, '/', 'b', 0xFE, '/', 'c', 0x00};
  EXPECT_EQ(std::vector<std::uint8_t>(reply, reply + 9), expected);
}

TEST_P(P2kApiContract, CountsAndListsFilesInPathOrder) {
  // Some phones announce a file more than they list: the entries left over stay empty.
  const int count = api_->File_CountEx("/a/*");
  ASSERT_GE(count, 3);
  ASSERT_LE(count, 4);
  std::vector<P2kFileEntry> list(static_cast<std::size_t>(count));
  int calls = 0;
  // Progress must be reported at least once, and done never passes total.
  ASSERT_NE(api_->File_ListEx(list.data(), count,
                              [&](int, int done, int total) {
                                ++calls;
                                EXPECT_LE(done, total);
                              }),
            kFailure);
  EXPECT_GT(calls, 0);
  EXPECT_EQ(list[0].Path(), "/a/mobile/kjava/J2MEST");
  EXPECT_EQ(list[1].Path(), "/a/mobile/picture/one.gif");
  EXPECT_EQ(list[2].Path(), "/a/mobile/system/mma_ucp");
  EXPECT_EQ(list[2].FileSize, 10u);
  if (count == 4) {
    EXPECT_EQ(list[3].Path(), "");
  }
  EXPECT_EQ(api_->File_CountEx("/c/*.gif"), count - 2);  // "Three.GIF": any letter case
  EXPECT_EQ(api_->File_CountEx("/a/*.gif"), count - 2);
}

TEST_P(P2kApiContract, WritesAndReadsBackWholeFilesUpTo65535Bytes) {
  std::vector<std::uint8_t> data(kMaxTransfer);
  // Truncating i * 7 to a byte makes neighbouring bytes differ, so a dropped or shifted byte shows
  // in the comparison.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 7);
  ASSERT_EQ(api_->File_Create("/a/mobile/system/mma_ucp", 0), 0);
  ASSERT_NE(api_->File_Write(data.data(), int(data.size())), kFailure);
  api_->File_Close();

  // The buffer is one byte larger than kMaxTransfer, so a read that returned too much would still
  // land inside it; it is cut back before the comparison.
  std::vector<std::uint8_t> back(65536);
  ASSERT_EQ(api_->File_Create("/a/mobile/system/mma_ucp", 0), 0);
  api_->File_SetPointer(0, 0);
  ASSERT_EQ(api_->File_Read(back.data(), kMaxTransfer, 9), kMaxTransfer);
  api_->File_Close();
  back.resize(kMaxTransfer);
  EXPECT_EQ(back, data);

  // A shorter write replaces the whole content.
  ASSERT_EQ(api_->File_Create("/a/mobile/system/mma_ucp", 0), 0);
  ASSERT_NE(api_->File_Write(data.data(), 5), kFailure);
  api_->File_Close();
  ASSERT_EQ(api_->File_Create("/a/mobile/system/mma_ucp", 0), 0);
  // The read returns 5, not the old length, so nothing of the earlier content remains.
  EXPECT_EQ(api_->File_Read(back.data(), kMaxTransfer, 9), 5);
  api_->File_Close();
}

TEST_P(P2kApiContract, RefusesWhatOneTransferCannotCarry) {
  std::vector<std::uint8_t> data(kMaxTransfer + 1, 1);
  // Written straight into the folder, past the backend, because writing it through the backend is
  // refused below.
  folder_.File("/a/big", data);
  std::vector<std::uint8_t> buffer(70000);
  ASSERT_EQ(api_->File_Create("/a/big", 0), 0);
  EXPECT_EQ(api_->File_Read(buffer.data(), kMaxTransfer, 9), kFailure);
  api_->File_Close();
  ASSERT_EQ(api_->File_Create("/a/new", 0), 0);
  EXPECT_EQ(api_->File_Write(data.data(), int(data.size())), kFailure);
}

TEST_P(P2kApiContract, RefusesPathsOutsideTheVolumes) {
  EXPECT_EQ(api_->File_Create("/z/file", 0), kFailure);
  // ".." must not climb out of the volumes, even when the target exists in the phone folder.
  EXPECT_EQ(api_->File_Create("/a/../../seem/0117_0001.bin", 0), kFailure);
  EXPECT_EQ(api_->File_Create("mma_ucp", 0), kFailure);
}

INSTANTIATE_TEST_SUITE_P(Backends, P2kApiContract, testing::ValuesIn(Backends()),
                         [](const testing::TestParamInfo<Backend>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace trellune::phone
