// Diagnostics as read from a real driver, and the error chains the exports hand to the host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dbdll/odbc/api/odbc_api.h"
#include "dbdll/odbc/api/odbc_error.h"
#include "dbdll/odbc/resources/string_table.h"
#include "dbdll/src/error_chain.h"
#include "platform/library.h"
#include "platform/testing/registry_fixture.h"
#include "src/search_path.h"
#include "src/string_table.h"
#include "src/tracing.h"
#include "tests/odbc_api/odbc_fixture.h"
#include "tests/runtime/scoped_variable.h"
#include "tests/support/allocation_failure.h"
#include "tests/support/english_texts.h"

namespace odbc_api_test {
namespace {

using namespace ovdb;

// The English texts in place, as after DbInitialize.
class Diagnostics : public ::testing::Test {
 protected:
  const ovdb::testing::ScopedEnglishTexts texts_;
};

// Owns a copy of one chain link, so that a whole chain compares with a single == against literals
// written in the test.
struct Node {
  uint32_t code;
  std::u16string text;
  bool operator==(const Node&) const = default;
};

// Walks the next pointers and copies each link without freeing anything, so the caller still has
// to own the chain. A null chain gives an empty vector. A link without text reads as "(null)",
// because building a string from a null pointer is undefined and a visible marker makes the
// comparison fail cleanly.
std::vector<Node> Nodes(const DbErrorInfo* chain) {
  std::vector<Node> nodes;
  for (; chain; chain = chain->next) nodes.push_back({chain->code, chain->text ? chain->text : u"(null)"});
  return nodes;
}

// The closing true is what tells the conversion that the record came from the driver; such a
// record reaches the chain as state, colon, message, for example "HY000:three".
CError DriverError(std::u16string state, std::u16string message, int32_t native = 0) {
  return CError{std::move(state), std::move(message), native, true};
}

// Takes the single record out of the list that MakeInternalError builds, so that a case can mix it
// with driver records in either order.
CError OwnError(Text id) {
  return MakeInternalError(id).errors.front();
}

TEST_F(Diagnostics, OfAFailingStatementComeFromTheDriverAndAreTraced) {
  const auto directory = GetModuleDirectory(platform::ThisModule());
  ASSERT_TRUE(directory.has_value());
  const std::filesystem::path logFile = ConfigurationFolder() / "trace.log";
  {
    // The registry value and both variables last only to the end of this block, so LoadLogger has
    // to be called inside it; what is traced later relies on what the logger took up while
    // loading.
    platform::testing::ScopedRegistry registry;
    registry.Set(platform::RegistryRoot::LocalMachine, u"Software\\Quillmont\\10.0\\Oravex Reports",
                 u"CommonFiles", *directory);
    const ScopedVariable file("OVLOGGER_FILE", logFile.string().c_str());
    const ScopedVariable level("OVLOGGER_LEVEL", "1");
    LoadLogger(-1, 0);
  }
  ASSERT_TRUE(IsLoggerActive());

  SqliteConnection sqlite(u"failing.db");
  ASSERT_TRUE(Succeeded(sqlite.connectResult));
  ASSERT_EQ(sqlite.api.ExecDirect(sqlite.hstmt, u"SELECT * FROM no_such_table"), SQL_ERROR);
  const CErrorList list =
      CollectDiagnostics(SQL_HANDLE_STMT, sqlite.henv, sqlite.hdbc, sqlite.hstmt, &sqlite.api);
  // Unloads before the log is read back, so that the file is finished when the stream below opens
  // it.
  UnloadLogger();

  ASSERT_EQ(list.errors.size(), 1u);
  const CError& error = list.errors.front();
  EXPECT_TRUE(error.fromDriver);
  EXPECT_EQ(error.sqlState, u"HY000");
  EXPECT_NE(error.message.find(u"no_such_table"), std::u16string::npos);

  std::ifstream trace(logFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(trace, line);) lines.push_back(line);
  // One diagnostic record makes one trace line, and neither the connecting nor the failed call
  // adds another at this level.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" 1 dbdll/odbc/api/odbc_error.cpp:"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("Error: message = "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("no_such_table (1), sqlstate = HY000, native code = 1"), std::string::npos)
      << lines[0];
}

TEST_F(Diagnostics, OfADriverThatCannotBeLoadedComeFromTheDriverManager) {
  COdbcapi api;
  // Lends only its environment handle; the failing connection is made on a second connection
  // handle, so the one opened here is not disturbed.
  SqliteConnection sqlite(u"unused.db");
  SQLHDBC hdbc = SQL_NULL_HDBC;
  ASSERT_TRUE(Succeeded(api.AllocHandle(SQL_HANDLE_DBC, sqlite.henv, &hdbc)));
  std::u16string completed;
  SQLUSMALLINT completion = SQL_DRIVER_NOPROMPT;
  ASSERT_EQ(api.DriverConnect(hdbc, nullptr, u"DRIVER=ovdb-no-such-driver.so", completed, completion),
            SQL_ERROR);
  const CErrorList list = CollectDiagnostics(SQL_HANDLE_DBC, SQL_NULL_HENV, hdbc, SQL_NULL_HSTMT);
  // The records belong to the handle, so they are collected before it is freed; the list keeps its
  // own strings. The handle also has to go before sqlite's destructor frees the environment it was
  // allocated from.
  api.FreeHandle(SQL_HANDLE_DBC, hdbc);

  ASSERT_FALSE(list.errors.empty());
  for (const CError& error : list.errors) {
    EXPECT_TRUE(error.fromDriver);
    EXPECT_EQ(error.sqlState.size(), 5u);
  }
  DbErrorInfo* chain = nullptr;
  EXPECT_EQ(ErrorsToHostErrorChain(&chain, DbErr_LogonFailed, list, u""), DbErr_LogonFailed);
  const std::vector<Node> nodes = Nodes(chain);
  // How many records the driver manager leaves is not fixed here, so the chain is measured against
  // the list: one link for each record, with the last record at the head.
  ASSERT_EQ(nodes.size(), list.errors.size());
  EXPECT_EQ(nodes.front().text, list.errors.back().sqlState + u":" + list.errors.back().message);
  ErrorChain owner(chain);
}

// Both a null handle and a valid handle with nothing recorded yield exactly one record of our own,
// so a caller that collects after a failure has something to report.
TEST_F(Diagnostics, OfAHandleThatCannotBeReadAreOurOwnError) {
  for (const SQLUSMALLINT type : {SQLUSMALLINT{SQL_HANDLE_ENV}, SQLUSMALLINT{SQL_HANDLE_DBC},
                                  SQLUSMALLINT{SQL_HANDLE_STMT}, SQLUSMALLINT{SQL_HANDLE_DESC}}) {
    const CErrorList list = CollectDiagnostics(type, SQL_NULL_HENV, SQL_NULL_HDBC, SQL_NULL_HSTMT);
    ASSERT_EQ(list.errors.size(), 1u) << type;
    EXPECT_FALSE(list.errors.front().fromDriver);
    EXPECT_EQ(list.errors.front().code, 25);
  }
  // A handle without any record says as little.
  SqliteConnection sqlite(u"quiet.db");
  // The statement was allocated but has run nothing, so there is no diagnostic record on it.
  const CErrorList quiet = CollectDiagnostics(SQL_HANDLE_STMT, SQL_NULL_HENV, SQL_NULL_HDBC, sqlite.hstmt);
  ASSERT_EQ(quiet.errors.size(), 1u);
  EXPECT_EQ(quiet.errors.front().code, 25);

  DbErrorInfo* chain = nullptr;
  // The head is our own error, so its code takes the place of the DbErr_DatabaseFailure passed in.
  // The record with code 25 is the one that becomes the text expected below.
  EXPECT_EQ(ErrorsToHostErrorChain(&chain, DbErr_DatabaseFailure, quiet, u""), DbErr_Unexpected);
  EXPECT_EQ(Nodes(chain),
            (std::vector<Node>{{DbErr_Unexpected, u"Cannot obtain error message from server."}}));
  ErrorChain owner(chain);
}

// The errors are listed in the order collected and the chain in the order the host sees, which is
// the reverse. Only the last record decides the result, and the head of the chain carries that
// same code.
TEST_F(Diagnostics, BecomeAChainHeadedByTheLastRecord) {
  struct Case {
    const char* what;
    std::vector<CError> errors;
    // What the export passes as its own code for a failure; result is what it gets back. They
    // differ when the last error is our own: NotEnoughMemory turns DbErr_DatabaseFailure into
    // DbErr_OutOfMemory. DbErr_LogonFailed is kept even then.
    DbResult failureCode;
    DbResult result;
    std::vector<Node> chain;
  };
  // Links below the head do not get the export's code. In the first case 42S02 gets
  // DbErr_DatabaseFailure and 01000 gets 1, while its native code 7 shows nowhere. In the last
  // case our own memory error is not the head, so it gets DbErr_DatabaseFailure instead of
  // DbErr_OutOfMemory.
  const std::vector<Case> cases = {
      {"three records, last first",
       {DriverError(u"01000", u"one", 7), DriverError(u"42S02", u"two"), DriverError(u"HY000", u"three")},
       DbErr_ExecuteFailed,
       DbErr_ExecuteFailed,
       {{DbErr_ExecuteFailed, u"HY000:three"}, {DbErr_DatabaseFailure, u"42S02:two"}, {1, u"01000:one"}}},
      {"an empty message",
       {DriverError(u"HY000", u"")},
       DbErr_CancelFailed,
       DbErr_CancelFailed,
       {{DbErr_CancelFailed, u"HY000:"}}},
      {"null connection, export",
       {OwnError(Text::NullConnectionPointer)},
       DbErr_DatabaseFailure,
       DbErr_InvalidArgument,
       {{DbErr_InvalidArgument, u"NULL Connection pointer"}}},
      {"null connection, logon",
       {OwnError(Text::NullConnectionPointer)},
       DbErr_LogonFailed,
       DbErr_LogonFailed,
       {{DbErr_LogonFailed, u"NULL Connection pointer"}}},
      {"memory",
       {OwnError(Text::NotEnoughMemory)},
       DbErr_DatabaseFailure,
       DbErr_OutOfMemory,
       {{DbErr_OutOfMemory, u"No enough memory."}}},
      {"memory, logon",
       {OwnError(Text::NotEnoughMemory)},
       DbErr_LogonFailed,
       DbErr_LogonFailed,
       {{DbErr_LogonFailed, u"No enough memory."}}},
      {"no message",
       {OwnError(Text::NoMessageFromServer)},
       DbErr_TableInfoFailed,
       DbErr_Unexpected,
       {{DbErr_Unexpected, u"Cannot obtain error message from server."}}},
      {"no DSN",
       {OwnError(Text::NoDsnInConnectionString)},
       DbErr_DatabaseFailure,
       DbErr_InvalidArgument,
       {{DbErr_InvalidArgument, u"Cannot find DSN in connection string"}}},
      {"invalid connection string",
       {OwnError(Text::InvalidConnectionString)},
       DbErr_DatabaseFailure,
       DbErr_Unexpected,
       {{DbErr_Unexpected, u"Invalid connection string"}}},
      {"parameter conversion",
       {OwnError(Text::ParameterConversionFailed)},
       DbErr_ExecuteFailed,
       DbErr_Unexpected,
       {{DbErr_Unexpected,
         u"Conversion failed. The provided parameter type could not be converted to the database parameter "
         u"type."}}},
      {"our own after the driver's",
       {DriverError(u"08001", u"refused"), OwnError(Text::NullConnectionPointer)},
       DbErr_DatabaseFailure,
       DbErr_InvalidArgument,
       {{DbErr_InvalidArgument, u"NULL Connection pointer"}, {DbErr_DatabaseFailure, u"08001:refused"}}},
      {"the driver's after our own",
       {OwnError(Text::NotEnoughMemory), DriverError(u"08001", u"refused")},
       DbErr_LogonFailed,
       DbErr_LogonFailed,
       {{DbErr_LogonFailed, u"08001:refused"}, {DbErr_DatabaseFailure, u"No enough memory."}}},
  };
  // Each case starts from a null chain and frees its own at the end of the pass. The checks are
  // EXPECT, so one failing case does not hide the later ones, and c.what names it.
  for (const Case& c : cases) {
    DbErrorInfo* chain = nullptr;
    EXPECT_EQ(ErrorsToHostErrorChain(&chain, c.failureCode, CErrorList{c.errors}, u""), c.result) << c.what;
    EXPECT_EQ(Nodes(chain), c.chain) << c.what;
    ErrorChain owner(chain);
  }
}

TEST_F(Diagnostics, AnEmptyListAnswersTheExportsCodeAndLeavesTheChainAlone) {
  ErrorChain held = CreateErrorInfo(DbErr_DatabaseFailure, std::u16string_view(u"held"));
  // A borrowed pointer: held stays the owner, so no second ErrorChain may be made from it.
  // Comparing addresses shows that the chain was neither freed nor rebuilt.
  DbErrorInfo* chain = held.get();
  EXPECT_EQ(ErrorsToHostErrorChain(&chain, DbErr_ExecuteFailed, CErrorList{}, u""), DbErr_ExecuteFailed);
  EXPECT_EQ(chain, held.get());
}

// The code is worked out the same way when there is nowhere to put a chain: our own memory error
// still overrides DbErr_DatabaseFailure, and a logon failure stays one.
TEST_F(Diagnostics, ANullChainPointerStillAnswersTheResult) {
  EXPECT_EQ(
      ErrorsToHostErrorChain(nullptr, DbErr_DatabaseFailure, MakeInternalError(Text::NotEnoughMemory), u""),
      DbErr_OutOfMemory);
  EXPECT_EQ(
      ErrorsToHostErrorChain(nullptr, DbErr_LogonFailed, CErrorList{{DriverError(u"HY000", u"x")}}, u""),
      DbErr_LogonFailed);
}

TEST_F(Diagnostics, AChainAlreadyHeldIsReplaced) {
  // release() gives up ownership, since the call disposes of the chain it finds; an ErrorChain
  // still holding it would free it a second time.
  DbErrorInfo* chain = CreateErrorInfo(DbErr_DatabaseFailure, std::u16string_view(u"former")).release();
  EXPECT_EQ(
      ErrorsToHostErrorChain(&chain, DbErr_DatabaseFailure, CErrorList{{DriverError(u"HY000", u"now")}}, u""),
      DbErr_DatabaseFailure);
  EXPECT_EQ(Nodes(chain), (std::vector<Node>{{DbErr_DatabaseFailure, u"HY000:now"}}));
  ErrorChain owner(chain);
}

TEST_F(Diagnostics, OutOfMemoryLeavesNoChainAtAll) {
  // Built outside the lambda, so its own allocations are neither made to fail nor counted.
  const CErrorList list{
      {DriverError(u"01000", u"one"), DriverError(u"42S02", u"two"), DriverError(u"HY000", u"three")}};
  DbErrorInfo* chain = nullptr;
  const int64_t allocations = ovdb::testing::ExpectEachAllocationFailureReleasesAll([&] {
    // Stands outside the try block: if this allocation fails, the call under test has not run and
    // there is nothing to check about its chain.
    chain = CreateErrorInfo(DbErr_DatabaseFailure, std::u16string_view(u"former")).release();
    try {
      ErrorsToHostErrorChain(&chain, DbErr_DatabaseFailure, list, u"");
    } catch (...) {
      EXPECT_EQ(chain, nullptr) << "neither the former chain nor a part of the new one";
      // Passes the failure on to the helper, which otherwise would take this run for one in which
      // everything succeeded.
      throw;
    }
    // Takes ownership before Nodes is called, because Nodes allocates too and a failure there must
    // still free the chain.
    ErrorChain owner(chain);
    EXPECT_EQ(Nodes(owner.get()).size(), 3u);
  });
  // Guards against a run that passes without exercising anything: the former chain and three new
  // links must take more than three allocations.
  EXPECT_GT(allocations, 3);
}

}  // namespace
}  // namespace odbc_api_test
