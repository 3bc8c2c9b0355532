// The columns of a table and the parameters of a stored procedure, read from the catalog into a
// rowset's column list.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbdll/odbc/catalog/catalog_names.h"
#include "dbdll/odbc/catalog/catalog_result.h"
#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/rowset/rowset.h"

namespace ovdb {
namespace {

// Result columns of SQLColumns.
namespace columns {
constexpr int16_t Owner = 2;
constexpr int16_t Table = 3;
constexpr int16_t Name = 4;
constexpr int16_t DataType = 5;
constexpr int16_t TypeName = 6;
constexpr int16_t ColumnSize = 7;
constexpr int16_t BufferLength = 8;
constexpr int16_t DecimalDigits = 9;
constexpr int16_t Nullable = 11;
constexpr int16_t Remarks = 12;
}  // namespace columns

// Result columns of SQLProcedureColumns.
namespace parameters {
constexpr int16_t Owner = 2;
constexpr int16_t Procedure = 3;
constexpr int16_t Name = 4;
constexpr int16_t Kind = 5;
constexpr int16_t DataType = 6;
constexpr int16_t TypeName = 7;
constexpr int16_t ColumnSize = 8;
constexpr int16_t BufferLength = 9;
constexpr int16_t DecimalDigits = 10;
constexpr int16_t Nullable = 12;
constexpr int16_t Remarks = 13;
}  // namespace parameters

// A long text parameter is described as a bounded wide text, which every driver binds.
constexpr uint64_t kLongTextParameterSize = 65534;

// How a row of SQLColumns or SQLProcedureColumns names the object asked for. The owner and the name
// go to the driver escaped, yet a driver that ignores the escape, or matches without case (MariaDB's,
// though Linux keeps "T" and "t" apart), still returns rows of other objects.
NameMatch RowNamesTheObject(CatalogResult& row, int16_t ownerColumn, int16_t nameColumn,
                            std::u16string_view owner, std::u16string_view name) {
  const NameMatch ownerMatch =
      owner.empty() ? NameMatch::Exact : MatchName(row.TextOrEmpty(ownerColumn), owner);
  if (ownerMatch == NameMatch::None) return NameMatch::None;
  return std::min(ownerMatch, MatchName(row.TextOrEmpty(nameColumn), name));
}

// The rows read for the object, each with how well it names it. Only the best match counts: the rows
// that name the object exactly, and only where there are none, those that name it without case.
class MatchedRows {
 public:
  void Add(NameMatch match, CColumn column) {
    if (match == NameMatch::None || match < best_) return;
    if (match > best_) {
      columns_.clear();
      best_ = match;
    }
    columns_.push_back(std::move(column));
  }
  std::vector<CColumn> Take() { return std::move(columns_); }

 private:
  NameMatch best_ = NameMatch::WithoutCase;
  std::vector<CColumn> columns_;
};

template <typename Number>
Number Narrowed(std::optional<int64_t> value) {
  return static_cast<Number>(value.value_or(0));
}

// The columns read into the list become the rowset's description, each with a buffer of its own.
void TakeCatalogColumns(CRowset& rowset) {
  std::vector<CData> buffers(rowset.columns.size());
  rowset.values = std::move(buffers);
  rowset.columnCount = static_cast<int16_t>(rowset.columns.size());
  rowset.described = true;
}

}  // namespace

int16_t CRowset::DescribeTableColumns(const std::u16string& catalog, const std::u16string& owner,
                                      const std::u16string& table) {
  if (!connection || !api || !dialect) throw MakeInternalError(Text::NullConnectionPointer);
  const std::u16string escape = SearchPatternEscape(*connection);
  {
    CRowset catalogRowset(*connection);
    if (!Succeeded(api->Columns(
            catalogRowset.statement, catalog, LiteralPattern(owner, escape),
            LiteralPattern(table, escape, LongestName(*connection, SQL_MAX_TABLE_NAME_LEN)), {})))
      throw catalogRowset.MakeStatementError();
    CatalogResult row(catalogRowset, connection->noBindingForSqlColumn == 0);
    MatchedRows matched;
    while (row.Next()) {
      const NameMatch match = RowNamesTheObject(row, columns::Owner, columns::Table, owner, table);
      if (match == NameMatch::None) continue;
      CColumn column;
      column.name = row.TextOrEmpty(columns::Name);
      column.sqlType = Narrowed<SQLSMALLINT>(row.Integer(columns::DataType));
      column.typeName = row.TextOrEmpty(columns::TypeName);
      column.precision = static_cast<uint32_t>(row.Size(columns::ColumnSize));
      column.columnSize = static_cast<uint32_t>(row.Size(columns::BufferLength));
      column.decimalDigits = Narrowed<SQLSMALLINT>(row.Integer(columns::DecimalDigits));
      column.nullable = Narrowed<SQLSMALLINT>(row.Integer(columns::Nullable));
      column.remarks = row.TextOrEmpty(columns::Remarks);
      matched.Add(match, std::move(column));
    }
    // Without an owner the same table may come once for each owner that has one; the first counts.
    std::set<std::u16string> taken;
    for (CColumn& column : matched.Take()) {
      if (owner.empty() && !taken.insert(column.name).second) continue;
      column.ordinal = static_cast<SQLSMALLINT>(columns.size() + 1);
      column.keepBigIntAsDouble = keepBigIntAsDouble;
      column.driverOdbcMajor = connection->driverOdbcMajor;
      dialect->FixTableColumn(column);
      columns.push_back(std::move(column));
    }
  }
  TakeCatalogColumns(*this);
  // Some drivers list no columns for a view; its empty result still describes them.
  if (columnCount == 0)
    return DescribeByEmptySelect(connection->BuildQualifiedName(catalog, owner, table, true));
  return columnCount;
}

int16_t CRowset::DescribeByEmptySelect(const std::u16string& qualifiedName) {
  ExecDirect(u"select * from " + qualifiedName + u" where 0=1");
  // Marked busy like any open result, and idle again when this rowset closes.
  SetCursorOpen(true);
  return DescribeColumns();
}

int16_t CRowset::DescribeProcedureParameters(const std::u16string& catalog, const std::u16string& owner,
                                             const std::u16string& procedure) {
  if (!connection || !api || !dialect) throw MakeInternalError(Text::NullConnectionPointer);
  const std::u16string escape = SearchPatternEscape(*connection);
  {
    CRowset catalogRowset(*connection);
    if (!Succeeded(api->ProcedureColumns(
            catalogRowset.statement, catalog, LiteralPattern(owner, escape),
            LiteralPattern(procedure, escape, LongestName(*connection, SQL_MAX_PROCEDURE_NAME_LEN)), {})))
      throw catalogRowset.MakeStatementError();
    CatalogResult row(catalogRowset, true);
    MatchedRows matched;
    while (row.Next()) {
      const NameMatch match =
          RowNamesTheObject(row, parameters::Owner, parameters::Procedure, owner, procedure);
      if (match == NameMatch::None) continue;
      // Each parameter starts from nothing, so that a NULL of one row never shows the row before.
      CColumn parameter;
      parameter.name = row.TextOrEmpty(parameters::Name);
      parameter.columnKind = Narrowed<SQLSMALLINT>(row.Integer(parameters::Kind));
      parameter.sqlType = Narrowed<SQLSMALLINT>(row.Integer(parameters::DataType));
      parameter.typeName = row.TextOrEmpty(parameters::TypeName);
      parameter.precision = static_cast<uint32_t>(row.Size(parameters::ColumnSize));
      // The binding gives the driver the parameter's column size, which is COLUMN_SIZE; a driver that
      // does not report it leaves the buffer length.
      parameter.columnSize = parameter.precision ? parameter.precision : row.Size(parameters::BufferLength);
      parameter.decimalDigits = Narrowed<SQLSMALLINT>(row.Integer(parameters::DecimalDigits));
      parameter.nullable = Narrowed<SQLSMALLINT>(row.Integer(parameters::Nullable));
      parameter.remarks = row.TextOrEmpty(parameters::Remarks);
      matched.Add(match, std::move(parameter));
    }
    for (CColumn& parameter : matched.Take()) {
      parameter.ordinal = static_cast<SQLSMALLINT>(columns.size() + 1);
      parameter.keepBigIntAsDouble = keepBigIntAsDouble;
      parameter.driverOdbcMajor = connection->driverOdbcMajor;
      if (parameter.sqlType == SQL_LONGVARCHAR || parameter.sqlType == SQL_WLONGVARCHAR) {
        parameter.sqlType = SQL_WVARCHAR;
        parameter.columnSize = kLongTextParameterSize;
      }
      dialect->FixProcedureParameter(parameter);
      columns.push_back(std::move(parameter));
    }
  }
  TakeCatalogColumns(*this);
  return columnCount;
}

}  // namespace ovdb
