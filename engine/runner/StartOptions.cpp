/*
 * Keeps the list of start options that callers register, look up by exact name and print as help
 * text.
 */
#include "platform/StartOptions.h"

#include <vector>

namespace rm {

namespace {
std::vector<StartOption>& options() {
  // Built on first use, so registering during another file's static initialisation still works.
  static std::vector<StartOption> all;
  return all;
}
}  // namespace

bool registerStartOption(StartOption option) {
  options().push_back(std::move(option));
  return true;
}

// A later registration can grow the vector and leave this pointer dangling.
const StartOption* findStartOption(const std::string& name) {
  for (const auto& o : options())
    if (o.name == name) return &o;
  return nullptr;
}

std::string startOptionsHelp() {
  std::string out;
  for (const auto& o : options())
    out +=
        "  " + o.name + " N" + std::string(o.name.size() < 18 ? 18 - o.name.size() : 1, ' ') + o.help + "\n";
  return out;
}

}  // namespace rm
