// What the driver finds in the host's VARIANT, and what it answers for objects that cannot be
// attached or whose methods fail, with every reference it took given back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovdb/ovdb.h"
#include "tests/attach/host_result_set.h"
#include "tests/databases/odbc_session.h"
#include "tests/logon/host_logon.h"

namespace ovdb::attach_testing {
namespace {

using logon_testing::ToUtf8;
using platform::Variant;
using platform::VariantType_ByReference;
using platform::VariantType_Dispatch;
using platform::VariantType_Unknown;
using platform::VariantType_Variant;

// The pointer goes into the value's first word whatever the type says, so a test can pair a type
// with a pointer that does not belong to it. The rest of the VARIANT is zero.
Variant Holding(uint16_t type, void* value) {
  Variant variant{};
  variant.type = type;
  variant.value.record[0] = value;
  return variant;
}

// The bitwise or widens both operands to int, hence the cast back to the 16 bits of the type
// field.
uint16_t ByReference(uint16_t type) {
  return static_cast<uint16_t>(type | VariantType_ByReference);
}

// The answers of both exports for one VARIANT; the reserved pointers and the handle come back null.
struct Answers {
  // 77 is neither of the answers the tests expect here, 0 and 4, so an export that leaves the slot
  // alone is noticed.
  uint32_t attachable = 77;
  DbResult attached = 77;
  bool chain = true;
};

// Meant for a VARIANT that the driver refuses: it expects a null rowset and would neither accept
// nor release one that was attached.
Answers AnswersFor(const Variant& variant) {
  Answers answers;
  EXPECT_EQ(DbCanAttachToRowset(&variant, nullptr, &answers.attachable, nullptr), 0u);
  int sentinel = 0;
  // The sentinel's address only makes the slots non-null beforehand, so that finding null
  // afterwards proves the driver wrote to them. The tests never read through it.
  DbRowsetHandle* rowset = reinterpret_cast<DbRowsetHandle*>(&sentinel);
  void* reserved[3] = {&sentinel, &sentinel, &sentinel};
  DbErrorInfo* errors = nullptr;
  answers.attached =
      DbAttachToRowset(&variant, u"en", &rowset, &reserved[0], &reserved[1], &reserved[2], &errors);
  answers.chain = errors != nullptr;
  EXPECT_EQ(rowset, nullptr);
  for (void* pointer : reserved) EXPECT_EQ(pointer, nullptr);
  // Whether a chain came back is noted before this call, because the pointer means nothing once
  // the chain is freed.
  DbFreeErrorInfo(errors);
  return answers;
}

class HostObjectTest : public ::testing::Test {
 protected:
  // Made anew for each test. The host objects are locals of the test bodies, so they check their
  // reference counts before this member is destroyed.
  logon_testing::StartedDriver driver_;
};

TEST_F(HostObjectTest, FindsTheObjectInEveryFormOfVariantAndNothingElse) {
  HostResultSet host(SQL_NULL_HSTMT, SQL_NULL_HDBC);
  HostResultSet other(SQL_NULL_HSTMT, SQL_NULL_HDBC);
  // This object still answers for IUnknown but refuses the result-set interface, which makes it a
  // proper object of the wrong kind.
  other.isResultSet = false;
  ComInterface* object = host.Interface();
  ComInterface* nothing = nullptr;
  const Variant dispatch = Holding(VariantType_Dispatch, object);
  // By reference the VARIANT holds the address of the local pointer, not the object, so that local
  // must outlive the cases.
  const Variant dispatchReference = Holding(ByReference(VariantType_Dispatch), &object);
  Variant cycle = Holding(VariantType_Variant, nullptr);
  // The table below stores a copy, but the copy points to this variable, which points to itself.
  // Following it therefore never reaches an object, and only a limit on the depth ends the search.
  cycle.value.variant = &cycle;
  // Nine references before the object: more than a host ever wraps it in.
  std::vector<Variant> chain(10, Holding(ByReference(VariantType_Variant), nullptr));
  // Element 9 is the object's own VARIANT, so a search from chain[0] follows nine references and
  // one from chain[1] eight. The links are addresses of elements, so the vector must not grow
  // after this.
  chain.back() = dispatch;
  for (std::size_t index = 0; index + 1 < chain.size(); ++index)
    chain[index].value.variant = &chain[index + 1];

  struct Case {
    const char* name;
    Variant variant;
    bool attachable;
  };
  // The accepted depth ends between eight and nine references. The text, empty and array cases
  // carry a good object pointer under a type that does not promise one, so the driver has to go by
  // the type.
  const std::vector<Case> cases = {
      {"dispatch", dispatch, true},
      {"unknown", Holding(VariantType_Unknown, object), true},
      {"dispatch by reference", dispatchReference, true},
      {"unknown by reference", Holding(ByReference(VariantType_Unknown), &object), true},
      {"variant reference", Holding(VariantType_Variant, const_cast<Variant*>(&dispatch)), true},
      {"variant by reference to a reference",
       Holding(ByReference(VariantType_Variant), const_cast<Variant*>(&dispatchReference)), true},
      {"eight references deep", chain[1], true},
      {"nine references deep", chain[0], false},
      {"a reference to itself", cycle, false},
      {"a text", Holding(platform::VariantType_String, object), false},
      {"empty", Holding(platform::VariantType_Empty, object), false},
      {"an array of objects", Holding(0x2000 | VariantType_Dispatch, object), false},
      {"a null object", Holding(VariantType_Dispatch, nullptr), false},
      {"a null reference", Holding(ByReference(VariantType_Dispatch), nullptr), false},
      {"a reference to null", Holding(ByReference(VariantType_Dispatch), &nothing), false},
      {"a null variant reference", Holding(VariantType_Variant, nullptr), false},
      {"no result set", Holding(VariantType_Dispatch, other.Interface()), false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    uint32_t answer = 77;
    // The call itself succeeds for refused VARIANTs too; the refusal is told only through the
    // answer.
    EXPECT_EQ(DbCanAttachToRowset(&test.variant, nullptr, &answer, nullptr), 0u);
    EXPECT_EQ(answer, test.attachable ? 4u : 0u);
    // The host has null handles here, so the accepted forms stop at the question, and only refused
    // ones go on to a real attach.
    if (test.attachable) continue;
    const Answers answers = AnswersFor(test.variant);
    EXPECT_EQ(answers.attached, static_cast<DbResult>(DbErr_AttachFailed));
    // When no object is found, the result code is all the caller gets. A chain comes only when a
    // method of a found object fails, as the test of failing methods shows.
    EXPECT_FALSE(answers.chain);
  }
}

// Each call leaves out one required argument. The reserved pointers are null in both attach calls
// as well, but they are not the reason for the refusal: the next test passes them as null and gets
// further.
TEST_F(HostObjectTest, RefusesMissingArguments) {
  HostResultSet host(SQL_NULL_HSTMT, SQL_NULL_HDBC);
  const Variant variant = Holding(VariantType_Dispatch, host.Interface());
  uint32_t answer = 0;
  DbRowsetHandle* rowset = nullptr;
  EXPECT_EQ(DbCanAttachToRowset(nullptr, nullptr, &answer, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(DbCanAttachToRowset(&variant, nullptr, nullptr, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(DbAttachToRowset(nullptr, u"en", &rowset, nullptr, nullptr, nullptr, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(DbAttachToRowset(&variant, u"en", nullptr, nullptr, nullptr, nullptr, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
}

TEST_F(HostObjectTest, AFailingMethodOrAnUnknownDriverAttachesNothingAndReleasesEveryReference) {
  // A connection handle of the host's that no driver stands behind yet: its driver's name cannot be read.
  testing::OdbcSession unconnected;
  // The expected text counts from 0x80040200: 0x80040205 - 0x80040200 = 5, hence "IDispatch error
  // #5".
  constexpr HResult kDispatchError5 = static_cast<HResult>(0x80040205U);
  struct Case {
    const char* name;
    void (*script)(HostResultSet&);
    DbResult answer;
    // The chain's one text; none for null.
    const char16_t* text;
  };
  // The cases keep bare pointers into these two strings, so the strings must outlive the table and
  // stay unchanged. The leading colon is part of the text the driver is expected to give.
  static const std::u16string failText = u":" + platform::ComErrorText(platform::HResult_Fail);
  static const std::u16string pointerText = u":" + platform::ComErrorText(platform::HResult_InvalidPointer);
  // A later query refused with NoInterface is expected to read like a missing connection object,
  // with the invalid-pointer text, while the other scripted failures keep the text of their own
  // code. The last case scripts nothing, so every method succeeds and only the driver's name is
  // left to fail.
  const std::vector<Case> cases = {
      {"statement handle fails", [](HostResultSet& host) { host.statementAnswer = platform::HResult_Fail; },
       DbErr_AttachFailed, failText.c_str()},
      {"connection fails", [](HostResultSet& host) { host.connectionAnswer = kDispatchError5; },
       DbErr_AttachFailed, u":IDispatch error #5"},
      {"no connection object", [](HostResultSet& host) { host.connectionMissing = true; }, DbErr_AttachFailed,
       pointerText.c_str()},
      {"connection handle fails",
       [](HostResultSet& host) { host.connectionHandleAnswer = platform::HResult_Fail; }, DbErr_AttachFailed,
       failText.c_str()},
      {"result set refused at the second query",
       [](HostResultSet& host) { host.laterQueryAnswer = platform::HResult_NoInterface; }, DbErr_AttachFailed,
       pointerText.c_str()},
      {"result set query fails", [](HostResultSet& host) { host.laterQueryAnswer = platform::HResult_Fail; },
       DbErr_AttachFailed, failText.c_str()},
      {"driver cannot be identified", [](HostResultSet&) {}, DbErr_ComponentUnavailable, nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A fresh host for each case starts its query count at zero. It is destroyed before the trace
    // above, so a reference left over is reported with the case's name.
    HostResultSet host(SQL_NULL_HSTMT, unconnected.Connection());
    test.script(host);
    const Variant variant = Holding(VariantType_Dispatch, host.Interface());
    DbRowsetHandle* rowset = nullptr;
    DbErrorInfo* errors = nullptr;
    EXPECT_EQ(DbAttachToRowset(&variant, u"en", &rowset, nullptr, nullptr, nullptr, &errors), test.answer);
    EXPECT_EQ(rowset, nullptr);
    if (test.text) {
      // Stops the test here on null, since the next lines read through the pointer.
      ASSERT_NE(errors, nullptr);
      // The entry carries the driver's own code; the COM failure shows only in the text.
      EXPECT_EQ(errors->code, static_cast<uint32_t>(DbErr_AttachFailed));
      EXPECT_EQ(ToUtf8(errors->text), ToUtf8(test.text));
      EXPECT_EQ(errors->next, nullptr);
    } else {
      EXPECT_EQ(errors, nullptr);
    }
    DbFreeErrorInfo(errors);
  }
}

// Calls the platform function directly, so no driver is started. With its sign extended,
// 0xA5CA9940 would become 0xFFFFFFFFA5CA9940; 0x7FFF0010 reads the same either way. 0x61E000000080
// needs the whole pointer, as its low 32 bits are only 0x80.
TEST(ComHandleProperty, TakesTheHostsWordWithoutSignAndAWholePointer) {
  struct Case {
    uintptr_t handle;
    HandleWord word;
  };
  // A handle above 2 GB, as Wine's driver manager hands them out, must not become negative.
  for (const Case& test : {Case{0xA5CA9940U, HandleWord::Host32}, Case{0x7FFF0010U, HandleWord::Host32},
                           Case{0x61E000000080U, HandleWord::Pointer}}) {
    SCOPED_TRACE(test.handle);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle value as a host's driver manager hands it out
    const auto statement = reinterpret_cast<SQLHSTMT>(test.handle);
    HostResultSet host(statement, SQL_NULL_HDBC);
    host.handleWord = test.word;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a filler the property must overwrite whole
    void* handle = reinterpret_cast<void*>(uintptr_t{0xDDDDDDDDDDDDDDDDU});
    // In the 32-bit cases the host writes four bytes only. Unless the property clears the rest,
    // the filler stays in the upper half and the first handle reads 0xDDDDDDDDA5CA9940.
    EXPECT_EQ(platform::GetComHandleProperty(*host.Interface(), kStatementHandlePosition, &handle),
              platform::HResult_Ok);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(handle), test.handle);
  }
}

}  // namespace
}  // namespace ovdb::attach_testing
