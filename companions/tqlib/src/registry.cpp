#include "tqlib/tqlib.h"

namespace TQLib201 {

// A key written with a closing backslash names the same key; the platform compares paths without it.
Registry::Registry(ovdb::platform::RegistryRoot root, SWCharView keyPath) : root_(root), keyPath_(keyPath) {
  while (!keyPath_.empty() && keyPath_.back() == u'\\') keyPath_.pop_back();
}

SWCharString Registry::ReadValue(SWCharView name) const {
  const auto value = ovdb::platform::ReadRegistryValue(root_, keyPath_, name);
  if (!value) return {};
  const auto* text = std::get_if<std::u16string>(&*value);
  return text ? *text : SWCharString();
}

std::optional<uint32_t> Registry::ReadNumber(SWCharView name) const {
  const auto value = ovdb::platform::ReadRegistryValue(root_, keyPath_, name);
  if (!value) return std::nullopt;
  const auto* number = std::get_if<uint32_t>(&*value);
  return number ? std::optional<uint32_t>(*number) : std::nullopt;
}

}  // namespace TQLib201
