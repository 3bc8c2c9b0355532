// DbConvertValueToString through the built driver, with a stand-in query builder whose answers the
// test scripts: the literal comes back for the host to free, the companion's failures come back with
// their chain, and values without a single literal are refused before any connection is used.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ovdb/ovdb.h"
#include "platform/library.h"
#include "tests/logon/host_logon.h"
#include "tests/query_builder_wrapper/scripted_query_builder.h"

namespace ovdb::logon_testing {
namespace {

using ovdb::testing::QueryBuilderScript;

// The folder beside this program into which the stand-in is built.
std::u16string StandInFolder() {
  const std::u16string program = platform::ModuleFileName(platform::ThisModule());
  return program.substr(0, program.find_last_of(u"/\\") + 1) + u"query_builder_full";
}

// Loads the stand-in the driver will load, for the test to reach its script, and starts the driver
// with the stand-in's folder as the query builder's search path.
class ConvertValueTest : public ::testing::Test {
 public:
  ConvertValueTest() : standIn_(StandInFolder() + u"/querybuilder.dll") {
    auto* scriptFunction = standIn_.Symbol<QueryBuilderScript*()>("QbTestScript");
    if (!scriptFunction) throw std::runtime_error("the scripted query builder was not built");
    script_ = scriptFunction();
    *script_ = QueryBuilderScript();
    DbInitInfo info{};
    info.size = sizeof(DbInitInfo);
    info.hostMode = 1;
    info.queryBuilderSearchPath = folder_.data();
    EXPECT_EQ(DbInitialize(&info, u"en"), static_cast<DbResult>(DbErr_NoError));
    HostLogon logon;
    logon.Text(u"DSN", Setting16("OVDB_TEST_SQLITE_DSN"));
    logon_.emplace(LogOn(logon.get()));
  }
  ~ConvertValueTest() override {
    logon_.reset();
    EXPECT_EQ(DbTerminate(), static_cast<DbResult>(DbErr_NoError));
    EXPECT_EQ(script_->outstanding, 0);
  }

 protected:
  void SetUp() override {
    ASSERT_EQ(logon_->result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(logon_->AllErrorText());
  }

  DbServerHandle* server() const { return logon_->server; }
  QueryBuilderScript& script() { return *script_; }

  platform::LoadedLibrary standIn_;
  QueryBuilderScript* script_ = nullptr;
  std::u16string folder_ = StandInFolder();
  std::optional<LogonAnswer> logon_;
  int32_t number_ = 42;
  TypedValue scalar_{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &number_};
};

TEST_F(ConvertValueTest, HandsOutTheLiteralForTheHostToFree) {
  for (const uint16_t flag : {uint16_t{0}, uint16_t{1}, uint16_t{7}}) {
    SCOPED_TRACE(flag);
    DbChar* text = nullptr;
    DbErrorInfo* errors = nullptr;
    ASSERT_EQ(DbConvertValueToString(server(), &scalar_, 3, 4, flag, &text, &errors),
              static_cast<DbResult>(DbErr_NoError));
    ASSERT_NE(text, nullptr);
    // The stand-in answers the quoted name of the type profile that the driver handed it.
    EXPECT_EQ(std::u16string(text), u"'ODBC3Default'");
    EXPECT_EQ(errors, nullptr);
    EXPECT_EQ(script().lastFlag, flag ? 1 : 0);
    // The companion's own text is given back to it at once; the host owns only the copy.
    EXPECT_EQ(script().outstanding, 0);
    EXPECT_EQ(DbFreeString(text), static_cast<DbResult>(DbErr_NoError));
  }
}

TEST_F(ConvertValueTest, PassesOnTheCompanionsFailureWithItsChain) {
  script().answer = 55;
  script().failWithChain = true;
  DbChar* text = nullptr;
  DbErrorInfo* errors = nullptr;
  EXPECT_EQ(DbConvertValueToString(server(), &scalar_, 0, 0, 0, &text, &errors), 55u);
  EXPECT_EQ(text, nullptr);
  std::vector<std::pair<uint32_t, std::u16string>> chain;
  for (const DbErrorInfo* node = errors; node; node = node->next)
    chain.emplace_back(node->code, node->text ? node->text : u"(null)");
  EXPECT_EQ(chain, (std::vector<std::pair<uint32_t, std::u16string>>{{55, u"first"}, {7, u"second"}}));
  EXPECT_EQ(DbFreeErrorInfo(errors), static_cast<DbResult>(DbErr_NoError));

  // The connection stays usable for the next literal.
  script().answer = 0;
  EXPECT_EQ(DbConvertValueToString(server(), &scalar_, 0, 0, 0, &text, nullptr),
            static_cast<DbResult>(DbErr_NoError));
  EXPECT_EQ(DbFreeString(text), static_cast<DbResult>(DbErr_NoError));
}

TEST_F(ConvertValueTest, RefusesValuesWithoutASingleLiteralBeforeLoadingTheCompanion) {
  DbChar placeholder = u'x';
  ValueRange range{sizeof(ValueRange), &scalar_, 1, &scalar_, 1};
  for (const uint32_t kind : {TypedValueKind_None, TypedValueKind_Range, TypedValueKind_List,
                              TypedValueKind_Field, TypedValueKind_Parameter}) {
    SCOPED_TRACE(kind);
    const TypedValue value{sizeof(TypedValue), kind, DbValueType_Int32,
                           kind == TypedValueKind_Range ? &range : nullptr};
    DbChar* text = &placeholder;
    EXPECT_EQ(DbConvertValueToString(server(), &value, 0, 0, 0, &text, nullptr),
              static_cast<DbResult>(DbErr_NotSupported));
    EXPECT_EQ(text, nullptr);
  }
  EXPECT_EQ(script().initializeCalls, 0u);
}

TEST_F(ConvertValueTest, NullArgumentsAnswerInvalidArgument) {
  DbChar placeholder = u'x';
  DbChar* text = &placeholder;
  EXPECT_EQ(DbConvertValueToString(server(), &scalar_, 0, 0, 0, nullptr, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(DbConvertValueToString(nullptr, &scalar_, 0, 0, 0, &text, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(text, nullptr);
  text = &placeholder;
  EXPECT_EQ(DbConvertValueToString(server(), nullptr, 0, 0, 0, &text, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(script().initializeCalls, 0u);
}

}  // namespace
}  // namespace ovdb::logon_testing
