#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "dbdll/odbc/resources/string_table.h"
#include "platform/library.h"
#include "platform/testing/registry_fixture.h"
#include "src/search_path.h"
#include "src/string_table.h"

namespace {

using namespace ovdb;
using platform::RegistryRoot;

constexpr std::u16string_view kLanguageKey = u"Software\\Telvaro\\10.5\\Lanugage Options";
constexpr uint32_t kGerman = 1031;

// A text file written for one test and removed after it.
class ScopedFile {
 public:
  ScopedFile(std::filesystem::path path, std::string_view content) : path_(std::move(path)) {
    std::ofstream(path_, std::ios::binary) << content;
  }
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
  ~ScopedFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

 private:
  std::filesystem::path path_;
};

TEST(EnglishStringTable, HoldsEachIdOnceWithItsText) {
  const auto table = EnglishStringTable();
  std::set<uint32_t> ids;
  for (const auto& entry : table) {
    EXPECT_TRUE(ids.insert(entry.id).second) << "twice: " << entry.id;
    ASSERT_NE(entry.text, nullptr) << entry.id;
    EXPECT_FALSE(std::u16string_view(entry.text).empty()) << entry.id;
  }
  TQLib201::SResCollection english(table, u"", u"ovdb_odbc");
  // Texts that users and stored settings know exactly as they stand.
  const std::pair<Text, std::u16string_view> known[] = {
      {Text::DatabaseTypeName, u"ODBC (RDO)"},
      {Text::SingleBlank, u" "},
      {Text::NullEnvironmentPointer, u"NULL evironment pointer"},
      {Text::NotEnoughMemory, u"No enough memory."},
      {Text::ConnectionInformationHint,
       u"Provide necessary information to log on to the chosen data source "},
      {Text::FileDsnFilter, u"ODBC File DSN|*.dsn|All Files|*.*|"},
      {Text::InvalidConnectionString, u"Invalid connection string"},
      {Text::DefaultSortLinksByLevel, u"pvxodbc,pvxodbc32,pvxod32,pvod32cl,pvxod32cl,pvxodb32"},
      {Text::SecurityContextSwitchFailed, u"Failed to switch security context.  %1"},
      {Text::DefaultFamilyOracleDrivers, u"qzor, qzora"},
      {Text::OracleLogonOsAuthentication, u"OS Authentication"},
      {Text::NativeLogonPassword, u"Password"},
      {Text::ColumnNotInResult, u"The result has no such column."},
  };
  for (const auto& [id, text] : known) EXPECT_EQ(english.Load(TextId(id), 1033), text) << TextId(id);
  // The ids of the texts the system ships, and nineteen of our own: a column outside a result, a
  // statement without a result, a long value of unknown length, a value the driver does not read
  // again whole, a name that cannot be quoted, an account given without its password, a procedure's
  // record that names no procedure, a database that the driver did not open, a property tree
  // without end; and the reasons of a host's refused calls: a rowset after its logoff, an unknown
  // and a backward read direction, a first record not to be fetched, a read without options or
  // without its bindings' arrays, a statement without text, a connection handle that is none, a
  // procedure's call without its parameters, a record read with a binding that is none of its rowset's.
  EXPECT_EQ(ids.size(), 115u);
}

class StringCollection : public ::testing::Test {
 protected:
  const std::filesystem::path directory_ = std::filesystem::temp_directory_path();
  std::u16string DirectoryText() const { return (directory_ / "").u16string(); }
};

TEST_F(StringCollection, TakesAnotherLanguageFromItsFileAndFallsBackToEnglish) {
  const ScopedFile german(directory_ / "collection_test.1031.txt",
                          "\xEF\xBB\xBF"
                          "1=Gr\xC3\xBC\xC3\x9F"
                          "e\r\n"
                          "2=Zeile eins\\nZeile zwei\n"
                          "not a text\n"
                          "x3=broken\n"
                          "4=\n");
  const TQLib201::SResCollection texts({{1, u"Hello"}, {2, u"Two lines"}, {3, u"Three"}, {4, u"Four"}},
                                       DirectoryText(), u"collection_test");
  EXPECT_EQ(texts.Load(1, kGerman), u"Gr\u00FC\u00DFe");
  EXPECT_EQ(texts.Load(2, kGerman), u"Zeile eins\nZeile zwei");
  EXPECT_EQ(texts.Load(3, kGerman), u"Three");
  EXPECT_EQ(texts.Load(4, kGerman), u"");
  EXPECT_EQ(texts.Load(1, 1033), u"Hello");
  // A language without a file, and an id that no table holds.
  EXPECT_EQ(texts.Load(1, 1036), u"Hello");
  EXPECT_EQ(texts.Load(99, kGerman), u"");
  EXPECT_EQ(texts.Load(99, 1033), u"");
}

class StringManager : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto directory = GetModuleDirectory(platform::ThisModule());
    ASSERT_TRUE(directory.has_value());
    german_.emplace(std::filesystem::path(*directory) / "string_manager_test.1031.txt",
                    "41=Ung\xC3\xBCltige Verbindungszeichenfolge\n");
    manager_.Initialize(u"string_manager_test", platform::ThisModule(), EnglishStringTable());
  }

  std::u16string Load(Text id, std::u16string_view locale) {
    return LoadResourceString(&manager_, TextId(id), locale);
  }

  platform::testing::ScopedRegistry registry_;
  std::optional<ScopedFile> german_;
  ResourceStringManager manager_;
};

constexpr std::u16string_view kEnglishInvalid = u"Invalid connection string";
constexpr std::u16string_view kGermanInvalid = u"Ung\u00FCltige Verbindungszeichenfolge";

TEST_F(StringManager, TheUsersLanguageSettingWinsOverTheHostsLocale) {
  registry_.Set(RegistryRoot::CurrentUser, kLanguageKey, u"UILangLocale", kGerman);
  EXPECT_EQ(Load(Text::InvalidConnectionString, u"en"), kGermanInvalid);
  EXPECT_EQ(Load(Text::InvalidConnectionString, u""), kGermanInvalid);
  // A text the language's file lacks comes in English.
  EXPECT_EQ(Load(Text::EmptyTable, u"en"), u"Empty table");
}

TEST_F(StringManager, ALanguageSettingStoredAsTextIsIgnored) {
  registry_.Set(RegistryRoot::CurrentUser, kLanguageKey, u"UILangLocale", std::u16string(u"1031"));
  EXPECT_EQ(Load(Text::InvalidConnectionString, u"en"), kEnglishInvalid);
  EXPECT_EQ(Load(Text::InvalidConnectionString, u"de"), kGermanInvalid);
}

TEST_F(StringManager, WithoutSettingOrLocaleTextsAreEnglish) {
  EXPECT_EQ(ChooseTextLanguage(u""), 1033u);
  EXPECT_EQ(Load(Text::InvalidConnectionString, u""), kEnglishInvalid);
  EXPECT_EQ(LoadResourceString(&manager_, 9999, u""), u"");
}

TEST_F(StringManager, WithoutAManagerTextsAreEmpty) {
  EXPECT_EQ(LoadResourceString(nullptr, TextId(Text::InvalidConnectionString), u""), u"");
  manager_.Terminate();
  EXPECT_FALSE(manager_.IsInitialized());
  EXPECT_EQ(Load(Text::InvalidConnectionString, u""), u"");
}

TEST(ProcessStringManager, IsThereBetweenInstallAndRemove) {
  const platform::testing::ScopedRegistry registry;
  EXPECT_EQ(LoadResourceString(Text::DatabaseTypeName), u"");
  auto manager = std::make_unique<ResourceStringManager>();
  manager->Initialize(u"ovdb_odbc", platform::ThisModule(), EnglishStringTable());
  InstallResourceStringManager(std::move(manager));
  EXPECT_EQ(LoadResourceString(Text::DatabaseTypeName), u"ODBC (RDO)");
  const auto removed = RemoveResourceStringManager();
  EXPECT_NE(removed, nullptr);
  EXPECT_EQ(CurrentResourceStringManager(), nullptr);
  EXPECT_EQ(LoadResourceString(Text::DatabaseTypeName), u"");
}

}  // namespace
