/*
 * Reads the names of a server's databases by running a catalog query. Each dialect's
 * GetDatabaseNames picks its query and hands it to one shared reader, which runs it, binds the
 * first column and appends every name to the caller's list. A driver error ends in a trace and
 * false.
 */
#include "dbdll/odbc/logon/query_database_lists.h"

#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/dialects/informix.h"
#include "dbdll/odbc/dialects/ms_sql.h"
#include "dbdll/odbc/dialects/sybase.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "dbdll/odbc/rowset/still_executing.h"
#include "src/tracing.h"

namespace ovdb {
namespace {

// Both servers keep their databases in the master database's catalog.
constexpr char16_t kSqlServerDatabases[] = u"SELECT name FROM master.dbo.sysdatabases";
// The catalog lists tables, so without distinct a database would appear once for each of its
// tables.
constexpr char16_t kInformixDatabases[] = u"select distinct dbsname from sysmaster:informix.systabnames";

}  // namespace

bool CollectFirstColumn(const std::u16string& query, std::vector<std::u16string>& names,
                        CConnection& connection) {
  try {
    CRowset rowset(connection);
    WhenFinished([&] { return rowset.ExecDirect(query); });
    // Describing sizes the column and value arrays that BindColumn indexes, so it has to come
    // first.
    rowset.DescribeColumns();
    rowset.BindColumn(0);
    SQLRETURN result = SQL_SUCCESS;
    while (Succeeded(result = rowset.FetchRow())) {
      // The driver leaves the buffer of a NULL as the row before filled it.
      const CData& value = rowset.DataAt(0);
      const std::byte* buffer = rowset.GetValueBuffer(0);
      if (!buffer || value.lengthIndicator == SQL_NULL_DATA) continue;
      const std::u16string_view text(reinterpret_cast<const char16_t*>(buffer),
                                     value.Size() / sizeof(char16_t));
      // A buffer of 12 bytes holding "abc" and a terminator gives 6 units, cut to 3; without a
      // terminator all 6 stay.
      names.emplace_back(text.substr(0, text.find(u'\0')));
    }
    // The loop also ends on a failed fetch, which must not pass for the end of the rows.
    rowset.CheckFetchResult(result);
    return true;
  } catch (const CErrorList&) {
    Trace(TraceLevel::Failure, u"The server's list of databases could not be read");
    return false;
  }
}

bool CMSMagicWand::GetDatabaseNames(std::vector<std::u16string>& names, CConnection& connection) {
  return CollectFirstColumn(kSqlServerDatabases, names, connection);
}

bool CSybaseMagicWand::GetDatabaseNames(std::vector<std::u16string>& names, CConnection& connection) {
  return CollectFirstColumn(kSqlServerDatabases, names, connection);
}

bool CMerantInformixMagicWand::GetDatabaseNames(std::vector<std::u16string>& names, CConnection& connection) {
  return CollectFirstColumn(kInformixDatabases, names, connection);
}

}  // namespace ovdb
