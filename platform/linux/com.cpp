// COM objects on Linux are built by the host itself in COM's layout, so the calls go straight through
// their method tables, and the texts of the common HRESULTs are our own.
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "platform/com.h"

namespace ovdb::platform {
namespace {

// The position counts the table's entries from zero. Neither it nor the signature is checked here,
// so Method has to be the exact function type of that entry.
template <typename Method>
Method MethodAt(const ComInterface& object, std::size_t position) {
  return reinterpret_cast<Method>(object.methods[position]);
}

constexpr std::array<std::pair<uint32_t, std::u16string_view>, 8> kMessages = {{
    {0x80004001U, u"Not implemented"},
    {0x80004002U, u"No such interface supported"},
    {0x80004003U, u"Invalid pointer"},
    {0x80004004U, u"Operation aborted"},
    {0x80004005U, u"Unspecified error"},
    {0x8000FFFFU, u"Catastrophic failure"},
    {0x8007000EU, u"Not enough memory resources are available to complete this operation."},
    {0x80070057U, u"The parameter is incorrect."},
}};

}  // namespace

// The result is cleared before the call, so a method that fails without writing to it leaves null
// and not the caller's old pointer. The result address itself must not be null.
HResult QueryComInterface(ComInterface& object, const ComGuid& id, ComInterface** result) {
  *result = nullptr;
  return MethodAt<ComQueryInterfaceMethod>(object, kComQueryInterfacePosition)(&object, &id, result);
}

// Null is accepted and does nothing; the count that the method returns is dropped.
void ReleaseComInterface(ComInterface* object) noexcept {
  if (object) MethodAt<ComCountMethod>(*object, kComReleasePosition)(object);
}

// The caller answers for the position being that of a getter with this signature.
HResult GetComObjectProperty(ComInterface& object, std::size_t position, ComInterface** result) {
  *result = nullptr;
  return MethodAt<ComObjectGetterMethod>(object, position)(&object, result);
}

HResult GetComHandleProperty(ComInterface& object, std::size_t position, void** handle) {
  *handle = nullptr;
  return MethodAt<ComHandleGetterMethod>(object, position)(&object, handle);
}

std::u16string SystemComErrorText(HResult result) {
  // The table holds unsigned codes, so a negative result is compared by its bits: -2147467259
  // becomes 0x80004005 and gives "Unspecified error". A code outside the table gives an empty
  // text.
  const auto code = static_cast<uint32_t>(result);
  const auto* known = std::find_if(kMessages.begin(), kMessages.end(),
                                   [code](const auto& message) { return message.first == code; });
  return known == kMessages.end() ? std::u16string() : std::u16string(known->second);
}

}  // namespace ovdb::platform
