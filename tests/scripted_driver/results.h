// The result sets that a script gives to statement texts.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/scripted_driver/driver_headers.h"
#include "tests/scripted_driver/script.h"

namespace ovdb::scripted {

struct ColumnScript {
  std::string name;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLULEN size = 0;
  SQLSMALLINT digits = 0;
  SQLSMALLINT nullable = SQL_NULLABLE;
  std::string typeName;
  bool isUnsigned = false;
};

// A value of a row: UTF-8 text for every column that is not binary, the bytes for a binary one.
struct Cell {
  bool isNull = false;
  std::string data;
};

// What a statement text is given: its columns and rows, or no columns for a statement that only
// changes data.
struct ResultScript {
  std::string label;
  std::vector<ColumnScript> columns;
  std::vector<std::vector<Cell>> rows;
  SQLLEN rowCount = 0;
};

// The result of the Query setting whose text is the statement's, trimmed; a problem with the
// script throws ScriptError.
std::shared_ptr<const ResultScript> FindResult(const Script& script, std::string_view statementText);

// The result of a catalog function: the label that the setting Catalog.FUNCTION names, whose
// Columns setting may be left out for the function's standard columns. Without the setting, the
// function's standard columns and no rows, labelled with the function's name. Standard columns are
// written as a Columns setting is.
std::shared_ptr<const ResultScript> FindCatalogResult(const Script& script, std::string_view function,
                                                      std::string_view standardColumns);

struct ScriptError {
  std::string message;
};

bool IsBinaryType(SQLSMALLINT sqlType);
bool IsWideTextType(SQLSMALLINT sqlType);
bool IsTextType(SQLSMALLINT sqlType);

}  // namespace ovdb::scripted
