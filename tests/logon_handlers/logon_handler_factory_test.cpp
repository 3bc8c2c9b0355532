#include <gtest/gtest.h>

#include <memory>
#include <typeindex>
#include <typeinfo>

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/logon/handler_registry.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "platform/testing/registry_fixture.h"
#include "tests/logon_handlers/property_fixture.h"

namespace {

using namespace ovdb;
using namespace logon_test;

TEST(CreateLogonUIHandlerForServerType, GivesEachServerTypeItsDialog) {
  const struct {
    uint32_t serverType;
    std::type_index expected;
  } cases[] = {
      {ServerType_MSSQL, typeid(MSSQLLogonUIHandler)},
      {ServerType_Oracle, typeid(OracleLogonUIHandler)},
      {ServerType_OOracle, typeid(OracleLogonUIHandler)},
      {ServerType_MSOracle, typeid(OracleLogonUIHandler)},
      {ServerType_VSOracle, typeid(OracleLogonUIHandler)},
      {ServerType_MerantInformix, typeid(InformixLogonUIHandler)},
      {ServerType_InformixCli, typeid(InformixLogonUIHandler)},
      {ServerType_Sybase, typeid(SybaseLogonUIHandler)},
      {ServerType_SybaseOwn, typeid(SybaseLogonUIHandler)},
      {ServerType_MerantDB2, typeid(DB2LogonUIHandler)},
      {ServerType_IBMDB2, typeid(DB2LogonUIHandler)},
      {ServerType_Access, typeid(AccessLogonUIHandler)},
      {ServerType_PeopleSoft, typeid(PeopleSoftLogonUIHandler)},
      {ServerType_JDEdwards, typeid(JDEdwardsLogonUIHandler)},
      // Types without a dialog of their own, the unlisted codes among them.
      {ServerType_Unknown, typeid(LogonUIHandler)},
      {2, typeid(LogonUIHandler)},
      {4, typeid(LogonUIHandler)},
      {9, typeid(LogonUIHandler)},
      {12, typeid(LogonUIHandler)},
      {15, typeid(LogonUIHandler)},
      {ServerType_FoxPro, typeid(LogonUIHandler)},
      {ServerType_MySQL, typeid(LogonUIHandler)},
      {ServerType_OtherDataDirect, typeid(LogonUIHandler)},
      {29, typeid(LogonUIHandler)},
  };
  for (const auto& [serverType, expected] : cases) {
    const std::unique_ptr<LogonUIHandler> handler =
        CreateLogonUIHandlerForServerType(serverType, nullptr, u"de");
    ASSERT_NE(handler, nullptr) << serverType;
    EXPECT_EQ(std::type_index(typeid(*handler)), expected) << serverType;
    EXPECT_EQ(handler->locale(), u"de");
  }
}

TEST(NativeLogonUIHandler, EachDatabaseNamesItsDriverAndKeywords) {
  const struct {
    std::unique_ptr<NativeLogonUIHandler> handler;
    std::u16string_view displayName, driverName, serverKeyword, databaseKeyword;
  } cases[] = {
      {std::make_unique<NativeLogonUIHandler>(nullptr, u""), u"", u"", u"SRVR=", u"DB="},
      {std::make_unique<MSSQLLogonUIHandler>(nullptr, u""), u"Microsoft SQL Server", u"SQL Server",
       u"Server=", u"DATABASE="},
      {std::make_unique<DB2LogonUIHandler>(nullptr, u""), u"DB2 Server", u"OV DB2", u"SRVR=", u"DB="},
      {std::make_unique<InformixLogonUIHandler>(nullptr, u""), u"Informix Server", u"OV Informix9", u"SRVR=",
       u"DB="},
      {std::make_unique<SybaseLogonUIHandler>(nullptr, u""), u"Sybase Server", u"OV Sybase System 10",
       u"SRVR=", u"DB="},
      {std::make_unique<AccessLogonUIHandler>(nullptr, u""), u"", u"", u"SRVR=", u"DB="},
      {std::make_unique<PeopleSoftLogonUIHandler>(nullptr, u""), u"PeopleSoft ODBC", u"", u"SRVR=", u"DB="},
      {std::make_unique<JDEdwardsLogonUIHandler>(nullptr, u""), u"J.D.Edwards OneWorld",
       u"J.D.Edwards OneWorld", u"DSN=", u"DBQ="},
  };
  HandlerRegistry* const registry = &ProcessHandlerRegistry();
  for (const auto& c : cases) {
    SCOPED_TRACE(typeid(*c.handler).name());
    EXPECT_EQ(c.handler->displayName(), c.displayName);
    EXPECT_EQ(c.handler->driverName(), c.driverName);
    EXPECT_EQ(c.handler->serverKeyword(), c.serverKeyword);
    EXPECT_EQ(c.handler->databaseKeyword(), c.databaseKeyword);
  }
  // The virtual base keeps what the most derived class was made with.
  const JDEdwardsLogonUIHandler handler(registry, u"fr-CH");
  EXPECT_EQ(handler.registry(), registry);
  EXPECT_EQ(handler.locale(), u"fr-CH");
}

TEST(ServerIdentifier, MakesTheLogonHandlerOfTheLogonKind) {
  const platform::testing::ScopedRegistry registry;
  const struct {
    DbPropertyCollectionPtr properties;
    std::type_index expected;
  } cases[] = {
      {Collection({TextProperty(u"PreQEServerType", u"Microsoft SQL Server")}), typeid(MSSQLLogonUIHandler)},
      {Collection({TextProperty(u"PreQEServerType", u"Sybase Server")}), typeid(SybaseLogonUIHandler)},
      {Collection({TextProperty(u"PreQEServerType", u"DB2 Server")}), typeid(DB2LogonUIHandler)},
      {Collection({TextProperty(u"PreQEServerType", u"Informix Server")}), typeid(InformixLogonUIHandler)},
      {Collection({TextProperty(u"PreQEServerType", u"Oracle Server")}), typeid(ODBCLogonUIHandler)},
      {Collection({TextProperty(u"Connection String", u"DRIVER=OV DB2;DB=sales")}),
       typeid(DB2LogonUIHandler)},
      // A braced driver name is compared as written, so it names no dialog of its own.
      {Collection({TextProperty(u"Connection String", u"DRIVER={SQL Server};Server=db1")}),
       typeid(NativeLogonUIHandler)},
      {Collection({TextProperty(u"DSN", u"Sales")}), typeid(ODBCLogonUIHandler)},
      {Collection({}), typeid(ODBCLogonUIHandler)},
  };
  HandlerRegistry* const handlers = &ProcessHandlerRegistry();
  for (const auto& [properties, expected] : cases) {
    ServerIdentifier identifier;
    identifier.DetermineLogonKind(*properties);
    // A second handler replaces the first.
    identifier.CreateLogonUIHandler(handlers, u"en");
    LogonUIHandler* handler = identifier.CreateLogonUIHandler(handlers, u"de");
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler, identifier.GetLogonUIHandler());
    EXPECT_EQ(std::type_index(typeid(*handler)), expected) << TQLib201::ToUtf8(
        TextOf(*properties, u"PreQEServerType") + TextOf(*properties, u"Connection String"));
    EXPECT_EQ(handler->registry(), handlers);
    EXPECT_EQ(handler->locale(), u"de");
  }
}

}  // namespace
