// Host values: sizes, conversions between the value types, text, duplication and release.
// Every value block is a host array (src/host_memory.h) of its type's size; a text is the string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ovdb/codes.h"
#include "ovdb/values.h"
#include "platform/global_memory.h"

namespace ovdb {

bool IsFixedSizeType(uint32_t type);
// Bytes of a value of a fixed-size type; 0 for texts, blobs' content, 12, 255 and unknown codes.
uint32_t GetValueTypeSize(uint32_t type);

// Converts a value into a caller's buffer of destinationBytes bytes. Answers DbErr_NoError,
// DbErr_InvalidArgument, DbErr_ConversionFailed or DbErr_BufferTooSmall.
DbResult ConvertValue(const void* source, uint32_t sourceType, void* destination, uint32_t destinationType,
                      std::size_t destinationBytes);

// The buffer size that ConvertValue needs; nothing for a null source or a blob or unset target.
std::optional<uint64_t> GetConvertedSize(const void* source, uint32_t sourceType, uint32_t destinationType);

// A newly allocated converted value (release it with FreeValue), or the failing result.
struct ConvertedValue {
  DbResult result = DbErr_NoError;
  void* value = nullptr;
};
ConvertedValue ConvertValueAlloc(const void* source, uint32_t sourceType, uint32_t destinationType);

// The value as display text into a buffer of destinationBytes bytes (truncated, terminated).
DbResult ValueToText(const void* source, uint32_t type, char16_t* destination, std::size_t destinationBytes);

// A new block holding a copy; null for a null source or an unknown type.
void* DuplicateValue(const void* source, uint32_t type);
// Writes a copy of the value into the caller's memory.
void CopyValue(const void* source, void* destination, std::size_t destinationBytes, uint32_t type);
// Releases a block made by the operations above; null is accepted.
void FreeValue(void* value, uint32_t type) noexcept;

platform::GlobalHandle DuplicateGlobalMemory(platform::GlobalHandle block);

// A double as ten-thousandths: its exact value times 10000, rounded to the nearest whole number and
// a half toward positive infinity; nothing for NaN, infinities and amounts beyond 64 bits.
std::optional<DbCurrency> CurrencyFromDouble(double value);

DbDecimal ZeroDecimal();
DbDecimal DecimalFromInt64(int64_t value);

}  // namespace ovdb
