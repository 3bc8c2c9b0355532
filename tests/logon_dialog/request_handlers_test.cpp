// The request protocol through its export: numbers, messages, missing properties and the options.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "dbdll/odbc/logon/handler_registry.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/odbc/logon/request_handlers.h"
#include "dbdll/src/host_records.h"
#include "dbdll/src/properties.h"
#include "ovdb/ovdb.h"
#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

using namespace logon_property;

// One entry of an answer: the property it names, its code and its boolean value.
struct Update {
  std::u16string target;
  uint32_t code;
  bool value;
  // Equality over the three members lets a test compare whole vectors, so a missing, extra or
  // reordered update fails.
  bool operator==(const Update&) const = default;
};

// A null answer gives an empty list, because the loop condition tests the pointer before the
// count. Entries are read by position: the first child holds the code as a 32-bit number, the
// second the boolean.
std::vector<Update> UpdatesOf(const DbPropertyCollection* answer) {
  std::vector<Update> updates;
  for (uint32_t i = 0; answer && i < answer->count; ++i) {
    const DbProperty& entry = *answer->items[i];
    const uint32_t code = *static_cast<const uint32_t*>(entry.children->items[0]->value->data);
    updates.push_back({entry.name, code, GetPropertyBoolean(*entry.children->items[1], false)});
  }
  return updates;
}

// Registers in the process-wide registry, the one used by requests that go through the export. A
// class registered before keeps its number, so tests may call this repeatedly in whatever order
// they run.
template <typename Handler>
uint32_t NumberOf() {
  return *RegisterRequestHandler<Handler>(&ProcessHandlerRegistry(), u"en");
}

// The result starts at 99, so a comparison with 0 cannot pass before a request has stored its own
// code. The destructor releases the collection received, so an Answer is handed on by reference; a
// copy would release the same pointer twice.
struct Answer {
  DbResult result = 99;
  DbPropertyCollection* answer = nullptr;
  ~Answer() { DbFreePropertyCollection(answer); }
};

// The export writes straight into out.answer. Use a new Answer for each request, since a second
// one would overwrite the pointer before it is released.
void Ask(Answer& out, uint32_t number, const DbChar* message, const DbPropertyCollection* properties) {
  out.result =
      DbHandleUIPropertyRequest(nullptr, number, message, nullptr, nullptr, properties, &out.answer, nullptr);
}

DbPropertyCollectionPtr Options(bool dsn, bool fileDsn, bool connectionString) {
  DbPropertyCollectionPtr list = NewHostRecord<DbPropertyCollection>();
  // The first element alone names std::pair; the type of the list is deduced from it and the
  // braced elements convert to it.
  for (const auto& [name, value] :
       {std::pair{UseDsn, dsn}, {UseFileDsn, fileDsn}, {UseConnectionString, connectionString}}) {
    const std::u16string text(name);
    AddProperty(*list, text.c_str(), nullptr, nullptr, DbValueType_Boolean, 0, nullptr);
    // AddProperty appends, so the entry just added is the one at count - 1.
    SetPropertyBoolean(*list->items[list->count - 1], value);
  }
  // The data source name is present but has no text, which the double-click case below depends on.
  AddProperty(*list, u"DSN", nullptr, nullptr, DbValueType_String, 0, nullptr);
  return list;
}

// Every row expects a null answer, also the two that succeed: a message the handler does not know
// is ignored with DbErr_NoError, while a null message to the same handler is an invalid argument.
TEST(RequestProtocol, UnknownNumbersNullMessagesAndMissingPropertiesAnswerTheirCodes) {
  const DbPropertyCollectionPtr empty = NewHostRecord<DbPropertyCollection>();
  // Holds the three options and "DSN" but no connection fields, so it also serves the row in which
  // those are missing.
  const DbPropertyCollectionPtr options = Options(true, false, false);
  struct Case {  // NOLINT(clang-analyzer-optin.performance.Padding): cases read in field order
    const char* what;
    uint32_t number;
    const DbChar* message;
    const DbPropertyCollection* properties;
    DbResult result;
  };
  const Case cases[] = {
      {"never given out", 0x7FFFFFF0u, u"UI_Message_DropDown", options.get(), DbErr_InvalidArgument},
      {"null message", NumberOf<DataSourceRequestHandler>(), nullptr, options.get(), DbErr_InvalidArgument},
      {"unknown message", NumberOf<DataSourceRequestHandler>(), u"UI_Message_SelectionChanged", options.get(),
       DbErr_NoError},
      {"wrong case", NumberOf<DataSourceRequestHandler>(), u"ui_message_seletionchanged", options.get(),
       DbErr_NoError},
      {"option missing", NumberOf<UseFileDSNRequestHandler>(), nullptr, empty.get(), DbErr_Unexpected},
      {"trusted switch missing", NumberOf<DbTrustedConnection>(), nullptr, empty.get(), DbErr_Unexpected},
      {"connection fields missing", NumberOf<ConnectionTabActiveRequestHandler>(), nullptr, options.get(),
       DbErr_Unexpected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop, so each row starts from 99 and null and releases its own answer.
    Answer answer;
    Ask(answer, c.number, c.message, c.properties);
    EXPECT_EQ(answer.result, c.result);
    EXPECT_EQ(answer.answer, nullptr);
  }
}

// A handler looks at its own option. With "Use DSN" set, the answer enables "DSN" and clears the
// two other options; "Use Connection String", asked while false, disables its own field and leaves
// the others alone.
TEST(RequestProtocol, AnOptionEnablesItsFieldAndClearsTheOthers) {
  const uint32_t useDsn = NumberOf<UseDSNRequestHandler>();
  const uint32_t useConnectionString = NumberOf<UseConnectionStringRequestHandler>();
  {
    Answer answer;
    // The temporary options are released at the end of this statement, before the answer is read,
    // so an answer must not point into the properties of its request.
    Ask(answer, useDsn, nullptr, Options(true, false, false).get());
    EXPECT_EQ(UpdatesOf(answer.answer),
              (std::vector<Update>{{u"DSN", UpdateMessage_Enable, true},
                                   {u"Use File DSN", UpdateMessage_SetValue, false},
                                   {u"Use Connection String", UpdateMessage_SetValue, false}}));
  }
  {
    Answer answer;
    Ask(answer, useConnectionString, nullptr, Options(true, false, false).get());
    EXPECT_EQ(UpdatesOf(answer.answer),
              (std::vector<Update>{{u"Connection String", UpdateMessage_Enable, false}}));
  }
  {
    // A double-click without a data source opens nothing.
    Answer answer;
    Ask(answer, NumberOf<DataSourceRequestHandler>(), u"UI_Message_DoubleClick",
        Options(true, false, false).get());
    EXPECT_EQ(answer.result, 0u);
    // An empty collection is expected here, not the null that an ignored message leaves.
    ASSERT_NE(answer.answer, nullptr);
    EXPECT_EQ(answer.answer->count, 0u);
  }
}

TEST(RequestProtocol, NumbersOutliveTheDriverAndServeSeveralThreads) {
  // The number is taken before the driver starts and stops, and must still reach its handler
  // afterwards.
  const uint32_t useDsn = NumberOf<UseDSNRequestHandler>();
  { const StartedDriver driver; }
  const DbPropertyCollectionPtr options = Options(true, false, false);
  constexpr int kThreads = 4;
  // Declared after the options, so the threads are joined before the collection they read is
  // released.
  std::vector<std::jthread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < 50; ++round) {
        Answer answer;
        Ask(answer, useDsn, nullptr, options.get());
        // A failed ASSERT returns from the lambda alone: it ends the rounds of this thread while
        // the other threads go on.
        ASSERT_EQ(UpdatesOf(answer.answer).size(), 3u);
      }
    });
  }
}

// A saved dialog tree holds all three fields; the option it had set decides the way it reopens.
TEST(RestoredDialog, ReopensInTheWayThatWasChosen) {
  const StartedDriver driver;
  const ODBCLogonUIHandler handler(&ProcessHandlerRegistry(), u"en");
  DbPropertyCollectionPtr saved = NewHostRecord<DbPropertyCollection>();
  handler.BuildLogonProperties(*saved);
  // Changes the freshly built tree so that the connection string is the chosen way. The lookups
  // are dereferenced unchecked, so the built tree has to contain these names.
  SetPropertyBoolean(*FindPropertyByNameDeep(*saved, UseDsn), false);
  SetPropertyBoolean(*FindPropertyByNameDeep(*saved, UseConnectionString), true);
  SetPropertyString(*FindPropertyByNameDeep(*saved, ConnectionString), u"DRIVER={Nobody};SERVER=x");

  const DbPropertyCollectionPtr out = NewHostRecord<DbPropertyCollection>();
  ASSERT_EQ(handler.CarryOverLogonValues(saved.get(), *out), 0u);
  // The second argument is the opposite of the expected value, so getting that argument back would
  // fail the check.
  EXPECT_FALSE(GetPropertyBoolean(*FindPropertyByNameDeep(*out, UseDsn), true));
  EXPECT_TRUE(GetPropertyBoolean(*FindPropertyByNameDeep(*out, UseConnectionString), false));
  EXPECT_EQ(GetPropertyText(*FindPropertyByNameDeep(*out, ConnectionString)), u"DRIVER={Nobody};SERVER=x");
  // Without an option set, the first way holding text wins.
  const DbPropertyCollectionPtr plain = NewHostRecord<DbPropertyCollection>();
  // A flat list with one text and none of the three options, unlike the saved tree above.
  AddProperty(*plain, u"FILEDSN", nullptr, nullptr, DbValueType_String, 0, nullptr);
  SetPropertyString(*plain->items[0], u"sales.dsn");
  const DbPropertyCollectionPtr fromPlain = NewHostRecord<DbPropertyCollection>();
  ASSERT_EQ(handler.CarryOverLogonValues(plain.get(), *fromPlain), 0u);
  EXPECT_TRUE(GetPropertyBoolean(*FindPropertyByNameDeep(*fromPlain, UseFileDsn), false));
  // The file DSN must also bring its page to the front, which is number 1 here.
  EXPECT_EQ(*static_cast<uint32_t*>(FindPropertyByNameDeep(*fromPlain, PropInfo_ActivePage)->value->data),
            1u);
}

}  // namespace
}  // namespace ovdb::logon_testing
