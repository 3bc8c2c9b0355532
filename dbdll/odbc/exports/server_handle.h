// The handle the host holds for one logon: the connections opened for it, the primary one first,
// the locale of the logon, and the identity under which its connections are opened. Further
// connections are clones of the primary one, opened when a statement finds every connection busy.
//
// Nothing locks a handle: the host uses one handle from one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbdll/odbc/api/type_mapping.h"
#include "dbdll/odbc/catalog/server_function_table.h"
#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/exports/connection_identity.h"
#include "dbdll/src/error_chain.h"
#include "ovdb/exports.h"

namespace ovdb {

// How far the host has expanded its qualifier tree, as the table list needs to know.
enum QualifierLevel : uint16_t {
  QualifierLevel_Catalogs = 0,  // the top level listed catalogs, with owners below them
  QualifierLevel_Owners = 1,    // the level listed last was owners
  QualifierLevel_None = 2,      // no qualifier level is left to expand
};

}  // namespace ovdb

// Declared opaque to the host in the exports header, hence outside the driver's namespace.
struct DbServerHandle {
 public:
  DbServerHandle() = default;
  DbServerHandle(const DbServerHandle&) = delete;
  DbServerHandle& operator=(const DbServerHandle&) = delete;
  // Deletes the connections in their order; each disconnects on its way out.
  virtual ~DbServerHandle();

  // The logon's connection, which is the first and stays so. The identity (null: the driver's own)
  // is the one it was opened under; clones are opened under it too.
  void SetPrimaryConnection(std::unique_ptr<ovdb::CConnection> connection,
                            std::unique_ptr<ovdb::ConnectionIdentity> identity);
  // Null until the logon has put one in.
  ovdb::CConnection* PrimaryConnection() const;
  std::size_t ConnectionCount() const { return connections_.size(); }
  ovdb::CConnection* Connection(std::size_t index) const { return connections_.at(index).get(); }
  // Appends a clone, which the handle then owns.
  ovdb::CConnection& AddConnection(std::unique_ptr<ovdb::CConnection> connection);
  ovdb::ConnectionIdentity* Identity() const { return identity_.get(); }

  // Also given to the primary connection, for the texts of its failures.
  void SetLocale(std::u16string_view locale);
  std::u16string GetLocale() const { return locale_; }

  // ---- Catalog: tables and qualifiers ----
  // Name, remarks and the type's code, and with qualifiedName the entry's name qualified by the
  // primary connection. An entry of the lists of the connection qualifiedBy carries the name that
  // connection built; the primary connection builds it anew only when it is another one. Throws
  // std::bad_alloc, with what the record already holds left for its destroy.
  void FillTableInfo(const ovdb::DBObject& entry, DbTableInfo& table, bool qualifiedName,
                     const ovdb::CConnection* qualifiedBy = nullptr) const;
  const ovdb::OVConvertor& Convertor() const { return convertor_; }
  // The level of the host's qualifier tree that DbFetchTableQualifiers listed last.
  uint16_t qualifierLevel = ovdb::QualifierLevel_None;

  // ---- Server functions ----
  // The function categories that the catalogue has offered on this logon, by category index.
  std::array<bool, ovdb::kFunctionCategoryCount> offeredFunctionCategories{};

 private:
  // Released after the connections, which may still be disconnecting under it.
  std::unique_ptr<ovdb::ConnectionIdentity> identity_;
  std::vector<std::unique_ptr<ovdb::CConnection>> connections_;
  std::u16string locale_ = u"en";
  ovdb::OVConvertor convertor_;
};

namespace ovdb {

struct AvailableConnection {
  // DbErr_NoError with a connection; otherwise DbErr_OutOfMemory, DbErr_Unexpected for a handle
  // without a primary connection, or DbErr_LogonFailed when a clone could not be opened.
  DbResult result = DbErr_Unexpected;
  CConnection* connection = nullptr;
  // Why a clone could not be opened: the connect's diagnostics, or what the logon's identity said.
  ErrorChain errors;
};

// The connection on which a new statement runs: the primary one when its driver runs several
// statements on one connection, or when it is the host's own handle, which has no connection string
// to clone; else the first idle one; else a new clone, opened with the primary connection's
// connection string under the same identity. A clone that cannot be opened is not kept.
AvailableConnection GetAvailableConnection(DbServerHandle& handle);

// For an export that got no connection: hands the reason, where there is one, on through errors
// (which may be null) in place of any chain held there, and answers the result.
DbResult AnswerWithoutConnection(AvailableConnection& available, DbErrorInfo** errors) noexcept;

}  // namespace ovdb
