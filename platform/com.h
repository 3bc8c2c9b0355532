// The little of COM that reading a host's result-set object needs: the VARIANT in which the host hands
// the object over, interface pointers with their method tables, QueryInterface and Release, and the
// texts of HRESULTs. On Windows the system's own COM does the work; on Linux, where a host builds such
// objects itself, the same layout serves. Both are defined for 64-bit processes, where COM methods
// have the platform's one calling convention.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ovdb::platform {

using HResult = int32_t;

inline constexpr HResult HResult_Ok = 0;
inline constexpr HResult HResult_NoInterface = static_cast<HResult>(0x80004002U);
inline constexpr HResult HResult_InvalidPointer = static_cast<HResult>(0x80004003U);
inline constexpr HResult HResult_Fail = static_cast<HResult>(0x80004005U);

inline constexpr bool ComFailed(HResult result) {
  return result < 0;
}

// An interface identifier in COM's layout.
struct ComGuid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  std::array<uint8_t, 8> data4;
  friend bool operator==(const ComGuid&, const ComGuid&) = default;
};

// The entries of a method table; each is called through its own signature.
using ComMethod = void (*)();

// An interface pointer points to an object whose first word is the address of its method table.
// Positions 0 to 2 hold QueryInterface, AddRef and Release.
struct ComInterface {
  const ComMethod* methods;
};

inline constexpr std::size_t kComQueryInterfacePosition = 0;
inline constexpr std::size_t kComAddRefPosition = 1;
inline constexpr std::size_t kComReleasePosition = 2;

// The signatures of the methods that the driver calls, for an object to fill its table with.
using ComQueryInterfaceMethod = HResult (*)(ComInterface* self, const ComGuid* id, ComInterface** result);
using ComCountMethod = uint32_t (*)(ComInterface* self);
// A property read: one word written through the pointer, an interface pointer or a handle.
using ComObjectGetterMethod = HResult (*)(ComInterface* self, ComInterface** result);
using ComHandleGetterMethod = HResult (*)(ComInterface* self, void* handle);

// The interface of the object for the identifier, which the caller releases; null with the failure.
HResult QueryComInterface(ComInterface& object, const ComGuid& id, ComInterface** result);
// Null is accepted.
void ReleaseComInterface(ComInterface* object) noexcept;

// Calls the property method at that position of the object's table.
HResult GetComObjectProperty(ComInterface& object, std::size_t position, ComInterface** result);
// A handle property. Such a method may write a whole pointer, or only the 32-bit word of a host
// whose handles fit in it; the slot is cleared first, so the shorter word arrives without sign.
HResult GetComHandleProperty(ComInterface& object, std::size_t position, void** handle);

// The text of a failure: the system's message for the HRESULT, "IDispatch error #N" for the codes
// an automation object defines from 0x80040200 on, else "Unknown error 0x...". No line break ends it.
std::u16string ComErrorText(HResult result);
// The system's message alone; empty when it has none. Defined per platform.
std::u16string SystemComErrorText(HResult result);

// Owns one reference to an interface.
class ComReference {
 public:
  ComReference() = default;
  explicit ComReference(ComInterface* object) : object_(object) {}
  ComReference(const ComReference&) = delete;
  ComReference& operator=(const ComReference&) = delete;
  ~ComReference() { ReleaseComInterface(object_); }

  ComInterface* Get() const { return object_; }
  // Releases the held reference and answers the slot for a method to write the next one into.
  ComInterface** Put() {
    ReleaseComInterface(object_);
    object_ = nullptr;
    return &object_;
  }

 private:
  ComInterface* object_ = nullptr;
};

// The VARIANT's type codes that the driver tells apart.
enum VariantType : uint16_t {
  VariantType_Empty = 0,
  VariantType_String = 8,
  VariantType_Dispatch = 9,
  VariantType_Variant = 12,
  VariantType_Unknown = 13,
  // Combined with a type: the value is the address of one of that type.
  VariantType_ByReference = 0x4000,
};

// A VARIANT: a 16-bit type, three reserved words, then the value.
struct Variant {
  uint16_t type;
  uint16_t reserved1;
  uint16_t reserved2;
  uint16_t reserved3;
  union Value {
    // VariantType_Dispatch and VariantType_Unknown.
    ComInterface* object;
    // Either of them with VariantType_ByReference.
    ComInterface** objectReference;
    // VariantType_Variant, with or without VariantType_ByReference.
    Variant* variant;
    int64_t integer;
    // The widest member, a record's data and its description, gives the value its size.
    std::array<void*, 2> record;
  } value;
};

static_assert(sizeof(Variant) == 24 && offsetof(Variant, value) == 8, "a VARIANT of a 64-bit process");

}  // namespace ovdb::platform
