// The catalog lists belong to the connection that fetched them. A server handle whose driver runs
// one statement per connection lists on a clone while its first connection is busy; each
// connection then answers a request from its own lists only when they came from that request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "ovdb/exports.h"
#include "tests/support/english_texts.h"
#include "tests/support/test_databases.h"

namespace ovdb {
namespace {

class OneStatementDialect : public CMagicWand {
 public:
  bool SupportsMultipleActiveStatements() override { return false; }
};

std::u16string Utf16(const std::string& text) {
  return {text.begin(), text.end()};
}

struct TableList {
  ~TableList() {
    if (tables) {
      EXPECT_EQ(DbFreeTableList(&count, tables), 0u);
    }
  }
  uint32_t count = 0;
  DbTableInfo** tables = nullptr;
};

class CloneLists : public ::testing::Test {
 protected:
  CloneLists()
      : folder_(testing::DatabaseSetting("OVDB_TEST_SCRIPTED_FOLDER")),
        log_(folder_ + "/catalog_clone_lists.log"),
        script_(folder_ + "/catalog_clone_lists.script") {
    std::filesystem::remove(log_);
  }

 public:
  ~CloneLists() override {
    handle_.reset();
    std::filesystem::remove(log_);
    std::filesystem::remove(script_);
  }

 protected:
  // A logon's handle on the scripted driver, whose first connection runs one statement at a time.
  void Open(const std::vector<std::string>& script) {
    std::ofstream file(script_, std::ios::binary | std::ios::trunc);
    for (const std::string& line : script) file << line << "\n";
    file.close();
    auto primary = std::make_unique<CConnection>();
    primary->Initialize(u"DSN=" + Utf16(testing::DatabaseSetting("OVDB_TEST_SCRIPTED_DSN")) + u";Log=" +
                        Utf16(log_) + u";Script=" + Utf16(script_));
    ASSERT_TRUE(SQL_SUCCEEDED(primary->Connect()));
    primary->magicWand = &dialect_;
    handle_ = std::make_unique<DbServerHandle>();
    handle_->SetPrimaryConnection(std::move(primary), nullptr);
  }

  CConnection& Primary() const { return *handle_->PrimaryConnection(); }

  uint32_t Listed(uint32_t maxObjects) {
    DbTableListOptions request{};
    request.size = sizeof(DbTableListOptions);
    request.includeTables = 1;
    request.maxObjects = maxObjects;
    TableList list;
    DbErrorInfo* errors = nullptr;
    EXPECT_EQ(DbFetchTableList(handle_.get(), &request, nullptr, 0, &list.tables, &list.count, &errors), 0u);
    DbFreeErrorInfo(errors);
    return list.tables ? list.count : 0;
  }

  int LinesOf(const std::string& function) const {
    std::ifstream file(log_);
    int count = 0;
    for (std::string line; std::getline(file, line);) count += line.rfind(function + "\t", 0) == 0;
    return count;
  }

  const testing::ScopedEnglishTexts texts_;
  OneStatementDialect dialect_;
  std::string folder_;
  std::string log_;
  std::string script_;
  std::unique_ptr<DbServerHandle> handle_;
};

const std::vector<std::string> kTables = {
    "Catalog.SQLTables=tables",
    "Row.tables.1=sales|dbo|orders|TABLE|NULL",
    "Row.tables.2=sales|dbo|order lines|TABLE|NULL",
    "Row.tables.3=sales|dbo|stock|TABLE|NULL",
};

TEST_F(CloneLists, EachConnectionReusesOnlyTheListsOfItsOwnRequest) {
  ASSERT_NO_FATAL_FAILURE(Open(kTables));
  EXPECT_EQ(Listed(1), 1u);

  // The first connection is busy, so a clone fetches for the new request.
  Primary().busy = 1;
  EXPECT_EQ(Listed(0), 3u);
  ASSERT_EQ(handle_->ConnectionCount(), 2u);
  EXPECT_EQ(LinesOf("SQLTables"), 2);

  // Back on the first connection, whose lists came from the other request.
  Primary().busy = 0;
  handle_->Connection(1)->busy = 1;
  EXPECT_EQ(Listed(0), 3u);
  EXPECT_EQ(LinesOf("SQLTables"), 3);
  // And the same request again is answered from its lists.
  EXPECT_EQ(Listed(0), 3u);
  EXPECT_EQ(LinesOf("SQLTables"), 3);
  EXPECT_EQ(handle_->ConnectionCount(), 2u);
}

// A view whose columns the catalog does not list is described by an empty select; its statement
// leaves the connection idle again, so the next statement needs no clone.
TEST_F(CloneLists, TheEmptySelectOfAViewLeavesTheConnectionIdle) {
  ASSERT_NO_FATAL_FAILURE(Open({"Query.empty=select * from \"totals\" where 0=1",
                                "Columns.empty=region:SQL_WVARCHAR:40|total:SQL_INTEGER:10"}));
  DbTableInfo view{};
  view.size = sizeof(DbTableInfo);
  view.name = const_cast<char16_t*>(u"totals");
  view.type = DbTableType_View;
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  DbErrorInfo* errors = nullptr;
  EXPECT_EQ(DbFetchTableFields(handle_.get(), &view, 0, nullptr, nullptr, &count, &fields, &errors), 0u);
  DbFreeErrorInfo(errors);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(std::u16string(fields[0]->name), u"region");
  DbFreeFieldList(count, fields);
  EXPECT_EQ(Primary().busy, 0u);
  EXPECT_EQ(Listed(0), 0u);
  EXPECT_EQ(handle_->ConnectionCount(), 1u);
}

}  // namespace
}  // namespace ovdb
