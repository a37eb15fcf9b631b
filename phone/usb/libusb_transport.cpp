/*
 * Finds the phone on the USB bus through libusb and carries the control and bulk transfers of its
 * command protocol. Start creates the libusb context that every other call needs. Probe and Open
 * both go through Find, which filters devices with Ours and, for command mode, reads each
 * candidate's interfaces with Describe before choosing one. Open keeps a single handle with one
 * claimed interface, and the transfer methods act only on it until Close releases it.
 * SendModeSwitch opens its own short-lived handle to a phone still in modem mode and writes one AT
 * command to it.
 */
#include "libusb_transport.h"

#include <libusb.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "p2k_protocol.h"
#include <vector>

namespace trellune::phone::usb {
namespace {

// Used for control transfers, bulk OUT and the mode switch; bulk IN waits kReplyTimeLimitMs
// instead.
constexpr unsigned kTimeoutMs = 2000;
constexpr std::uint8_t kCdcCommunicationClass = 0x02;
constexpr std::uint8_t kCdcAcmSubclass = 0x02;
constexpr std::uint8_t kCdcDataClass = 0x0A;
constexpr char kModeSwitch[] = "AT+MODE=8\r\n";

// Turns a libusb error code into text for the user: three common failures get their own advice,
// and every other code falls back to libusb's own message.
std::string Explain(int error) {
  switch (error) {
    case LIBUSB_ERROR_ACCESS:
      return "permission denied (install the udev rule: see docs/usb.md)";
    case LIBUSB_ERROR_BUSY:
      return "the phone is in use by another program";
    case LIBUSB_ERROR_NO_DEVICE:
      return "the phone was disconnected";
    default:
      return libusb_strerror(libusb_error(error));
  }
}

// A CDC ACM control interface, the kind a phone still in modem mode shows; Find and SendModeSwitch
// use its number.
bool IsModemInterface(const libusb_interface_descriptor& d) {
  return d.bInterfaceClass == kCdcCommunicationClass && d.bInterfaceSubClass == kCdcAcmSubclass;
}

// Calls `visit` with each interface setting of the device's active configuration.
template <typename Visit>
void ForEachInterface(libusb_device* device, Visit visit) {
  // Every alternate setting is visited, so one interface number can reach `visit` more than once.
  // With no active configuration, or on an error, nothing is visited. The descriptor is freed
  // after the last call, so `visit` must not keep references into it.
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_active_config_descriptor(device, &config) != 0 || !config) return;
  for (int i = 0; i < config->bNumInterfaces; ++i)
    for (int a = 0; a < config->interface[i].num_altsetting; ++a)
      visit(config->interface[i].altsetting[a]);
  libusb_free_config_descriptor(config);
}

}  // namespace

// Close comes before libusb_exit because the handle belongs to the context.
LibusbTransport::~LibusbTransport() {
  Close();
  if (context_) libusb_exit(context_);
}

bool LibusbTransport::Start(std::string& why) {
  // Starting twice is harmless: an existing context is kept.
  if (context_) return true;
  const int r = libusb_init(&context_);
  if (r != 0) {
    // Reset so a later Start can retry and the destructor does not exit a context that was never
    // made.
    context_ = nullptr;
    why = "USB cannot be used: " + Explain(r);
    return false;
  }
  return true;
}

bool LibusbTransport::Ours(libusb_device* device) const {
  libusb_device_descriptor descriptor{};
  // A device whose descriptor cannot be read is passed over. With a user-given id both vendor and
  // product must match; otherwise any product of kPhoneVendorId qualifies.
  if (libusb_get_device_descriptor(device, &descriptor) != 0) return false;
  return device_ ? descriptor.idVendor == device_->vendor && descriptor.idProduct == device_->product
                 : descriptor.idVendor == kPhoneVendorId;
}

std::vector<InterfaceDescription> LibusbTransport::Describe(libusb_device* device) {
  std::vector<InterfaceDescription> list;
  std::vector<std::uint8_t> nameIndex;
  // One entry per alternate setting, listing bulk endpoints of both directions with the direction
  // bit left in each address; nameIndex keeps each entry's string index at the same position.
  ForEachInterface(device, [&](const libusb_interface_descriptor& d) {
    InterfaceDescription item;
    item.number = d.bInterfaceNumber;
    item.interfaceClass = d.bInterfaceClass;
    item.subclass = d.bInterfaceSubClass;
    item.protocol = d.bInterfaceProtocol;
    for (int e = 0; e < d.bNumEndpoints; ++e)
      if ((d.endpoint[e].bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_BULK)
        item.bulkEndpoints.push_back(d.endpoint[e].bEndpointAddress);
    list.push_back(item);
    nameIndex.push_back(d.iInterface);
  });
  // Returning here avoids opening the device just to read names.
  if (std::any_of(list.begin(), list.end(), IsCommandInterfaceByClass)) return list;
  // Names take the device opened: only vendor interfaces with a name are asked, once.
  const std::uint32_t where =
      std::uint32_t(libusb_get_bus_number(device)) << 16 | libusb_get_device_address(device) << 8;
  libusb_device_handle* handle = nullptr;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].interfaceClass != 0xFF || nameIndex[i] == 0) continue;
    // Bus, address and string index are packed into one key: bus 3, address 5, index 4 give
    // 0x030504, so each device on the bus caches its own names.
    const std::uint32_t key = where | nameIndex[i];
    if (!names_.contains(key)) {
      // The device is opened lazily, at most once per call, and only when an uncached name is
      // needed. If it cannot be opened, the loop stops and the remaining interfaces keep an empty
      // name.
      if (!handle && libusb_open(device, &handle) != 0) {
        handle = nullptr;
        break;
      }
      unsigned char text[256] = {};
      const int n = libusb_get_string_descriptor_ascii(handle, nameIndex[i], text, sizeof text);
      // A failed read is cached as an empty name too, so it is not asked again.
      names_[key] = n > 0 ? std::string(reinterpret_cast<char*>(text), std::size_t(n)) : "";
    }
    list[i].name = names_[key];
  }
  if (handle) libusb_close(handle);
  return list;
}

libusb_device* LibusbTransport::Find(PhoneMode mode, ChosenInterface& chosen) {
  libusb_device** list = nullptr;
  // On a negative count the loop does not run and `list` may be null, hence the check before
  // freeing it.
  const ssize_t n = libusb_get_device_list(context_, &list);
  libusb_device* found = nullptr;
  for (ssize_t i = 0; i < n && !found; ++i) {
    if (!Ours(list[i])) continue;
    if (mode == PhoneMode::Command) {
      if (const std::optional<ChosenInterface> c = ChooseCommandInterface(Describe(list[i]))) {
        // The device is referenced before the list is freed with its references dropped, so it
        // outlives the list; the loop ends at the first match.
        found = libusb_ref_device(list[i]);
        chosen = *c;
      }
      continue;
    }
    // Modem mode needs no names: the first CDC ACM interface decides, and only
    // chosen.command.number is filled.
    ForEachInterface(list[i], [&](const libusb_interface_descriptor& d) {
      if (found || !IsModemInterface(d)) return;
      found = libusb_ref_device(list[i]);
      chosen.command.number = d.bInterfaceNumber;
    });
  }
  if (list) libusb_free_device_list(list, 1);
  return found;
}

PhoneMode LibusbTransport::Probe() {
  if (!context_) return PhoneMode::Absent;
  ChosenInterface chosen;
  // Command mode is tried first, so a phone that shows both kinds of interface reports Command.
  // The device is unreferenced at once because only the mode is returned.
  for (PhoneMode mode : {PhoneMode::Command, PhoneMode::Modem}) {
    if (libusb_device* device = Find(mode, chosen)) {
      libusb_unref_device(device);
      return mode;
    }
  }
  return PhoneMode::Absent;
}

std::optional<CommandInterface> LibusbTransport::Open(std::string& why) {
  // Any earlier handle is closed first, so there is never more than one open handle or claimed
  // interface.
  Close();
  if (!context_) {
    why = "USB is not started";
    return std::nullopt;
  }
  ChosenInterface chosen;
  libusb_device* device = Find(PhoneMode::Command, chosen);
  const int number = chosen.command.number;
  if (!device) {
    why = "no phone in command mode is connected";
    return std::nullopt;
  }
  int r = libusb_open(device, &handle_);
  // The open handle keeps its own hold on the device, so the reference from Find can be dropped
  // right away.
  libusb_unref_device(device);
  if (r != 0) {
    handle_ = nullptr;
    why = "cannot open the phone: " + Explain(r);
    return std::nullopt;
  }
  libusb_set_auto_detach_kernel_driver(handle_, 1);
  // A failed claim closes the handle again, leaving the object as if Open had not been called.
  r = libusb_claim_interface(handle_, number);
  if (r != 0) {
    why = "cannot claim the phone's command interface: " + Explain(r);
    libusb_close(handle_);
    handle_ = nullptr;
    return std::nullopt;
  }
  // claimed_ and opened_ change only on success; the bulk transfers take their endpoints from
  // opened_.
  claimed_ = number;
  opened_ = chosen;
  return chosen.command;
}

void LibusbTransport::Close() {
  if (!handle_) return;
  // The interface is released before the handle closes; clearing opened_ makes BulkOut and BulkIn
  // refuse until the next Open.
  if (claimed_ >= 0) libusb_release_interface(handle_, claimed_);
  libusb_close(handle_);
  handle_ = nullptr;
  claimed_ = -1;
  opened_ = {};
}

int LibusbTransport::ControlOut(const ControlRequest& r, const std::uint8_t* data,
                                std::size_t size) {
  // The size must fit the 16-bit wLength field. Every libusb error becomes -1; otherwise the count
  // of bytes moved is returned.
  if (!handle_ || size > 0xFFFF) return -1;
  // libusb takes a non-const buffer, but an OUT transfer only reads it.
  const int n =
      libusb_control_transfer(handle_, r.requestType, r.request, r.value, r.index,
                              const_cast<std::uint8_t*>(data), std::uint16_t(size), kTimeoutMs);
  return n < 0 ? -1 : n;
}

int LibusbTransport::ControlIn(const ControlRequest& r, std::uint8_t* data, std::size_t size) {
  if (!handle_ || size > 0xFFFF) return -1;
  const int n = libusb_control_transfer(handle_, r.requestType, r.request, r.value, r.index, data,
                                        std::uint16_t(size), kTimeoutMs);
  return n < 0 ? -1 : n;
}

int LibusbTransport::BulkOut(const std::uint8_t* data, std::size_t size) {
  // Only an interface opened with bulk endpoints takes these, and the size must fit libusb's int
  // length.
  if (!handle_ || !opened_.command.bulk || size > 0x7FFFFFFF) return -1;
  int moved = 0;
  const int r = libusb_bulk_transfer(handle_, opened_.out, const_cast<std::uint8_t*>(data),
                                     int(size), &moved, kTimeoutMs);
  // A timeout after some bytes went out returns the partial count, which the caller compares with
  // what it meant to send; a timeout with nothing sent is -1.
  return r == 0 || (r == LIBUSB_ERROR_TIMEOUT && moved > 0) ? moved : -1;
}

int LibusbTransport::BulkIn(std::uint8_t* data, std::size_t size) {
  if (!handle_ || !opened_.command.bulk || size > 0x7FFFFFFF) return -1;
  int moved = 0;
  // A reply may take a while: the whole time a command is given.
  const int r = libusb_bulk_transfer(handle_, opened_.in, data, int(size), &moved,
                                     kReplyTimeLimitMs);
  if (r == LIBUSB_ERROR_TIMEOUT) return moved;  // nothing, or what came in time
  return r == 0 ? moved : -1;
}

bool LibusbTransport::SendModeSwitch(std::string& why) {
  if (!context_) {
    why = "USB is not started";
    return false;
  }
  ChosenInterface chosenModem;
  libusb_device* device = Find(PhoneMode::Modem, chosenModem);
  // The modem interface's number comes from Find; it is only used after `device` is checked.
  const int modem = chosenModem.command.number;
  if (!device) {
    why = "no phone in modem mode is connected";
    return false;
  }
  // The modem's data interface carries the AT command on its bulk OUT endpoint.
  int dataInterface = -1;
  unsigned char endpoint = 0;
  ForEachInterface(device, [&](const libusb_interface_descriptor& d) {
    // Only the first CDC data interface with a bulk OUT endpoint is taken; later settings are
    // skipped once dataInterface is set.
    if (dataInterface >= 0 || d.bInterfaceClass != kCdcDataClass) return;
    for (int e = 0; e < d.bNumEndpoints; ++e) {
      const libusb_endpoint_descriptor& ep = d.endpoint[e];
      if ((ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_OUT &&
          (ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_BULK) {
        dataInterface = d.bInterfaceNumber;
        endpoint = ep.bEndpointAddress;
        return;
      }
    }
  });
  libusb_device_handle* handle = nullptr;
  // A missing data interface is given a libusb error code, so the single check below covers both
  // failures, each with its own message.
  int r = dataInterface < 0 ? LIBUSB_ERROR_NOT_FOUND : libusb_open(device, &handle);
  // The reference from Find is dropped whether or not the open worked.
  libusb_unref_device(device);
  if (r != 0) {
    why = dataInterface < 0 ? "the modem has no data interface" : Explain(r);
    return false;
  }
  // This handle is separate from handle_, so the mode switch leaves any state from Open alone.
  libusb_set_auto_detach_kernel_driver(handle, 1);
  bool sent = false;
  // The modem interface is claimed before the line-state request that targets it, and the data
  // interface after it; they are released in reverse order.
  if ((r = libusb_claim_interface(handle, modem)) == 0) {
    // DTR and RTS on, as a terminal would, so the modem listens.
    libusb_control_transfer(handle, 0x21, 0x22, 0x0003, std::uint16_t(modem), nullptr, 0,
                            kTimeoutMs);
    if ((r = libusb_claim_interface(handle, dataInterface)) == 0) {
      int moved = 0;
      r = libusb_bulk_transfer(handle, endpoint,
                               reinterpret_cast<unsigned char*>(const_cast<char*>(kModeSwitch)),
                               int(std::strlen(kModeSwitch)), &moved, kTimeoutMs);
      // Counts as sent only if libusb succeeded and the whole command went out.
      sent = r == 0 && moved == int(std::strlen(kModeSwitch));
      libusb_release_interface(handle, dataInterface);
    }
    libusb_release_interface(handle, modem);
  }
  libusb_close(handle);
  // `r` holds the last libusb result, from a failed claim or from the bulk write.
  if (!sent) why = Explain(r);
  return sent;
}

}  // namespace trellune::phone::usb
