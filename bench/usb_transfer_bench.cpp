// USB transfers a pull and a push of a full menu take, on the simulated phone (which answers
// every command at its first poll, as a quick phone does). A 1 KiB piece of a file is one
// command: over control transfers a command is one OUT, at least one poll and one reply read,
// so three transfers per KiB is the floor; a P2k05 phone (argument 1) takes a bulk OUT and a
// bulk IN, a floor of two. The counters report transfers per KiB of menu; the time is the
// host's side only.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "menu_upload.h"
#include "simulated_device.h"
#include "transfers.h"
#include "usb_phone.h"

using namespace trellune::phone;
namespace fs = std::filesystem;

namespace {

// The largest menu one transfer carries.
constexpr std::size_t kMenuSize = kMaxTransfer;

class NoSleep : public Sleeper {
 public:
  void Sleep(int) override {}
};

class QuietProgress : public Progress {
 public:
  void Show() override {}
  void Close() override {}
  void SetCaption(const std::string& c) override { caption_ = c; }
  std::string Caption() const override { return caption_; }
  void SetPercent(int) override {}

 private:
  std::string caption_;
};

// Counts the control transfers the backend makes.
class CountingTransport : public usb::UsbTransport {
 public:
  explicit CountingTransport(fs::path dir) : device_(std::move(dir)) {}
  bool Start(std::string& why) override { return device_.Start(why); }
  usb::PhoneMode Probe() override { return device_.Probe(); }
  std::optional<usb::CommandInterface> Open(std::string& why) override {
    return device_.Open(why);
  }
  void Close() override { device_.Close(); }
  int ControlOut(const usb::ControlRequest& r, const std::uint8_t* d, std::size_t n) override {
    ++transfers;
    return device_.ControlOut(r, d, n);
  }
  int ControlIn(const usb::ControlRequest& r, std::uint8_t* d, std::size_t n) override {
    ++transfers;
    return device_.ControlIn(r, d, n);
  }
  int BulkOut(const std::uint8_t* d, std::size_t n) override {
    ++transfers;
    return device_.BulkOut(d, n);
  }
  int BulkIn(std::uint8_t* d, std::size_t n) override {
    ++transfers;
    return device_.BulkIn(d, n);
  }
  bool SendModeSwitch(std::string& why) override { return device_.SendModeSwitch(why); }
  long transfers = 0;

 private:
  usb::SimulatedPhoneDevice device_;
};

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A phone folder with a seem for identification, the menu and a few other files on volume a.
fs::path MakePhone(const std::vector<std::uint8_t>& menu, bool p2k05) {
  const fs::path dir = fs::temp_directory_path() / "trellune_usb_transfer_bench";
  fs::remove_all(dir);
  if (p2k05) Write(dir / "usb-behaviour", {'p', '2', 'k', '0', '5', '\n'});
  Write(dir / "seem" / "0117_0001.bin", {0, 'B', 0, 'N', 0, 0});
  Write(dir / "fs/a/mobile/system/mma_ucp", menu);
  for (int i = 0; i < 5; ++i)
    Write(dir / ("fs/a/mobile/picture/p" + std::to_string(i) + ".gif"), {'G', 'I', 'F'});
  return dir;
}

std::vector<std::uint8_t> Menu(std::uint8_t from) {
  std::vector<std::uint8_t> menu(kMenuSize);
  std::iota(menu.begin(), menu.end(), from);
  return menu;
}

struct Phone {
  explicit Phone(const fs::path& dir) {
    auto t = std::make_unique<CountingTransport>(dir);
    transport = t.get();
    api = std::make_unique<usb::UsbPhone>(std::move(t), sleeper);
    session.PhoneConnected = true;
    transfers = std::make_unique<PhoneTransfers>(*api, session, sleeper, progress);
    api->P2K_Init(nullptr);
    api->Poll();
    transport->transfers = 0;
  }
  NoSleep sleeper;
  QuietProgress progress;
  PhoneSession session;
  CountingTransport* transport = nullptr;
  std::unique_ptr<usb::UsbPhone> api;
  std::unique_ptr<PhoneTransfers> transfers;
};

void Report(benchmark::State& state, long transfers, long iterations) {
  state.SetLabel(state.range(0) == 1 ? "P2k05, bulk" : "control");
  state.counters["transfers"] = double(transfers) / double(iterations);
  state.counters["transfers_per_KiB"] =
      double(transfers) / double(iterations) / (double(kMenuSize) / 1024.0);
}

// Pull: the volume list, the listing of volume a, and the menu read.
void BM_PullMenu(benchmark::State& state) {
  const fs::path dir = MakePhone(Menu(0), state.range(0) == 1);
  Phone phone(dir);
  const fs::path copy = dir / "mma_temp";
  long iterations = 0;
  for (auto _ : state) {
    const PhoneFilesRead read = phone.transfers->ReadPhoneFiles(copy, dir / "j2mest_temp");
    if (!read.menu) state.SkipWithError(read.menu.error.c_str());
    ++iterations;
  }
  Report(state, phone.transport->transfers, iterations);
}
BENCHMARK(BM_PullMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The write alone, after a listing as in a push: open, 64 pieces, close.
void BM_WriteMenu(benchmark::State& state) {
  const fs::path dir = MakePhone(Menu(0), state.range(0) == 1);
  const fs::path file = dir / "menu";
  Write(file, Menu(1));
  Phone phone(dir);
  long iterations = 0, transfers = 0;
  for (auto _ : state) {
    state.PauseTiming();
    phone.transfers->ReadPhoneMenu();
    const long before = phone.transport->transfers;
    state.ResumeTiming();
    if (TransferResult r = phone.transfers->WritePhoneMenu(file); !r)
      state.SkipWithError(r.error.c_str());
    transfers += phone.transport->transfers - before;
    ++iterations;
  }
  Report(state, transfers, iterations);
}
BENCHMARK(BM_WriteMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A push as the program makes it: the phone's menu read for the backup, the write, and the
// read-back.
void BM_PushMenu(benchmark::State& state) {
  const fs::path dir = MakePhone(Menu(0), state.range(0) == 1);
  const std::vector<std::uint8_t> menus[] = {Menu(1), Menu(2)};
  Write(dir / "menu1", menus[0]);
  Write(dir / "menu2", menus[1]);
  Phone phone(dir);
  long iterations = 0;
  for (auto _ : state) {
    const int which = int(iterations % 2);
    const MenuUpload upload =
        UploadMenu(*phone.transfers, dir / ("menu" + std::to_string(which + 1)), menus[which],
                   dir / "backups");
    if (upload.result != MenuUpload::Sent) state.SkipWithError(upload.problem.c_str());
    ++iterations;
  }
  Report(state, phone.transport->transfers, iterations);
  fs::remove_all(dir / "backups");
}
BENCHMARK(BM_PushMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
