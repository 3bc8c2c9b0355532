// Releasing what a host record owns, for the files that implement the records. Every release
// accepts what is absent and leaves the field null.
#pragma once

#include <cstdint>

#include "dbdll/src/host_records.h"
#include "dbdll/src/typed_value.h"
#include "src/host_memory.h"

namespace ovdb {

inline void ReleaseText(DbChar*& text) noexcept {
  FreeHostArray(text);
  text = nullptr;
}

// Texts of an array of count entries, then the array; an absent array is skipped.
inline void ReleaseTexts(DbChar**& texts, uint32_t count) noexcept {
  if (!texts) return;
  for (uint32_t i = 0; i < count; ++i) FreeHostArray(texts[i]);
  delete[] texts;
  texts = nullptr;
}

inline void ReleaseBytes(uint8_t*& bytes) noexcept {
  delete[] bytes;
  bytes = nullptr;
}

template <typename Record>
void DeleteRecord(Record*& record) noexcept {
  HostRecordDeleter<Record>()(record);
  record = nullptr;
}

inline void DeleteRecord(TypedValue*& value) noexcept {
  TypedValuePtr(value).reset();
  value = nullptr;
}

// Every record of an array of count entries, then the array; an absent array is skipped.
template <typename Record>
void DeleteRecords(Record**& records, uint32_t count) noexcept {
  if (!records) return;
  for (uint32_t i = 0; i < count; ++i) DeleteRecord(records[i]);
  delete[] records;
  records = nullptr;
}

// Fills target, a field of a record under construction, with copies of count texts. The array is in
// the field before its first text is made, so a failure releases the texts made so far.
inline void CopyTexts(DbChar**& target, const DbChar* const* source, uint32_t count) {
  target = new DbChar*[count]();
  for (uint32_t i = 0; i < count; ++i) target[i] = DuplicateString(source[i]);
}

}  // namespace ovdb
