/*
 * Records parameter bindings on a statement and later renders the bound values as text for the
 * call log. SQLBindParameter stores the application's pointers and the declared types, not the
 * data behind them. ParameterValues then reads through those pointers at the moment it is called,
 * so the buffers must still be alive then. The C type chosen at the bind decides how the bytes are
 * read; the SQL type matters only when the C type is SQL_C_DEFAULT.
 */
#include "tests/scripted_driver/parameters.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "tests/scripted_driver/guard.h"
#include "tests/scripted_driver/names.h"
#include "tests/scripted_driver/statement_call.h"
#include "tests/scripted_driver/wide_text.h"

namespace ovdb::scripted {
namespace {

// Reads one value of type T from the caller's buffer and writes it as decimal text. An 8-bit
// integer is promoted to int by std::to_string, so the byte 65 gives "65" and not "A".
template <typename T>
std::string Number(const void* value) {
  T number{};
  // Copying the bytes avoids a typed read through a pointer that may not be aligned for T.
  std::memcpy(&number, value, sizeof(T));
  // std::to_chars gives the shortest text that reads back to the same value, so 0.5 is "0.5" where
  // std::to_string would give "0.500000". The 64 characters are ample for that form.
  if constexpr (std::is_floating_point_v<T>) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof(text), number).ptr;
    return std::string(text, end);
  } else {
    return std::to_string(number);
  }
}

std::string TwoDigits(unsigned value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

// The magnitude's decimal digits, by long division of its 16 little-endian bytes.
std::string NumericText(const SQL_NUMERIC_STRUCT& numeric) {
  // The division overwrites its input, so it works on a copy and leaves the caller's number alone.
  std::array<SQLCHAR, SQL_MAX_NUMERIC_LEN> bytes{};
  std::memcpy(bytes.data(), numeric.val, bytes.size());
  std::string digits;
  // Starting with true makes the loop run at least once, so a magnitude of zero still yields the
  // digit "0".
  bool nonZero = true;
  while (nonZero) {
    unsigned remainder = 0;
    nonZero = false;
    // Each pass divides the whole number by ten, from the most significant byte down. For 300,
    // stored as 2C 01, byte 1 leaves remainder 1, then byte 0 sees 256 + 44 = 300 and keeps 30,
    // giving the digit 0; later passes give 0 and 3. The remainder is at most 9, so current is at
    // most 2559 and its quotient fits a byte.
    for (std::size_t i = bytes.size(); i-- > 0;) {
      const unsigned current = (remainder << 8) | bytes[i];
      bytes[i] = static_cast<SQLCHAR>(current / 10);
      remainder = current % 10;
      nonZero = nonZero || bytes[i] != 0;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + remainder));
  }
  const auto scale = static_cast<std::size_t>(numeric.scale > 0 ? numeric.scale : 0);
  // Zeros are added until one digit stands before the point. With the digits "5" and scale 2, two
  // zeros make "005", and the point then goes in at position 1: "0.05".
  if (digits.size() <= scale) digits.insert(0, scale - digits.size() + 1, '0');
  if (scale > 0) digits.insert(digits.size() - scale, ".");
  // In SQL_NUMERIC_STRUCT a sign of 1 means positive and 0 means negative.
  return (numeric.sign == 0 ? "-" : "") + digits;
}

std::string ValueText(const BoundParameter& parameter) {
  // Without an indicator, ODBC takes the value as not null and character data as null-terminated,
  // which is what SQL_NTS expresses here.
  const SQLLEN indicator = parameter.indicator ? *parameter.indicator : SQL_NTS;
  // Tested before the buffer, because a NULL parameter may be bound without one.
  if (indicator == SQL_NULL_DATA) return "NULL";
  const void* value = parameter.value;
  if (!value) return "(no buffer)";
  // ODBC's default C type of a character parameter is narrow text.
  const bool narrowDefault = parameter.cType == SQL_C_DEFAULT &&
                             (parameter.sqlType == SQL_CHAR || parameter.sqlType == SQL_VARCHAR ||
                              parameter.sqlType == SQL_LONGVARCHAR);
  switch (narrowDefault ? SQLSMALLINT{SQL_C_CHAR} : parameter.cType) {
    case SQL_C_WCHAR:
      // The indicator counts bytes while FromWide is given 16-bit units: 10 bytes are 5 units.
      // SQL_NTS is a marker and must not be halved.
      return FromWide(static_cast<const SQLWCHAR*>(value),
                      indicator == SQL_NTS ? SQL_NTS : static_cast<SQLINTEGER>(indicator / 2));
    case SQL_C_CHAR: {
      const auto* text = static_cast<const char*>(value);
      // With an explicit length the text needs no terminator and may contain zero bytes.
      return indicator == SQL_NTS ? std::string(text)
                                  : std::string(text, static_cast<std::size_t>(indicator));
    }
    case SQL_C_BINARY: {
      std::string hex;
      const auto* bytes = static_cast<const unsigned char*>(value);
      // Two hexadecimal digits and the terminator that snprintf writes.
      char pair[3];
      for (SQLLEN i = 0; i < indicator; ++i) {
        std::snprintf(pair, sizeof(pair), "%02X", bytes[i]);
        hex += pair;
      }
      return hex;
    }
    case SQL_C_BIT:
    case SQL_C_UTINYINT:
      return Number<uint8_t>(value);
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
      return Number<int8_t>(value);
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
      return Number<int16_t>(value);
    case SQL_C_USHORT:
      return Number<uint16_t>(value);
    case SQL_C_LONG:
    case SQL_C_SLONG:
      return Number<int32_t>(value);
    case SQL_C_ULONG:
      return Number<uint32_t>(value);
    case SQL_C_SBIGINT:
      return Number<int64_t>(value);
    case SQL_C_UBIGINT:
      return Number<uint64_t>(value);
    case SQL_C_FLOAT:
      return Number<float>(value);
    case SQL_C_DOUBLE:
      return Number<double>(value);
    case SQL_C_NUMERIC: {
      SQL_NUMERIC_STRUCT numeric{};
      std::memcpy(&numeric, value, sizeof(numeric));
      return NumericText(numeric);
    }
    // The ODBC 3 and ODBC 2 codes share one layout; dates and times below are paired the same way.
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP: {
      SQL_TIMESTAMP_STRUCT stamp{};
      std::memcpy(&stamp, value, sizeof(stamp));
      char text[64];
      // The fraction is in nanoseconds, hence nine digits with leading zeros: 1000 becomes
      // ".000001000".
      std::snprintf(text, sizeof(text), "%04d-%02u-%02u %02u:%02u:%02u.%09u", stamp.year, stamp.month,
                    stamp.day, stamp.hour, stamp.minute, stamp.second, static_cast<unsigned>(stamp.fraction));
      return text;
    }
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE: {
      SQL_DATE_STRUCT date{};
      std::memcpy(&date, value, sizeof(date));
      return std::to_string(date.year) + "-" + TwoDigits(date.month) + "-" + TwoDigits(date.day);
    }
    case SQL_C_TYPE_TIME:
    case SQL_C_TIME: {
      SQL_TIME_STRUCT time{};
      std::memcpy(&time, value, sizeof(time));
      return TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
    }
    default:
      return "(C type " + std::to_string(parameter.cType) + ")";
  }
}

// "null" means that no indicator pointer was passed, while "SQL_NULL_DATA" means that the pointer
// leads to that value.
std::string IndicatorText(const SQLLEN* indicator) {
  if (!indicator) return "null";
  if (*indicator == SQL_NTS) return "SQL_NTS";
  if (*indicator == SQL_NULL_DATA) return "SQL_NULL_DATA";
  return std::to_string(*indicator);
}

std::string InputOutputName(SQLSMALLINT type) {
  switch (type) {
    case SQL_PARAM_INPUT:
      return "SQL_PARAM_INPUT";
    case SQL_PARAM_INPUT_OUTPUT:
      return "SQL_PARAM_INPUT_OUTPUT";
    case SQL_PARAM_OUTPUT:
      return "SQL_PARAM_OUTPUT";
    default:
      return std::to_string(type);
  }
}

}  // namespace

// Builds one field per binding, under keys such as "Parameter.1". This follows the stored value
// and indicator pointers, so a buffer changed since the bind shows its new content.
LogFields ParameterValues(const Statement& statement) {
  LogFields fields;
  for (const auto& [number, parameter] : statement.parameters) {
    fields.emplace_back("Parameter." + std::to_string(number), ValueText(parameter));
  }
  return fields;
}

}  // namespace ovdb::scripted

using ovdb::scripted::AsStatement;
using ovdb::scripted::BoundParameter;
using ovdb::scripted::CTypeName;
using ovdb::scripted::Guarded;
using ovdb::scripted::SqlTypeName;
using ovdb::scripted::StatementCall;

// The log shows what was bound, the indicator as it stands at the bind; the value is logged when
// the statement executes, since the caller may fill its buffer in between.
SQLRETURN SQL_API SQLBindParameter(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT inputOutputType,
                                   SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
                                   SQLSMALLINT decimalDigits, SQLPOINTER value, SQLLEN bufferLength,
                                   SQLLEN* indicator) {
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    StatementCall call(*stmt, "SQLBindParameter", std::to_string(number));
    // Built before the outcome is known, so that a scripted result, a refusal and a success all
    // log the same arguments.
    const ovdb::scripted::LogFields fields = {
        {"Parameter", std::to_string(number)},
        {"InputOutputType", ovdb::scripted::InputOutputName(inputOutputType)},
        {"CType", CTypeName(cType)},
        {"SqlType", SqlTypeName(sqlType)},
        {"ColumnSize", std::to_string(columnSize)},
        {"DecimalDigits", std::to_string(decimalDigits)},
        {"BufferLength", std::to_string(bufferLength)},
        {"Indicator", ovdb::scripted::IndicatorText(indicator)}};
    // A result from Begin ends the call here, and the statement keeps the bindings it had.
    if (const auto early = call.Begin()) return call.Finish(*early, fields);
    // ODBC numbers parameters from 1.
    if (number == 0) return call.Fail("07009", "Invalid descriptor index", fields);
    // Binding the same number again replaces the earlier entry.
    stmt->parameters[number] = BoundParameter{inputOutputType, cType, sqlType,      columnSize,
                                              decimalDigits,   value, bufferLength, indicator};
    return call.Finish(SQL_SUCCESS, fields);
  });
}
