// The host's part in the logon dialog, through the exports and on a real database: it shows the
// fresh dialog, works its options and lists, opens the connection tab, logs on with the dialog's
// tree, reads a report, and then reopens the dialog from the completed logon.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/src/host_records.h"
#include "dbdll/src/properties.h"
#include "dbdll/src/typed_value.h"
#include "ovdb/ovdb.h"
#include "platform/testing/registry_fixture.h"
#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

using namespace logon_property;

struct DialogFreer {
  void operator()(DbLogonInfo* logon) const { DbFreeLogonInfo(logon); }
};
using Dialog = std::unique_ptr<DbLogonInfo, DialogFreer>;

Dialog FetchDialog(const DbLogonInfo& saved) {
  DbLogonInfo* dialog = nullptr;
  EXPECT_EQ(DbFetchLogonUIInfo(nullptr, &saved, nullptr, u"en", &dialog), 0u);
  return Dialog(dialog);
}

// The host's own walk through the tree: the first property of the name, depth first.
DbProperty* FindDeep(const DbPropertyCollection& tree, std::u16string_view name) {
  for (uint32_t i = 0; i < tree.count; ++i) {
    DbProperty* property = tree.items[i];
    if (!property) continue;
    if (property->name && name == property->name) return property;
    if (property->children) {
      if (DbProperty* found = FindDeep(*property->children, name)) return found;
    }
  }
  return nullptr;
}

DbProperty& Find(DbPropertyCollection& tree, std::u16string_view name) {
  DbProperty* property = FindDeep(tree, name);
  if (!property) throw std::runtime_error("the dialog has no " + ToUtf8(name));
  return *property;
}

DbPropertyCollection& ChildrenOf(DbProperty& property) {
  if (!property.children)
    throw std::runtime_error("the dialog's " + ToUtf8(property.name) + " has no children");
  return *property.children;
}

uint32_t NumberOf(const DbProperty& property) {
  EXPECT_EQ(property.value ? property.value->valueType : 0u, uint32_t{DbValueType_UInt32});
  return property.value && property.value->data ? *static_cast<const uint32_t*>(property.value->data) : 999u;
}

uint32_t HandlerOf(DbPropertyCollection& tree, std::u16string_view name) {
  DbProperty& property = Find(tree, name);
  return NumberOf(Find(ChildrenOf(property), PropInfo_RequestHandler));
}

// Sends the event to the property's handler and applies the answer as a host does; answers the
// update codes in the order of the entries.
std::vector<uint32_t> Send(DbPropertyCollection& tree, std::u16string_view name, const DbChar* message) {
  DbPropertyCollection* raw = nullptr;
  EXPECT_EQ(DbHandleUIPropertyRequest(nullptr, HandlerOf(tree, name), message, nullptr, nullptr, &tree, &raw,
                                      nullptr),
            0u);
  const DbPropertyCollectionPtr answer(raw);
  std::vector<uint32_t> codes;
  if (!answer) return codes;
  for (uint32_t i = 0; i < answer->count; ++i) {
    DbProperty& entry = *answer->items[i];
    DbProperty& target = Find(tree, entry.name);
    const uint32_t code = NumberOf(*entry.children->items[0]);
    DbProperty& value = *entry.children->items[1];
    codes.push_back(code);
    if (code == UpdateMessage_SetValue) SetPropertyBoolean(target, GetPropertyBoolean(value, true));
    if (code == UpdateMessage_ReplaceProperties) {
      RemoveProperty(ChildrenOf(target), PropInfo_TabProperties, {});
      for (uint32_t t = 0; t < value.children->count; ++t) {
        DbProperty& tab = *value.children->items[t];
        if (tab.children && FindDeep(*tab.children, PropInfo_Tab))
          AppendPropertyCopy(ChildrenOf(target), &Find(*tab.children, PropInfo_TabProperties));
      }
    }
  }
  return codes;
}

std::vector<std::u16string> ListedSources(DbPropertyCollection& tree) {
  const DbProperty& list = Find(ChildrenOf(Find(tree, Dsn)), PropInfo_ListValues);
  std::vector<std::u16string> names;
  const auto& values = *static_cast<const ValueList*>(list.value->data);
  for (uint32_t i = 0; i < values.count; ++i) names.push_back(TypedValueAsText(values.items[i]));
  return names;
}

// A file DSN of the default folder is listed by its file name.
std::u16string FileNameOf(const std::string& path) {
  return ToUtf16(path.substr(path.find_last_of("/\\") + 1));
}

// The entry as the dialog lists it, as a user picks it; empty when the dialog does not list it.
std::u16string Pick(const std::vector<std::u16string>& sources, const std::u16string& name) {
  const auto listed = std::find(sources.begin(), sources.end(), name);
  return listed == sources.end() ? std::u16string() : *listed;
}

uint32_t RecordsOfReport(DbServerHandle* server) {
  DbRowsetHandle* rowset = nullptr;
  const std::u16string sql = u"SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3";
  EXPECT_EQ(DbExecuteQuery(server, DbExecuteMode_Direct, nullptr, nullptr, sql.c_str(), nullptr, &rowset,
                           nullptr, nullptr),
            0u);
  if (!rowset) return 0;
  const DbReadOptions options{0, 1, 0};
  uint32_t records = 0;
  DbResult result = DbReadRecord(rowset, DbReadDirection_First, nullptr, &options, nullptr);
  while (result == DbErr_NoError && records < 100) {
    ++records;
    result = DbReadRecord(rowset, DbReadDirection_Next, nullptr, &options, nullptr);
  }
  EXPECT_EQ(result, uint32_t{DbErr_EndOfData});
  EXPECT_EQ(DbCloseRowset(rowset, nullptr), 0u);
  return records;
}

struct Way {
  const char* name;
  std::u16string_view option;
  std::u16string_view field;
};
const Way kWays[] = {
    {"DSN", UseDsn, Dsn},
    {"file DSN", UseFileDsn, FileDsn},
    {"connection string", UseConnectionString, ConnectionString},
};

class DialogPlay : public ::testing::Test {
 protected:
  DialogPlay() {
    RegisterTestDataSources(registry_);
#ifdef _WIN32
    // On Linux the folder of file DSNs is the one that servers.sh named in odbcinst.ini; Wine's
    // registry knows no folder until told.
    registry_.Set(platform::RegistryRoot::CurrentUser, u"Software\\ODBC\\ODBC.INI\\ODBC File DSN",
                  u"DefaultDSNDir", HostPath(Setting("OVDB_TEST_DATABASES_DIR")));
#endif
  }

  // A DSN and a file DSN are picked from the dialog's list; a connection string is typed.
  static std::u16string SourceOf(const Way& way, const std::vector<std::u16string>& listed) {
    if (way.field == Dsn) return Pick(listed, Setting16("OVDB_TEST_POSTGRES_DSN"));
    if (way.field == FileDsn) return Pick(listed, FileNameOf(Setting("OVDB_TEST_POSTGRES_FILEDSN")));
    return u"DRIVER={" + Setting16("OVDB_TEST_POSTGRES_DRIVER") + u"};SERVERNAME=" +
           Setting16("OVDB_TEST_POSTGRES_HOST") + u";PORT=" + Setting16("OVDB_TEST_POSTGRES_PORT") +
           u";DATABASE=" + Setting16("OVDB_TEST_POSTGRES_DATABASE");
  }

  platform::testing::ScopedRegistry registry_;
  StartedDriver driver_;
};

TEST_F(DialogPlay, FreshDialogListsTheDataSourcesThenTheFileDsnsOfTheirFolder) {
  const HostRecordPtr<DbLogonInfo> nothingSaved = NewHostRecord<DbLogonInfo>();
  const Dialog dialog = FetchDialog(*nothingSaved);
  ASSERT_NE(dialog, nullptr);
  DbPropertyCollection& tree = *dialog->properties;
  const std::vector<std::u16string> sources = ListedSources(tree);
  const auto position = [&sources](const std::u16string& name) {
    return std::find(sources.begin(), sources.end(), name) - sources.begin();
  };
  const std::u16string dataSources[] = {Setting16("OVDB_TEST_POSTGRES_DSN"),
                                        Setting16("OVDB_TEST_MARIADB_DSN")};
  const std::u16string fileDsns[] = {FileNameOf(Setting("OVDB_TEST_POSTGRES_FILEDSN")),
                                     FileNameOf(Setting("OVDB_TEST_MARIADB_FILEDSN"))};
  for (const std::u16string& fileDsn : fileDsns) {
    EXPECT_LT(position(fileDsn), std::ssize(sources)) << ToUtf8(fileDsn);
    // A data source that is not listed counts as the end of the list, so it fails here too.
    for (const std::u16string& dataSource : dataSources)
      EXPECT_LT(position(dataSource), position(fileDsn))
          << ToUtf8(dataSource) << " before " << ToUtf8(fileDsn);
  }
  EXPECT_EQ(GetPropertyText(Find(ChildrenOf(Find(tree, FileDsn)), PropInfo_FileBrowseInitDir)),
            HostPath(Setting("OVDB_TEST_DATABASES_DIR")));
}

TEST_F(DialogPlay, EachWayLogsOnReadsAReportAndReopensOnTheConnectionTab) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    const HostRecordPtr<DbLogonInfo> nothingSaved = NewHostRecord<DbLogonInfo>();
    const Dialog dialog = FetchDialog(*nothingSaved);
    ASSERT_NE(dialog, nullptr);
    DbPropertyCollection& tree = *dialog->properties;
    const std::u16string source = SourceOf(way, ListedSources(tree));
    ASSERT_FALSE(source.empty()) << "the dialog does not list the source";

    // The user picks the way and its source, then opens the connection tab.
    SetPropertyBoolean(Find(tree, way.option), true);
    EXPECT_EQ(Send(tree, way.option, nullptr).front(), uint32_t{UpdateMessage_Enable});
    SetPropertyString(Find(tree, way.field), source);
    if (way.field == Dsn) {
      EXPECT_EQ(Send(tree, Dsn, u"UI_Message_SeletionChanged"),
                std::vector<uint32_t>{UpdateMessage_RefreshPage});
      EXPECT_EQ(Send(tree, Dsn, u"UI_Message_DoubleClick"),
                std::vector<uint32_t>{UpdateMessage_ActivatePage});
    }
    ASSERT_EQ(Send(tree, u"Connection Tab", nullptr), std::vector<uint32_t>{UpdateMessage_ReplaceProperties});
    SetPropertyString(Find(tree, UserId), Setting16("OVDB_TEST_POSTGRES_USER"));
    SetPropertyString(Find(tree, Password), Setting16("OVDB_TEST_POSTGRES_PASSWORD"));

    DbLogonInfo dialogLogon{};
    dialogLogon.size = sizeof(DbLogonInfo);
    dialogLogon.properties = &tree;
    const LogonAnswer logon = LogOn(&dialogLogon);
    ASSERT_EQ(logon.result, uint32_t{DbErr_NoError}) << ToUtf8(logon.AllErrorText());
    EXPECT_EQ(RecordsOfReport(logon.server), 3u);

    // The completed logon reopens the dialog on the connection tab with its values.
    const Dialog reopened = FetchDialog(*logon.completed);
    ASSERT_NE(reopened, nullptr);
    DbPropertyCollection& again = *reopened->properties;
    EXPECT_EQ(NumberOf(Find(again, PropInfo_ActivePage)), 1u);
    for (const Way& other : kWays)
      EXPECT_EQ(GetPropertyBoolean(Find(again, other.option), false), other.option == way.option)
          << ToUtf8(other.option);
    EXPECT_EQ(GetPropertyText(Find(again, way.field)), source);
    EXPECT_EQ(GetPropertyText(Find(again, UserId)), Setting16("OVDB_TEST_POSTGRES_USER"));

    DbBool same = 0;
    const DbLogonOptions withCredentials{sizeof(DbLogonOptions), 1};
    EXPECT_EQ(
        DbMatchLogonInfo(logon.completed, reopened.get(), nullptr, nullptr, u"en", &withCredentials, &same),
        0u);
    EXPECT_EQ(same, 1);
  }
}

}  // namespace
}  // namespace ovdb::logon_testing
