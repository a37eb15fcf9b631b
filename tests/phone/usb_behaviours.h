// The ways real phones are known to answer differently, as switches of the simulated device:
// every USB test that should hold on any phone runs on each.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "simulated_device.h"

namespace trellune::phone::test {

struct NamedBehaviour {
  std::string name;  // a test name's part
  usb::DeviceBehaviour behaviour;
};

// Test names show the behaviour's name, not its bytes.
inline void PrintTo(const NamedBehaviour& b, std::ostream* out) {
  *out << b.name;
}

inline std::vector<NamedBehaviour> RealPhoneBehaviours() {
  std::vector<NamedBehaviour> all = {
      {"Default", {}},
      {"StrictReads", {.strictReads = true}},
      {"ListRecords264", {.listRecordSize = 264}},
      {"ListRecords272", {.listRecordSize = 272}},
      {"CountOneTooMany", {.countOneTooMany = true}},
      {"FileLeftOpen", {.fileLeftOpen = true}},
      {"Interface5", {.interfaceNumber = 5}},
      {"ShortPoll", {.shortPoll = true}},
      {"NamedInterface", {.namedInterface = true}},
      {"P2k05", {.p2k05 = true}},
  };
  all.push_back({"AllAtOnce",
                 {.strictReads = true,
                  .listRecordSize = 272,
                  .countOneTooMany = true,
                  .fileLeftOpen = true,
                  .interfaceNumber = 2,
                  .shortPoll = true}});
  all.push_back({"P2k05AllAtOnce",
                 {.strictReads = true,
                  .listRecordSize = 264,
                  .countOneTooMany = true,
                  .fileLeftOpen = true,
                  .interfaceNumber = 3,
                  .p2k05 = true,
                  .namedInterface = true}});
  return all;
}

}  // namespace trellune::phone::test
