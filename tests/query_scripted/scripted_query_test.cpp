// Statements that no real database runs on demand, played through the exports as a host plays them:
// a statement that keeps running, its cancel, values whose length the driver cannot tell, reads
// and fetches that fail half-way, and a close while the statement still runs. Each case checks the
// answers, the values and what the driver was sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "tests/query/query_session.h"
#include "tests/query_scripted/scripted_fixture.h"

namespace ovdb::query_testing {
namespace {

constexpr char16_t kSales[] = u"SELECT id, note FROM sales";

// A driver that runs statements asynchronously one by one, and a result of an integer and a long
// text, whose long column has the integer read at each record too.
const std::vector<std::string> kSalesScript = {
    "GetInfo.SQL_ASYNC_MODE=2",
    "Query.sales=SELECT id, note FROM sales",
    "Columns.sales=id:SQL_INTEGER:10|note:SQL_WLONGVARCHAR:1000000",
    "Row.sales.1=7|first",
    "Row.sales.2=8|second",
    "Row.sales.3=9|third",
};

class ScriptedQuery : public ScriptedLogonTest {
 protected:
  ScriptedQuery() : ScriptedLogonTest("query_scripted_") {}

  // Starts the statement or polls the rowset's one, with the asynchronous option.
  DbResult Execute(DbRowsetHandle*& rowset, Errors& errors, const char16_t* text = kSales) {
    DbQueryOptions options{};
    options.size = sizeof(DbQueryOptions);
    options.asynchronous = 1;
    DbFreeErrorInfo(errors.head);
    errors.head = nullptr;
    return DbExecuteQuery(logon_->server, DbExecuteMode_Direct, nullptr, &options, text, nullptr, &rowset,
                          nullptr, &errors.head);
  }
};

const std::string kBusy = "SQL_STILL_EXECUTING";
const std::string kDone = "SQL_SUCCESS";
const std::string kCut = "SQL_SUCCESS_WITH_INFO";
const std::string kFailed = "SQL_ERROR";

// The host polls with its handle until the statement has run; a finished statement is never sent
// again, by a poll or by a cancel.
TEST_F(ScriptedQuery, AsynchronousExecutionAnswers300UntilTheDriverFinishes) {
  ASSERT_NO_FATAL_FAILURE(LogOn(With(kSalesScript, {"Busy.SQLExecDirect.sales=2"})));
  DbRowsetHandle* handle = nullptr;
  Errors errors;
  EXPECT_EQ(Execute(handle, errors), static_cast<DbResult>(DbErr_StillExecuting)) << ChainText(errors.head);
  ASSERT_NE(handle, nullptr);
  Rowset rowset(handle);
  EXPECT_EQ(Execute(handle, errors), static_cast<DbResult>(DbErr_StillExecuting)) << ChainText(errors.head);
  EXPECT_EQ(Execute(handle, errors), 0u) << ChainText(errors.head);
  EXPECT_EQ(Execute(handle, errors), 0u) << ChainText(errors.head);
  EXPECT_EQ(Returns("SQLExecDirect"), (std::vector<std::string>{kBusy, kBusy, kDone}));

  Binding id = Bind(handle, 1);
  ASSERT_EQ(Fetch(handle), 0u);
  EXPECT_EQ(Read(handle, id.get(), 0).bytes, BytesOf(int32_t{7}));
  // Cancelling a finished statement ends its result, and does not run it again.
  EXPECT_EQ(DbCancelQuery(nullptr, handle, nullptr), 0u);
  EXPECT_EQ(Returns("SQLCancel", "Running=none"), std::vector<std::string>{kDone});
  EXPECT_EQ(Returns("SQLExecDirect").size(), 3u);
}

TEST_F(ScriptedQuery, CancelStopsARunningStatement) {
  ASSERT_NO_FATAL_FAILURE(LogOn(With(kSalesScript, {"Busy.SQLExecDirect.sales=50"})));
  DbRowsetHandle* handle = nullptr;
  Errors errors;
  ASSERT_EQ(Execute(handle, errors), static_cast<DbResult>(DbErr_StillExecuting)) << ChainText(errors.head);
  Rowset rowset(handle);
  EXPECT_EQ(DbCancelQuery(nullptr, handle, &errors.head), 0u) << ChainText(errors.head);
  EXPECT_EQ(Returns("SQLCancel", "Running=SQLExecDirect"), std::vector<std::string>{kDone});
  // The first poll after the cancel learns that the statement stopped.
  EXPECT_EQ(Returns("SQLExecDirect"), (std::vector<std::string>{kBusy, kFailed}));
  // Stopped is finished: the statement is not started again.
  EXPECT_EQ(Execute(handle, errors), 0u) << ChainText(errors.head);
  EXPECT_EQ(Returns("SQLExecDirect").size(), 2u);
}

TEST_F(ScriptedQuery, AFailedCancelAnswers20WithTheDriversChain) {
  ASSERT_NO_FATAL_FAILURE(
      LogOn(With(kSalesScript, {"Busy.SQLExecDirect.sales=3", "Fail.SQLCancel=HY000:77:Cannot stop now"})));
  DbRowsetHandle* handle = nullptr;
  Errors errors;
  ASSERT_EQ(Execute(handle, errors), static_cast<DbResult>(DbErr_StillExecuting)) << ChainText(errors.head);
  Rowset rowset(handle);
  EXPECT_EQ(DbCancelQuery(nullptr, handle, &errors.head), static_cast<DbResult>(DbErr_CancelFailed));
  ASSERT_NE(errors.head, nullptr);
  EXPECT_EQ(errors.head->code, static_cast<uint32_t>(DbErr_CancelFailed));
  EXPECT_NE(ChainText(errors.head).find("Cannot stop now"), std::string::npos) << ChainText(errors.head);
  // The statement runs on, and the host's polls see it finish.
  EXPECT_EQ(Execute(handle, errors), static_cast<DbResult>(DbErr_StillExecuting));
  EXPECT_EQ(Execute(handle, errors), static_cast<DbResult>(DbErr_StillExecuting));
  EXPECT_EQ(Execute(handle, errors), 0u) << ChainText(errors.head);
  EXPECT_EQ(Returns("SQLExecDirect"), (std::vector<std::string>{kBusy, kBusy, kBusy, kDone}));
}

// Closing a statement that still runs: the driver refuses to close its cursor with HY010, the
// rowset polls the statement to its end, closes it and frees it, also when the statement fails at
// its end.
TEST_F(ScriptedQuery, ClosingARunningStatementWaitsForItThenFreesIt) {
  struct Case {
    const char* name;
    std::vector<std::string> settings;
    std::string lastPoll;
  };
  const Case cases[] = {
      {"it succeeds", {"Busy.SQLExecDirect.sales=3"}, kDone},
      {"it fails", {"Busy.SQLExecDirect.sales=3", "Fail.SQLExecDirect.sales=40001:5:Deadlock"}, kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(LogOn(With(kSalesScript, c.settings)));
    DbRowsetHandle* handle = nullptr;
    Errors errors;
    ASSERT_EQ(Execute(handle, errors), static_cast<DbResult>(DbErr_StillExecuting)) << ChainText(errors.head);
    EXPECT_EQ(DbCloseRowset(handle, nullptr), 0u);
    EXPECT_EQ(Returns("SQLExecDirect"), (std::vector<std::string>{kBusy, kBusy, kBusy, c.lastPoll}));
    EXPECT_EQ(Returns("SQLFreeHandle", "HandleType=SQL_HANDLE_STMT"), std::vector<std::string>{kDone});
    logon_.reset();
    EXPECT_EQ(Returns("SQLDisconnect"), std::vector<std::string>{kDone});
    ForgetCalls();
  }
}

// Asynchronous mode goes off once the statement has run; a driver that refuses that may answer
// SQL_STILL_EXECUTING to fetching and reading too: neither a failure nor a missing value.
TEST_F(ScriptedQuery, FetchesAndReadsThatKeepRunningAreRepeated) {
  ASSERT_NO_FATAL_FAILURE(
      LogOn(With(kSalesScript, {"Busy.SQLFetch.sales=2", "Busy.SQLGetData.1=2", "Busy.SQLGetData.2=1",
                                "FailAt.SQLSetStmtAttr.SQL_ATTR_ASYNC_ENABLE=2:HYC00:0:Stays on"})));
  DbRowsetHandle* handle = nullptr;
  Errors errors;
  ASSERT_EQ(Execute(handle, errors), 0u) << ChainText(errors.head);
  Rowset rowset(handle);
  Binding id = Bind(handle, 1);
  Binding note = Bind(handle, 2);
  ASSERT_EQ(id->bound, 0u) << "beside a long column the integer is read at each record";
  for (const auto& [number, text] : {std::pair{7, u"first"}, std::pair{8, u"second"}}) {
    ASSERT_EQ(Fetch(handle), 0u);
    const ReadValue read = Read(handle, id.get(), 0);
    EXPECT_EQ(read.result, 0u);
    EXPECT_EQ(read.isNull, 0);
    EXPECT_EQ(read.bytes, BytesOf(int32_t{number}));
    const ReadValue longText = Read(handle, note.get(), 0);
    EXPECT_EQ(longText.result, 0u);
    EXPECT_EQ(longText.bytes, TextBytes(text));
  }
  EXPECT_EQ(Returns("SQLFetch"), (std::vector<std::string>{kBusy, kBusy, kDone, kBusy, kBusy, kDone}));
  EXPECT_EQ(Returns("SQLGetData", "Column=1"),
            (std::vector<std::string>{kBusy, kBusy, kDone, kBusy, kBusy, kDone}));
  const std::vector<std::string> noteReads = Returns("SQLGetData", "Column=2");
  ASSERT_FALSE(noteReads.empty());
  EXPECT_EQ(noteReads.front(), kBusy);
  EXPECT_EQ(std::count(noteReads.begin(), noteReads.end(), kFailed), 0);
}

// A fetch polled through SQL_STILL_EXECUTING leaves the driver manager waiting for the call to
// finish; the close still closes the cursor and frees the statement, whether the host stopped
// after a record or read to the end.
TEST_F(ScriptedQuery, ARowsetWhoseFetchesWerePolledClosesAndFreesItsStatement) {
  for (const std::size_t records : {std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE(records == 4 ? "read to the end" : "one record read");
    ASSERT_NO_FATAL_FAILURE(LogOn(With(kSalesScript, {"Busy.SQLFetch.sales=2"})));
    DbRowsetHandle* handle = nullptr;
    Errors errors;
    ASSERT_EQ(Execute(handle, errors), 0u) << ChainText(errors.head);
    for (std::size_t record = 0; record < records; ++record)
      EXPECT_EQ(Fetch(handle), record < 3 ? 0u : static_cast<DbResult>(DbErr_EndOfData));
    EXPECT_EQ(DbCloseRowset(handle, &errors.head), 0u) << ChainText(errors.head);
    EXPECT_EQ(Returns("SQLCloseCursor"), std::vector<std::string>{kDone});
    EXPECT_EQ(Returns("SQLFreeHandle", "HandleType=SQL_HANDLE_STMT"), std::vector<std::string>{kDone});
    logon_.reset();
    EXPECT_EQ(Returns("SQLDisconnect"), std::vector<std::string>{kDone});
    ForgetCalls();
  }
}

// A statement that cannot be freed stays allocated on the connection: the close tells the host
// rather than answer as if it were gone. unixODBC drops the driver's records of a failed free, so
// the chain can only say that the server's message is missing. A cursor that cannot be closed is no
// such failure, since freeing the statement ends it.
TEST_F(ScriptedQuery, AStatementThatCannotBeFreedFailsTheClose) {
  struct Case {
    const char* name;
    std::string failure;
    bool fails;
  };
  const Case cases[] = {
      {"the cursor", "Fail.SQLCloseCursor=HY000:3:Cursor stuck", false},
      {"the statement", "Fail.SQLFreeHandle.SQL_HANDLE_STMT=HY000:4:Statement stuck", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(LogOn(With(kSalesScript, {c.failure})));
    DbRowsetHandle* handle = nullptr;
    Errors errors;
    ASSERT_EQ(Execute(handle, errors), 0u) << ChainText(errors.head);
    ASSERT_EQ(Fetch(handle), 0u);
    const DbResult closed = DbCloseRowset(handle, &errors.head);
    EXPECT_EQ(closed != DbErr_NoError, c.fails) << closed;
    EXPECT_EQ(errors.head != nullptr, c.fails) << ChainText(errors.head);
    logon_.reset();
    ForgetCalls();
  }
}

// A driver that cannot tell how much of a long value is left still hands all of it over.
TEST_F(ScriptedQuery, LongValuesOfUnknownLengthArriveWhole) {
  ASSERT_NO_FATAL_FAILURE(LogOn({
      "Query.big=SELECT note, photo FROM big",
      "Columns.big=note:SQL_WLONGVARCHAR:2000000|photo:SQL_LONGVARBINARY:2000000",
      "Row.big.1=REPEAT(300000,a€😀)|REPEAT(250000,00FF7F)",
      "NoTotal.SQLGetData=yes",
  }));
  DbRowsetHandle* handle = nullptr;
  Errors errors;
  ASSERT_EQ(Execute(handle, errors, u"SELECT note, photo FROM big"), 0u) << ChainText(errors.head);
  Rowset rowset(handle);
  Binding note = Bind(handle, 1);
  Binding photo = Bind(handle, 2);
  ASSERT_EQ(Fetch(handle), 0u);

  std::u16string text;
  while (text.size() < 400000) text += u"a€😀";
  const ReadValue readText = Read(handle, note.get(), 0);
  EXPECT_EQ(readText.result, 0u);
  EXPECT_EQ(readText.type, static_cast<uint32_t>(DbValueType_Memo));
  EXPECT_EQ(readText.bytes, TextBytes(text));

  std::vector<std::byte> bytes;
  for (std::size_t i = 0; bytes.size() < 250000; ++i)
    bytes.push_back(std::byte{static_cast<unsigned char>("\x00\xFF\x7F"[i % 3])});
  const ReadValue readBinary = Read(handle, photo.get(), 0);
  EXPECT_EQ(readBinary.result, 0u);
  EXPECT_EQ(readBinary.type, static_cast<uint32_t>(DbValueType_Blob));
  EXPECT_EQ(readBinary.bytes, bytes);
  EXPECT_GT(Returns("SQLGetData", "Column=2").size(), 3u) << "read in several pieces";
}

// A warning that is no cut says nothing of how much a piece holds: a value whose driver cannot tell
// its length ends where the driver says it wrote, never at the end of the piece's room.
TEST_F(ScriptedQuery, AWarningOtherThanACutEndsALongValueOfUnknownLength) {
  struct Case {
    const char* name;
    const char* column;
    const char* value;
    std::vector<std::byte> expected;
  };
  std::u16string longText;
  while (longText.size() < 102000) longText += u"xyz";
  std::vector<std::byte> longBinary;
  while (longBinary.size() < 200000) longBinary.push_back(std::byte{0xA5});
  const Case cases[] = {
      {"short text", "SQL_WLONGVARCHAR", "abc", TextBytes(u"abc")},
      {"text of two pieces", "SQL_WLONGVARCHAR", "REPEAT(102000,xyz)", TextBytes(longText)},
      {"four bytes",
       "SQL_LONGVARBINARY",
       "0102A0FF",
       {std::byte{0x01}, std::byte{0x02}, std::byte{0xA0}, std::byte{0xFF}}},
      {"binary of four pieces", "SQL_LONGVARBINARY", "REPEAT(200000,A5)", longBinary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(LogOn({
        "Query.big=SELECT big FROM t",
        std::string("Columns.big=big:") + c.column + ":2000000",
        std::string("Row.big.1=") + c.value,
        "NoTotal.SQLGetData=yes",
        "Info.SQLGetData=01S02:0:Option value changed",
    }));
    DbRowsetHandle* handle = nullptr;
    Errors errors;
    ASSERT_EQ(Execute(handle, errors, u"SELECT big FROM t"), 0u) << ChainText(errors.head);
    Rowset rowset(handle);
    Binding big = Bind(handle, 1);
    ASSERT_EQ(Fetch(handle), 0u);
    const ReadValue read = Read(handle, big.get(), 0);
    EXPECT_EQ(read.result, 0u);
    EXPECT_EQ(read.bytes.size(), c.expected.size());
    EXPECT_EQ(read.bytes, c.expected);
    rowset.reset();
    logon_.reset();
  }
}

// A driver that loses the length of a value's last piece too: a text ends at its terminator, which
// the driver writes after every piece of text; a binary value has none, and is refused rather than
// guessed at.
TEST_F(ScriptedQuery, ALastPieceOfUnknownLengthEndsATextAtItsTerminatorAndFailsABinaryValue) {
  struct Case {
    const char* name;
    bool text;
    std::vector<std::string> warning;
  };
  const std::string warning = "Info.SQLGetData=01S02:0:Option value changed";
  const Case cases[] = {
      {"text", true, {}},
      {"text with a warning", true, {warning}},
      {"binary", false, {}},
      {"binary with a warning", false, {warning}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool text = c.text;
    ASSERT_NO_FATAL_FAILURE(LogOn(With(
        {
            "Query.big=SELECT big FROM t",
            text ? "Columns.big=big:SQL_WLONGVARCHAR:2000000" : "Columns.big=big:SQL_LONGVARBINARY:2000000",
            text ? "Row.big.1=REPEAT(70000,pq)" : "Row.big.1=REPEAT(70000,5A)",
            "NoTotal.SQLGetData=always",
        },
        c.warning)));
    DbRowsetHandle* handle = nullptr;
    Errors errors;
    ASSERT_EQ(Execute(handle, errors, u"SELECT big FROM t"), 0u) << ChainText(errors.head);
    Rowset rowset(handle);
    Binding big = Bind(handle, 1);
    ASSERT_EQ(Fetch(handle), 0u);
    void* value = nullptr;
    uint16_t isNull = 7;
    uint32_t type = 0;
    uint32_t kind = 0;
    const DbResult result =
        DbReadFieldValue(handle, big.get(), 0, 0, &value, 0, &isNull, &type, &kind, &errors.head);
    if (text) {
      std::u16string expected;
      while (expected.size() < 70000) expected += u"pq";
      ASSERT_EQ(result, 0u) << ChainText(errors.head);
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value)), expected);
      DbFreeFieldValue(value);
    } else {
      EXPECT_EQ(result, static_cast<DbResult>(DbErr_Unexpected));
      EXPECT_EQ(value, nullptr);
      EXPECT_NE(ChainText(errors.head).find("length"), std::string::npos) << ChainText(errors.head);
    }
    rowset.reset();
    logon_.reset();
  }
}

// A host reads a field twice, for a formula and then for its display: a long value read again in
// the same record is the same value, never a NULL that is not there, also after another column was
// read in between; the next record reads its own values.
TEST_F(ScriptedQuery, ALongValueReadTwiceInARecordIsTheSameValue) {
  ASSERT_NO_FATAL_FAILURE(LogOn({
      "Query.big=SELECT note, photo FROM big",
      "Columns.big=note:SQL_WLONGVARCHAR:2000000|photo:SQL_LONGVARBINARY:2000000",
      "Row.big.1=REPEAT(102000,ab)|REPEAT(65536,C3)",
      "Row.big.2=NULL|",
      "Row.big.3=x|0A",
  }));
  DbRowsetHandle* handle = nullptr;
  Errors errors;
  ASSERT_EQ(Execute(handle, errors, u"SELECT note, photo FROM big"), 0u) << ChainText(errors.head);
  Rowset rowset(handle);
  Binding note = Bind(handle, 1);
  Binding photo = Bind(handle, 2);

  std::u16string text;
  while (text.size() < 102000) text += u"ab";
  struct Record {
    const char* name;
    std::vector<std::byte> note;
    bool noteNull;
    std::vector<std::byte> photo;
  };
  const Record records[] = {
      {"long values", TextBytes(text), false, std::vector<std::byte>(65536, std::byte{0xC3})},
      {"a NULL text and an empty binary value", {}, true, {}},
      {"short values", TextBytes(u"x"), false, {std::byte{0x0A}}},
  };
  for (const Record& record : records) {
    SCOPED_TRACE(record.name);
    ASSERT_EQ(Fetch(handle), 0u);
    const std::pair<const char*, const DbFieldBinding*> reads[] = {
        {"note", note.get()},         {"note again", note.get()},       {"photo", photo.get()},
        {"photo again", photo.get()}, {"note after photo", note.get()},
    };
    for (const auto& [name, binding] : reads) {
      SCOPED_TRACE(name);
      const bool isNote = binding == note.get();
      const ReadValue read = Read(handle, binding, 0);
      EXPECT_EQ(read.result, 0u);
      EXPECT_EQ(read.pointerNull, isNote ? record.noteNull : record.photo.empty());
      EXPECT_EQ(read.bytes, isNote ? record.note : record.photo);
    }
  }
}

// A later piece of a long value that fails fails the value, with the driver's chain: what was read
// so far is never passed off as the whole.
TEST_F(ScriptedQuery, ALongValueWhosePieceFailsIsAnError) {
  struct Case {
    const char* name;
    const char* column;
    const char* value;
  };
  const Case cases[] = {
      {"text", "SQL_WLONGVARCHAR", "REPEAT(200000,x)"},
      {"binary", "SQL_LONGVARBINARY", "REPEAT(200000,A5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the test's call log.
    const std::size_t readsBefore = Returns("SQLGetData", "Column=1").size();
    ASSERT_NO_FATAL_FAILURE(LogOn({
        "Query.big=SELECT big FROM t",
        std::string("Columns.big=big:") + c.column + ":2000000",
        std::string("Row.big.1=") + c.value,
        "FailAt.SQLGetData.1=2:08S01:104:Link lost",
    }));
    DbRowsetHandle* handle = nullptr;
    Errors errors;
    ASSERT_EQ(Execute(handle, errors, u"SELECT big FROM t"), 0u) << ChainText(errors.head);
    Rowset rowset(handle);
    Binding big = Bind(handle, 1);
    ASSERT_EQ(Fetch(handle), 0u);
    void* value = nullptr;
    uint16_t isNull = 7;
    uint32_t type = 0;
    uint32_t kind = 0;
    EXPECT_EQ(DbReadFieldValue(handle, big.get(), 0, 0, &value, 0, &isNull, &type, &kind, &errors.head),
              static_cast<DbResult>(DbErr_DatabaseFailure));
    EXPECT_EQ(value, nullptr);
    EXPECT_NE(ChainText(errors.head).find("Link lost"), std::string::npos) << ChainText(errors.head);
    const std::vector<std::string> reads = Returns("SQLGetData", "Column=1");
    EXPECT_EQ(std::vector<std::string>(reads.begin() + static_cast<std::ptrdiff_t>(readsBefore), reads.end()),
              (std::vector<std::string>{kCut, kFailed}));
    rowset.reset();
    logon_.reset();
  }
}

// A fetch that fails at the third row answers 1 with the driver's chain; the rowset closes and the
// logon ends as usual after it.
TEST_F(ScriptedQuery, AFailingFetchAnswers1AndLeavesTheLogonWhole) {
  ASSERT_NO_FATAL_FAILURE(LogOn(With(kSalesScript, {"FailAt.SQLFetch.sales=3:HY000:9:Row 3 is lost"})));
  DbRowsetHandle* handle = nullptr;
  Errors errors;
  ASSERT_EQ(Execute(handle, errors), 0u) << ChainText(errors.head);
  const DbReadOptions options{0, 1, 0};
  EXPECT_EQ(DbReadRecord(handle, DbReadDirection_Next, nullptr, &options, &errors.head), 0u);
  EXPECT_EQ(DbReadRecord(handle, DbReadDirection_Next, nullptr, &options, &errors.head), 0u);
  EXPECT_EQ(DbReadRecord(handle, DbReadDirection_Next, nullptr, &options, &errors.head),
            static_cast<DbResult>(DbErr_DatabaseFailure));
  EXPECT_NE(ChainText(errors.head).find("Row 3 is lost"), std::string::npos) << ChainText(errors.head);
  EXPECT_EQ(DbCloseRowset(handle, nullptr), 0u);
  EXPECT_EQ(DbLogoffServer(logon_->server, nullptr), 0u);
  logon_->server = nullptr;
  EXPECT_EQ(Returns("SQLFetch"), (std::vector<std::string>{kDone, kDone, kFailed}));
  EXPECT_EQ(Returns("SQLFreeHandle", "HandleType=SQL_HANDLE_STMT"), std::vector<std::string>{kDone});
  EXPECT_EQ(Returns("SQLDisconnect"), std::vector<std::string>{kDone});
}

// A time of day is read as its text, which keeps what a time structure cannot (a sign, hours
// beyond a day, MariaDB's fractions); the host is given no date, Julian day 0.
TEST_F(ScriptedQuery, ATimeOfDayCarriesNoDate) {
  ASSERT_NO_FATAL_FAILURE(LogOn({
      "Query.times=SELECT at FROM times",
      "Columns.times=at:SQL_TYPE_TIME:8",
      "Row.times.1=13:45:06.25",
  }));
  DbRowsetHandle* handle = nullptr;
  Errors errors;
  ASSERT_EQ(Execute(handle, errors, u"SELECT at FROM times"), 0u) << ChainText(errors.head);
  Rowset rowset(handle);
  Binding at = Bind(handle, 1);
  ASSERT_EQ(Fetch(handle), 0u);
  const ReadValue read = Read(handle, at.get(), 0);
  EXPECT_EQ(read.result, 0u);
  EXPECT_EQ(read.type, static_cast<uint32_t>(DbValueType_Time));
  EXPECT_EQ(read.bytes, BytesOf(DbDateTime{0, 13 * 3600 + 45 * 60 + 6, 250000000}));
  EXPECT_NE(log_.Text().find("SQLBindCol\tStatement=1\tColumn=1\tCType=SQL_C_WCHAR"), std::string::npos)
      << log_.Text();
}

}  // namespace
}  // namespace ovdb::query_testing
