// Switches that a host saved as words rather than booleans: the dialog, the logon and the matching of
// logons read each the same way, whichever of them looks at it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

struct SwitchText {
  std::u16string_view text;
  bool on;
};

constexpr SwitchText kSwitchTexts[] = {
    {u"yes", true}, {u"Yes", true},    {u"TRUE", true}, {u"1", true},
    {u"no", false}, {u"False", false}, {u"0", false},
};

struct DialogFreer {
  void operator()(DbLogonInfo* logon) const { DbFreeLogonInfo(logon); }
};

// The boolean a collection's top-level property holds; nothing when it is absent or no boolean.
std::optional<bool> TopLevelBoolean(const DbPropertyCollection* collection, std::u16string_view name) {
  if (!collection) return std::nullopt;
  for (uint32_t i = 0; i < collection->count; ++i) {
    const DbProperty* property = collection->items[i];
    if (!property || !property->name || name != property->name) continue;
    const TypedValue* value = property->value;
    if (!value || value->valueType != DbValueType_Boolean || !value->data) return std::nullopt;
    return *static_cast<const DbBool*>(value->data) != 0;
  }
  return std::nullopt;
}

TEST(SwitchTexts, UseDsnPropertiesReadsTheSameInTheDialogTheLogonAndTheMatch) {
  const StartedDriver driver(0);
  for (const SwitchText& word : kSwitchTexts) {
    SCOPED_TRACE(ToUtf8(word.text));
    const CallLog log("switch_use_dsn.log");
    HostLogon saved;
    saved.Text(u"DSN", Setting16("OVDB_TEST_SCRIPTED_DSN"))
        .Text(u"UseDSNProperties", word.text)
        .Text(u"Log", log.Path());

    DbLogonInfo* raw = nullptr;
    ASSERT_EQ(DbFetchLogonUIInfo(nullptr, saved.get(), nullptr, u"en", &raw), 0u);
    const std::unique_ptr<DbLogonInfo, DialogFreer> dialog(raw);
    EXPECT_EQ(TopLevelBoolean(dialog->properties, u"UseDSNProperties"), word.on) << "the reopened dialog";

    const LogonAnswer answer = LogOn(saved.get());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    EXPECT_EQ(TopLevelBoolean(answer.completed->properties, u"UseDSNProperties"), word.on)
        << "the completed logon";
    // The DSN's own settings are tried through SQLConnect first, and they suffice here.
    EXPECT_EQ(log.Text().find("SQLDriverConnect") == std::string::npos, word.on) << log.Text();

    HostLogon asBoolean;
    asBoolean.Text(u"DSN", Setting16("OVDB_TEST_SCRIPTED_DSN"))
        .Boolean(u"UseDSNProperties", word.on)
        .Text(u"Log", log.Path());
    const DbLogonOptions options{sizeof(DbLogonOptions), 1};
    DbBool same = 7;
    ASSERT_EQ(DbMatchLogonInfo(saved.get(), asBoolean.get(), nullptr, nullptr, u"en", &options, &same), 0u);
    EXPECT_EQ(same, 1) << "the match";
  }
}

// A trusted connection logs on as the account that runs the logon, so the user and the password of
// the dialog stay behind, on a database's own dialog as on the generic one.
TEST(SwitchTexts, TrustedConnectionSendsNoUserOrPasswordOnEitherDialog) {
  const StartedDriver driver(0);
  const std::u16string dsn = Setting16("OVDB_TEST_SCRIPTED_DSN");
  for (const bool ownDialog : {true, false}) {
    for (const SwitchText& word : kSwitchTexts) {
      SCOPED_TRACE(std::string(ownDialog ? "database's own dialog, " : "generic dialog, ") +
                   ToUtf8(word.text));
      const CallLog log("switch_trusted.log");
      HostLogon logon;
      // A typed connection string goes through the dialog of the database that it names.
      if (ownDialog) {
        logon.Text(u"Connection String", u"DSN=" + dsn + u";Log=" + log.Path());
      } else {
        logon.Text(u"DSN", dsn).Text(u"Log", log.Path());
      }
      logon.Text(u"User ID", u"DOMAIN\\me")
          .Text(u"Password", u"winpw")
          .Text(u"Trusted_Connection", word.text);
      const LogonAnswer answer = LogOn(logon.get());
      ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
      const std::string sent = log.Text();
      ASSERT_NE(sent.find("SQLDriverConnect"), std::string::npos) << sent;
      EXPECT_EQ(sent.find("DOMAIN\\\\me") == std::string::npos, word.on) << sent;
      EXPECT_EQ(sent.find("winpw") == std::string::npos, word.on) << sent;
    }
  }
}

}  // namespace
}  // namespace ovdb::logon_testing
