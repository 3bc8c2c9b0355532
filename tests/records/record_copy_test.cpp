#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "tests/records/record_builders.h"
#include "tests/support/allocation_failure.h"

namespace records_test {
namespace {

using ovdb::DuplicateString;
using ovdb::HostRecordPtr;
using ovdb::NewHostRecord;

// A field that a copy takes only from a source of at least `size` bytes.
template <typename Record>
struct SizeStep {
  const char* field;
  uint32_t size;
  bool (*copied)(const Record& copy);
};

// Copies the source with its size set just below and at every step, and checks that exactly the
// fields whose step the size reaches were taken. alwaysCopied checks the fields without a step.
template <typename Record, typename Copy>
void ExpectSizeSteps(Record& source, std::span<const SizeStep<Record>> steps, Copy copy,
                     void (*alwaysCopied)(const Record& copy, const Record& source)) {
  const uint32_t fullSize = source.size;
  std::vector<uint32_t> sizes;
  for (const SizeStep<Record>& step : steps) sizes.insert(sizes.end(), {step.size - 1, step.size});
  for (const uint32_t size : sizes) {
    source.size = size;
    Record destination;
    copy(destination, &source);
    EXPECT_EQ(destination.size, sizeof(Record)) << "a copy always has the full size";
    alwaysCopied(destination, source);
    for (const SizeStep<Record>& step : steps) {
      EXPECT_EQ(step.copied(destination), size >= step.size)
          << step.field << " from a source of " << size << " bytes";
    }
    ovdb::DestroyHostRecord(destination);
  }
  source.size = fullSize;
}

void ExpectOwnCopy(const DbChar* copy, const DbChar* source) {
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, source) << "a text is duplicated, not shared";
  EXPECT_EQ(View(copy), View(source));
}

constexpr SizeStep<DbTableInfo> TableSteps[] = {
    {"extraText1", 80, [](const DbTableInfo& t) { return View(t.extraText1) == u"first"; }},
    {"extraFlag1", 82, [](const DbTableInfo& t) { return t.extraFlag1 == 1; }},
    {"extraText2", 96, [](const DbTableInfo& t) { return View(t.extraText2) == u"second"; }},
    {"extraBytes", 110,
     [](const DbTableInfo& t) {
       return t.nExtraBytes == 3 && t.extraBytes && t.extraBytes[0] == 7 && t.extraBytes[2] == 9;
     }},
    {"qualifiers2", 120,
     [](const DbTableInfo& t) { return t.qualifiers2 && View(t.qualifiers2[1]) == u"DBO"; }},
    {"extraFlag2", 122, [](const DbTableInfo& t) { return t.extraFlag2 == 1; }},
    {"extraFlag3", 124, [](const DbTableInfo& t) { return t.extraFlag3 == 1; }},
    {"properties", 136, [](const DbTableInfo& t) { return t.properties->count == 1; }},
};

TEST(RecordCopy, TableTakesTheFieldsThatItsSourceSizeCovers) {
  auto source = FullTable();
  ExpectSizeSteps<DbTableInfo>(*source, TableSteps, ovdb::CopyDbTableInfo,
                               [](const DbTableInfo& copy, const DbTableInfo& from) {
                                 ExpectOwnCopy(copy.name, from.name);
                                 ExpectOwnCopy(copy.fullyQualifiedName, from.fullyQualifiedName);
                                 ExpectOwnCopy(copy.alias, from.alias);
                                 ASSERT_EQ(copy.nQualifiers, 2u);
                                 ExpectOwnCopy(copy.qualifiers[1], from.qualifiers[1]);
                                 EXPECT_EQ(copy.type, static_cast<uint32_t>(DbTableType_View));
                                 EXPECT_EQ(copy.isTable, 1);
                                 EXPECT_EQ(copy.ownsExtraBytes, 1) << "a copy owns its byte block";
                                 ASSERT_NE(copy.properties, nullptr) << "every table has a collection";
                               });
}

TEST(RecordCopy, TableWithoutPropertiesGetsAnEmptyCollection) {
  auto source = FullTable();
  ovdb::HostRecordDeleter<DbPropertyCollection>()(source->properties);
  source->properties = nullptr;
  DbTableInfo copy;
  ovdb::CopyDbTableInfo(copy, source.get());
  ASSERT_NE(copy.properties, nullptr);
  EXPECT_EQ(copy.properties->count, 0u);
  ovdb::DestroyDbTableInfo(copy);

  ovdb::CopyDbTableInfo(copy, nullptr);
  EXPECT_EQ(copy.type, static_cast<uint32_t>(DbTableType_Table));
  ASSERT_NE(copy.properties, nullptr);
  ovdb::DestroyDbTableInfo(copy);
}

TEST(RecordCopy, TableByteBlockNeedsBothBytesAndLength) {
  auto source = FullTable();
  const auto expectNoBlock = [&](const char* situation) {
    DbTableInfo copy;
    ovdb::CopyDbTableInfo(copy, source.get());
    EXPECT_EQ(copy.extraBytes, nullptr) << situation;
    EXPECT_EQ(copy.nExtraBytes, 0u) << situation << ": a length beside no bytes would be read past them";
    ovdb::DestroyDbTableInfo(copy);
  };
  source->nExtraBytes = 0;
  expectNoBlock("bytes without a length");
  source->nExtraBytes = 3;
  uint8_t* const bytes = std::exchange(source->extraBytes, nullptr);
  expectNoBlock("a length without bytes");
  source->extraBytes = bytes;
}

constexpr SizeStep<DbParameterInfo> ParameterSteps[] = {
    {"paramFlag3", 66, [](const DbParameterInfo& p) { return p.paramFlag3 == 3; }},
    {"paramFlag4", 68, [](const DbParameterInfo& p) { return p.paramFlag4 == 4; }},
    {"paramFlag5", 70, [](const DbParameterInfo& p) { return p.paramFlag5 == 5; }},
    {"paramFlag6", 72, [](const DbParameterInfo& p) { return p.paramFlag6 == 6; }},
    {"paramFlag7", 74, [](const DbParameterInfo& p) { return p.paramFlag7 == 7; }},
    {"paramFlag8", 76, [](const DbParameterInfo& p) { return p.paramFlag8 == 8; }},
};

TEST(RecordCopy, ParameterTakesTheFlagsThatItsSourceSizeCovers) {
  auto source = NewHostRecord<DbParameterInfo>();
  source->name = DuplicateString(u"@from");
  source->direction = DbParameterDirection_Input;
  source->dataType = DbValueType_String;
  source->isNullable = 1;
  source->paramFlag2 = 2;
  source->defaultValue = TextValue(u"2026-01-01").release();
  source->paramFlag3 = 3;
  source->paramFlag4 = 4;
  source->paramFlag5 = 5;
  source->paramFlag6 = 6;
  source->paramFlag7 = 7;
  source->paramFlag8 = 8;
  ExpectSizeSteps<DbParameterInfo>(*source, ParameterSteps, ovdb::CopyDbParameterInfo,
                                   [](const DbParameterInfo& copy, const DbParameterInfo& from) {
                                     ExpectOwnCopy(copy.name, from.name);
                                     EXPECT_EQ(copy.direction, from.direction);
                                     EXPECT_EQ(copy.isNullable, 1);
                                     EXPECT_EQ(copy.paramFlag2, 2);
                                     ASSERT_NE(copy.defaultValue, nullptr);
                                     EXPECT_NE(copy.defaultValue, from.defaultValue);
                                     EXPECT_EQ(ovdb::TypedValueAsText(copy.defaultValue), u"2026-01-01");
                                   });
}

bool HasSubOptions(const DbQueryOptions& options) {
  return options.subOptions != nullptr;
}

constexpr SizeStep<DbQueryOptions> QueryOptionSteps[] = {
    {"optionFlag3", 16, [](const DbQueryOptions& o) { return o.optionFlag3 == 3; }},
    {"subOptions", 24, HasSubOptions},
    {"optionFlag4", 26, [](const DbQueryOptions& o) { return o.optionFlag4 == 4; }},
    {"keepBigIntAsDouble", 28, [](const DbQueryOptions& o) { return o.keepBigIntAsDouble == 1; }},
    {"optionFlag5", 30, [](const DbQueryOptions& o) { return o.optionFlag5 == 5; }},
};

TEST(RecordCopy, QueryOptionsTakeTheFieldsThatTheirSourceSizeCovers) {
  auto source = NewHostRecord<DbQueryOptions>();
  source->maxRows = 100;
  source->asynchronous = 1;
  source->optionFlag1 = 1;
  source->optionFlag2 = 2;
  source->optionFlag3 = 3;
  source->subOptions = NewHostRecord<DbQuerySubOptions>().release();
  source->subOptions->groups[1].flag = 1;
  source->subOptions->groups[1].text2 = DuplicateString(u"hint");
  source->optionFlag4 = 4;
  source->keepBigIntAsDouble = 1;
  source->optionFlag5 = 5;
  ExpectSizeSteps<DbQueryOptions>(*source, QueryOptionSteps, ovdb::CopyDbQueryOptions,
                                  [](const DbQueryOptions& copy, const DbQueryOptions&) {
                                    EXPECT_EQ(copy.maxRows, 100u);
                                    EXPECT_EQ(copy.asynchronous, 1);
                                    EXPECT_EQ(copy.optionFlag2, 2);
                                    if (!copy.subOptions) return;
                                    EXPECT_EQ(copy.subOptions->groups[1].flag, 1);
                                    EXPECT_EQ(View(copy.subOptions->groups[1].text2), u"hint");
                                  });

  // A host that knows of sub-options but gives none still hands the query builder an empty set.
  ovdb::HostRecordDeleter<DbQuerySubOptions>()(source->subOptions);
  source->subOptions = nullptr;
  source->size = 24;
  DbQueryOptions copy;
  ovdb::CopyDbQueryOptions(copy, source.get());
  ASSERT_NE(copy.subOptions, nullptr);
  for (const DbQuerySubOption& group : copy.subOptions->groups) {
    EXPECT_EQ(group.flag, 0);
    EXPECT_EQ(group.text1, nullptr);
    EXPECT_EQ(group.text2, nullptr);
  }
  ovdb::DestroyDbQueryOptions(copy);
}

constexpr SizeStep<DbTableInfoOptions> TableInfoOptionSteps[] = {
    {"lookupFlag", 10, [](const DbTableInfoOptions& o) { return o.lookupFlag == 1; }},
};

TEST(RecordCopy, TableInfoOptionsTakeTheLookupFlagFromTenBytes) {
  DbTableInfoOptions source{sizeof(DbTableInfoOptions), 6, 1, {}};
  ExpectSizeSteps<DbTableInfoOptions>(
      source, TableInfoOptionSteps, ovdb::CopyDbTableInfoOptions,
      [](const DbTableInfoOptions& copy, const DbTableInfoOptions&) { EXPECT_EQ(copy.infoFlags, 6u); });
}

constexpr SizeStep<DbInitInfo> InitInfoSteps[] = {
    {"reserved4", 52, [](const DbInitInfo& i) { return i.reserved4 == 4; }},
    {"reserved5", 52, [](const DbInitInfo& i) { return i.reserved5 == 5; }},
};

TEST(RecordCopy, InitInfoTakesTheLastTwoFieldsFromFiftyTwoBytes) {
  auto source = NewHostRecord<DbInitInfo>();
  source->hostMode = 2;
  source->queryBuilderSearchPath = DuplicateString(u"%APPDIR%;lib");
  source->reserved4 = 4;
  source->reserved5 = 5;
  ExpectSizeSteps<DbInitInfo>(*source, InitInfoSteps, ovdb::CopyDbInitInfo,
                              [](const DbInitInfo& copy, const DbInitInfo& from) {
                                EXPECT_EQ(copy.hostMode, 2u);
                                ExpectOwnCopy(copy.queryBuilderSearchPath, from.queryBuilderSearchPath);
                              });
}

}  // namespace
}  // namespace records_test
