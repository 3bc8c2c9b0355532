// What a connection knows before it connects: how it reads its connection string, its defaults, and
// the strings it refuses before allocating anything.
#include <gtest/gtest.h>

#include <string>

#include "dbdll/odbc/connection/connection.h"

namespace ovdb {
namespace {

struct ClassificationCase {
  std::u16string connectionString;
  DsnKind kind;
  std::u16string dataSource;
  std::u16string driverName;
};

TEST(ConnectionStringClass, FirstKeyWithAValueDecides) {
  const ClassificationCase cases[] = {
      {u"DSN=Sales;UID=sa", DsnKind_Dsn, u"Sales", u""},
      {u"FILEDSN=c:\\x.dsn;DSN=Sales", DsnKind_FileDsn, u"c:\\x.dsn", u""},
      {u"dsn=Sales", DsnKind_Dsn, u"Sales", u""},
      // An empty value does not count, and the driver's name loses its braces.
      {u"DSN=;DRIVER={SQL Server};SERVER=db1", DsnKind_Driver, u"db1", u"SQL Server"},
      {u"DRIVER={OVDB PostgreSQL};DATABASE=sales", DsnKind_Driver, u"", u"OVDB PostgreSQL"},
      // A braced name is the name the driver reads: ";" inside it and "}}" for "}".
      {u"FILEDSN={/srv/a;b}}.dsn};UID=x", DsnKind_FileDsn, u"/srv/a;b}.dsn", u""},
      // Keys are compared whole: neither MYDSN nor DSNX is DSN.
      {u"MYDSN=a;DSNX=b;UID=sa", DsnKind_None, u"", u""},
      {u"", DsnKind_None, u"", u""},
  };
  for (const ClassificationCase& c : cases) {
    const ConnectionStringClass found = ClassifyConnectionString(c.connectionString);
    const std::string label(c.connectionString.begin(), c.connectionString.end());
    EXPECT_EQ(found.kind, c.kind) << label;
    EXPECT_EQ(found.dataSource, c.dataSource) << label;
    EXPECT_EQ(found.driverName, c.driverName) << label;
  }
}

TEST(ConnectionState, NewConnectionHoldsTheDefaults) {
  const CConnection connection;
  EXPECT_EQ(connection.hdbc, nullptr);
  EXPECT_EQ(connection.henv, nullptr);
  EXPECT_EQ(connection.odbcApi, nullptr);
  EXPECT_EQ(connection.magicWand, nullptr);
  EXPECT_EQ(connection.identifierQuoteChar, u"\"");
  EXPECT_EQ(connection.catalogSeparator, u".");
  EXPECT_EQ(connection.qualifierSeparators, u".");
  EXPECT_EQ(connection.catalogLocation, SQL_CL_START);
  EXPECT_EQ(connection.catalogsSupported, 1u);
  EXPECT_EQ(connection.ownersSupported, 1u);
  EXPECT_EQ(connection.proceduresSupported, 1u);
  EXPECT_EQ(connection.asyncMode, static_cast<uint32_t>(SQL_AM_STATEMENT));
  EXPECT_EQ(connection.driverManagerOdbcMajor, 2u);
  EXPECT_EQ(connection.driverOdbcMajor, 3u);
  EXPECT_EQ(connection.autoCommit, 1u);
  EXPECT_EQ(connection.serverType, ServerType_Unknown);
}

// Neither string gets as far as a handle.
TEST(ConnectionState, StringWithoutDataSourceIsRefusedBeforeAnyHandle) {
  const std::pair<std::u16string, Text> cases[] = {
      {u"", Text::InvalidConnectionString},
      {u"UID=sa;PWD=secret", Text::NoDsnInConnectionString},
      {u"DSN=;FILEDSN=", Text::NoDsnInConnectionString},
  };
  for (const auto& [text, expected] : cases) {
    CConnection connection;
    try {
      connection.Initialize(text);
      ADD_FAILURE() << "accepted";
    } catch (const CErrorList& list) {
      ASSERT_EQ(list.errors.size(), 1u);
      EXPECT_EQ(list.errors[0].code, static_cast<int32_t>(expected));
      EXPECT_FALSE(list.errors[0].fromDriver);
    }
    EXPECT_EQ(connection.hdbc, nullptr);
    EXPECT_EQ(connection.henv, nullptr);
  }
}

}  // namespace
}  // namespace ovdb
