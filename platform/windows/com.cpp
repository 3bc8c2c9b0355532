// The host's objects are the system's COM objects: the calls go through IUnknown, the texts come from
// the system's message table.
#include <oaidl.h>
#include <windows.h>

#include <cstddef>

#include "platform/com.h"

namespace ovdb::platform {
namespace {

// The casts in this file treat our types as the system's, which works only while size and layout
// agree. A difference stops the build here.
static_assert(sizeof(ComGuid) == sizeof(GUID) && offsetof(ComGuid, data4) == offsetof(GUID, Data4));
static_assert(sizeof(Variant) == sizeof(VARIANT) && offsetof(Variant, value) == offsetof(VARIANT, punkVal));
// Both sides are cast to int because they belong to different enumerations.
constexpr bool SameCode(VariantType ours, VARENUM system) {
  return static_cast<int>(ours) == static_cast<int>(system);
}
static_assert(SameCode(VariantType_Dispatch, VT_DISPATCH) && SameCode(VariantType_Unknown, VT_UNKNOWN) &&
              SameCode(VariantType_Variant, VT_VARIANT) && SameCode(VariantType_ByReference, VT_BYREF) &&
              SameCode(VariantType_String, VT_BSTR));
static_assert(HResult_NoInterface == E_NOINTERFACE && HResult_InvalidPointer == E_POINTER &&
              HResult_Fail == E_FAIL);

// Only changes the pointer's type; no reference is added.
IUnknown* AsUnknown(ComInterface* object) {
  return reinterpret_cast<IUnknown*>(object);
}

using ObjectGetter = HRESULT(STDMETHODCALLTYPE*)(IUnknown* self, IUnknown** result);
using HandleGetter = HRESULT(STDMETHODCALLTYPE*)(IUnknown* self, void* handle);

// Picks a method from the object's table by position, counted from 0. QueryInterface, AddRef and
// Release take 0 to 2, so an interface's own methods start at 3. Nothing checks that the signature
// fits, so the position must belong to a method of exactly that type.
template <typename Method>
Method MethodAt(const ComInterface& object, std::size_t position) {
  return reinterpret_cast<Method>(object.methods[position]);
}

// Frees the text that FormatMessageW allocated.
class SystemText {
 public:
  SystemText() = default;
  // A copy would free the same buffer a second time.
  SystemText(const SystemText&) = delete;
  SystemText& operator=(const SystemText&) = delete;
  // LocalFree accepts null, so this also holds when no text was allocated.
  ~SystemText() { LocalFree(text_); }
  wchar_t** Put() { return &text_; }
  const wchar_t* Get() const { return text_; }

 private:
  wchar_t* text_ = nullptr;
};

}  // namespace

HResult QueryComInterface(ComInterface& object, const ComGuid& id, ComInterface** result) {
  *result = nullptr;
  // On success the object has counted a new reference, which the caller gives back with
  // ReleaseComInterface.
  return AsUnknown(&object)->QueryInterface(reinterpret_cast<const IID&>(id),
                                            reinterpret_cast<void**>(result));
}

void ReleaseComInterface(ComInterface* object) noexcept {
  if (object) AsUnknown(object)->Release();
}

HResult GetComObjectProperty(ComInterface& object, std::size_t position, ComInterface** result) {
  *result = nullptr;
  // By COM's rules an interface returned this way carries its own reference, for the caller to
  // release. On failure the result is normally still the null set above.
  return MethodAt<ObjectGetter>(object, position)(AsUnknown(&object), reinterpret_cast<IUnknown**>(result));
}

HResult GetComHandleProperty(ComInterface& object, std::size_t position, void** handle) {
  *handle = nullptr;
  // What comes back is a plain handle and not an interface, so it must not go to
  // ReleaseComInterface.
  return MethodAt<HandleGetter>(object, position)(AsUnknown(&object), handle);
}

std::u16string SystemComErrorText(HResult result) {
  SystemText text;
  // The system allocates the buffer, so no length has to be guessed. Inserts such as %1 stay in
  // the text, because no arguments are passed to fill them.
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // With an allocated buffer the function expects the address of a pointer in a parameter typed as
  // a plain text pointer, hence the cast.
  const DWORD length =
      FormatMessageW(flags, nullptr, static_cast<DWORD>(result), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                     reinterpret_cast<wchar_t*>(text.Put()), 0, nullptr);
  // A code without a message in the system's table gives an empty text.
  if (length == 0 || !text.Get()) return {};
  // The text is copied before SystemText frees the buffer. A line break at the end of the system's
  // message is kept.
  return std::u16string(reinterpret_cast<const char16_t*>(text.Get()), length);
}

}  // namespace ovdb::platform
