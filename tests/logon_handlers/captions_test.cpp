/*
 * Checks which text a logon handler gives as caption for server, user, password and database,
 * depending on the server type, the locale asked for and the language in the settings. The fixture
 * places a German text file beside the test module and removes it after each test. The tests
 * create handlers in one locale, ask them in another and compare the four captions together. An
 * empty caption stands for a field that the dialog does not show.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/odbc/resources/string_table.h"
#include "platform/library.h"
#include "platform/testing/registry_fixture.h"
#include "src/search_path.h"
#include "src/string_table.h"
#include "tests/support/english_texts.h"

namespace {

using namespace ovdb;

// Every "de" number expected below needs its id in this list, because the German file is written
// from it.
constexpr uint32_t CaptionIds[] = {1000, 1001, 1002, 1003, 1500, 1501, 1502, 2000, 2001, 2002, 2500, 2501,
                                   2502, 2503, 3000, 3001, 3002, 3500, 3501, 3502, 3503, 5000, 5001, 5002};

// The driver's English texts, and a German file in which each caption is its own id, so that a
// German caption shows which text was chosen.
class Captions : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto directory = GetModuleDirectory(platform::ThisModule());
    // A fatal failure here skips the test body, but TearDown still runs, then with an empty path.
    ASSERT_TRUE(directory.has_value());
    german_ = std::filesystem::path(*directory) / "logon_captions_test.1031.txt";
    // The file shares its base name with the texts created below; 1031 is the language number of
    // German. It is closed before those texts exist, so no reader meets a half-written file.
    std::ofstream file(german_, std::ios::binary);
    // Writes lines such as "1000=de1000".
    for (const uint32_t id : CaptionIds) file << id << "=de" << id << "\n";
    file.close();
    texts_.emplace(u"logon_captions_test");
  }
  void TearDown() override {
    // The texts go before the file they may read. A file that cannot be deleted sets the error
    // code and does not fail the test.
    texts_.reset();
    std::error_code ignored;
    std::filesystem::remove(german_, ignored);
  }

  // Without a language chosen in the settings, the locale asked for decides.
  platform::testing::ScopedRegistry registry_;
  std::filesystem::path german_;
  // Optional, so that SetUp can create it after the German file and TearDown can end it before the
  // file is removed.
  std::optional<ovdb::testing::ScopedEnglishTexts> texts_;
};

// The rows below fill this by position, so the order of the members matters.
struct Expected {
  std::u16string_view server, user, password, database;
};

void ExpectCaptions(const LogonUIHandler& handler, std::u16string_view locale, const Expected& expected) {
  EXPECT_EQ(handler.GetServerCaption(locale), expected.server);
  EXPECT_EQ(handler.GetUserCaption(locale), expected.user);
  EXPECT_EQ(handler.GetPasswordCaption(locale), expected.password);
  EXPECT_EQ(handler.GetDatabaseCaption(locale), expected.database);
}

TEST_F(Captions, EachDialogCaptionsItsPropertiesInTheLocaleAskedFor) {
  const struct {
    uint32_t serverType;
    Expected german;
  } cases[] = {
      {ServerType_MSSQL, {u"de1000", u"de1001", u"de1002", u"de1003"}},
      // DB2 shows no server, Access neither user nor database, Oracle no database.
      {ServerType_IBMDB2, {u"", u"de2000", u"de2001", u"de2002"}},
      {ServerType_Access, {u"de1500", u"", u"de1501", u""}},
      {ServerType_Oracle, {u"de3000", u"de3001", u"de3002", u""}},
      {ServerType_InformixCli, {u"de2500", u"de2501", u"de2502", u"de2503"}},
      {ServerType_SybaseOwn, {u"de3500", u"de3501", u"de3502", u"de3503"}},
      // The others use the default dialog's texts, its server caption standing for the database.
      {ServerType_PeopleSoft, {u"de5000", u"de5001", u"de5002", u"de5000"}},
      {ServerType_JDEdwards, {u"de5000", u"de5001", u"de5002", u"de5000"}},
      {ServerType_Unknown, {u"de5000", u"de5001", u"de5002", u"de5000"}},
  };
  for (const auto& [serverType, german] : cases) {
    SCOPED_TRACE(serverType);
    // The handler's own locale does not decide.
    const std::unique_ptr<LogonUIHandler> handler =
        CreateLogonUIHandlerForServerType(serverType, nullptr, u"en");
    // The handler was created with "en", so a German result shows that the argument decided.
    ExpectCaptions(*handler, u"de-DE", german);
  }
  const std::unique_ptr<LogonUIHandler> german =
      CreateLogonUIHandlerForServerType(ServerType_Oracle, nullptr, u"de");
  // The reverse case: a German handler asked for English. Oracle captions its server "Service" and
  // has no database caption.
  ExpectCaptions(*german, u"en", {u"Service", u"User ID", u"Password", u""});
  ExpectCaptions(NativeLogonUIHandler(nullptr, u"de"), u"en-US",
                 {u"Server", u"User ID", u"Password", u"Server"});
  ExpectCaptions(ODBCLogonUIHandler(nullptr, u"en"), u"de", {u"de5000", u"de5001", u"de5002", u"de5000"});
}

TEST_F(Captions, TheLanguageOfTheSettingsWinsOverTheLocale) {
  // Handler and argument both say "en" here, so "de1003", the SQL Server database caption, can
  // come from this setting alone.
  registry_.Set(platform::RegistryRoot::CurrentUser, u"Software\\Telvaro\\10.5\\Lanugage Options",
                u"UILangLocale", uint32_t{1031});
  EXPECT_EQ(MSSQLLogonUIHandler(nullptr, u"en").GetDatabaseCaption(u"en"), u"de1003");
}

}  // namespace
