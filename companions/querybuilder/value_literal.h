// The SQL literal of a host value.
#pragma once

#include <string>

#include "companions/querybuilder/dialect.h"
#include "ovdb/values.h"

namespace ovdb::qb {

// The literal of a scalar value, or NULL for a value without data (or of kind none). Throws
// Unsupported for a type without a literal here (an opaque value, bytes on a plain ODBC driver, a
// date before year 1 or after 9999, a double that is not finite).
std::u16string ScalarLiteral(const Dialect& dialect, const TypedValue& value);

// Whether the value stands for SQL NULL.
bool IsNullValue(const TypedValue* value);

}  // namespace ovdb::qb
