// What the USB fuzz targets do with a phone whatever it answers: identify it, list volume a,
// read and write the menu and restart it. Each answer must be one the callers can take: a
// seem within its buffer, paths within their entries, reads within what was asked.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "usb_phone.h"

namespace trellune::phone::usb {

inline void ExercisePhone(UsbPhone& phone) {
  std::vector<std::uint8_t> buffer(kMaxTransfer + 1);
  if (phone.Seem_Read(0x0117, 1, 0, 0, buffer.data()) > int(kSeemBufferSize)) std::abort();
  std::uint8_t volumes[kVolInfoBufferSize];
  phone.File_VolInfo(volumes, int(sizeof volumes));
  const int count = phone.File_CountEx("/a/*");
  if (count > 0) {
    std::vector<P2kFileEntry> list(std::size_t(std::min(count, 64)));
    phone.File_ListEx(list.data(), int(list.size()), nullptr);
    for (const P2kFileEntry& e : list)
      if (e.Path().size() >= sizeof e.FilePath) std::abort();
  }
  if (phone.File_Create("/a/mobile/system/mma_ucp", 0) == 0) {
    if (phone.File_Read(buffer.data(), kMaxTransfer, 0) > kMaxTransfer) std::abort();
    phone.File_Close();
  }
  if (phone.File_Create("/a/mobile/system/mma_ucp", 0) == 0) {
    phone.File_Write(buffer.data(), 100);
    phone.File_Close();
  }
  phone.P2K_Restart();
  phone.Poll();
}

}  // namespace trellune::phone::usb
