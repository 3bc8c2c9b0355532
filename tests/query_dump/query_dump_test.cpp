// The trace's picture of a query definition, compared line by line, and kept out of the log by
// the trace cap; the same picture of the copy that the exports trace, which reads the host's records
// only as far as their sizes reach.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "dbdll/src/query_definition_copy.h"
#include "platform/library.h"
#include "platform/testing/registry_fixture.h"
#include "src/join_tree_dump.h"
#include "src/query_definition_dump.h"
#include "src/search_path.h"
#include "src/tracing.h"
#include "tests/query_dump/query_arena.h"
#include "tests/records/short_records.h"
#include "tests/runtime/scoped_variable.h"
#include "tqlib/tqlib.h"

namespace query_dump_test {
namespace {

using Lines = std::vector<std::u16string>;

// Lowercase digits without prefix or leading zeros. Two digits per byte are enough for any
// address, and to_chars writes no terminator, so the returned end marks the length.
std::u16string Hex(const void* address) {
  char digits[2 * sizeof(uintptr_t)];
  const auto end =
      std::to_chars(std::begin(digits), std::end(digits), reinterpret_cast<uintptr_t>(address), 16).ptr;
  return TQLib201::FromUtf8(std::string(std::begin(digits), end));
}

// Ends each line with a newline, so the boundaries between lines count in a comparison and a
// mismatch is shown as a difference of lines.
std::string Joined(const Lines& lines) {
  std::string joined;
  for (const std::u16string& line : lines) joined += TQLib201::ToUtf8(line) + "\n";
  return joined;
}

// The items come first and the join tree after them, as in the expected lists. A null root adds no
// lines, which MissingPieces relies on.
Lines WholeDump(const DbQueryDefinition& query) {
  Lines lines = ovdb::DescribeQueryItems(query);
  const Lines tree = ovdb::DescribeJoinTree(query.joinTreeRoot);
  lines.insert(lines.end(), tree.begin(), tree.end());
  return lines;
}

// Every family filled, both condition trees and the parameter values present (the dump leaves
// them out), and a join tree whose link trees reach three levels down.
Lines FullQuery(QueryArena& arena) {
  DbTableInfo* orders = arena.Table(u"Orders", u"SALES.dbo.Orders");
  orders->nQualifiers = 2;
  orders->qualifiers = arena.Texts({u"SALES", u"dbo"});
  orders->type = 1;
  orders->alias = arena.Text(u"o");
  // Has neither alias nor qualifiers, which show as empty texts. The last character of its full
  // name takes two UTF-16 units and has to come through whole.
  DbTableInfo* customers = arena.Table(u"Kunden", u"Kunden \U0001F600");
  customers->type = 2;

  DbFieldInfo* amount = arena.Field(orders, u"Amount", 16, 16);
  // Negative, so the dump must print the member as signed: SummaryOp=-1.
  amount->SummaryOp = -1;
  // A field without a table shows as NULL, both in its own line and as the summary field of the
  // top-N line.
  DbFieldInfo* total = arena.Field(nullptr, u"Total", 6, 8);
  total->expression = arena.Text(u"SUM(o.Amount)");
  total->SummaryOp = 1;
  // Not among the required fields; the dump meets it only through the group, sort and top-N
  // records.
  DbFieldInfo* region = arena.Field(customers, u"Region", 11, 62);

  auto* group = arena.New<DbGroupField>();
  group->field = region;
  auto* byRegion = arena.New<DbSortField>();
  byRegion->field = region;
  byRegion->Ascending = 1;
  auto* byAmount = arena.New<DbSortField>();
  byAmount->field = amount;
  auto* parameter = arena.New<DbParameterInfo>();
  parameter->size = sizeof(DbParameterInfo);
  parameter->name = arena.Text(u"MinAmount");
  parameter->dataType = 16;
  parameter->nBytesInField = 16;
  // This one record is used in four places: the parameter values, both condition leaves and the
  // root link.
  auto* parameterValue = arena.New<TypedValue>();
  parameterValue->size = sizeof(TypedValue);
  parameterValue->valueType = 16;
  auto* topN = arena.New<DbTopNInfo>();
  topN->groupField = region;
  topN->summaryField = total;
  topN->doTopN = 1;
  topN->numToDo = 5;
  topN->includeOthers = 1;

  DbQueryDefinition& query = arena.query;
  query.nTables = 2;
  query.tables = arena.Array({orders, customers});
  query.nRequiredFields = 2;
  query.requiredFields = arena.Array({amount, total});
  query.nGroupFields = 1;
  query.groupFields = arena.Array({group});
  query.nSortFields = 2;
  query.sortFields = arena.Array({byRegion, byAmount});
  query.nParameters = 1;
  query.parameters = arena.Array({parameter});
  query.parameterValues = arena.Array({parameterValue});
  query.nTopNInfos = 1;
  query.topNInfos = arena.Array({topN});

  auto* whereLeaf = arena.New<DbConditionLeaf>();
  whereLeaf->field = amount;
  whereLeaf->value = parameterValue;
  auto* where = arena.New<DbConditionNode>();
  where->kind = 3;
  where->leaf = whereLeaf;
  // The root has kind 1 and a single child. The test with looping trees depends on both, as it
  // replaces children[0] with the root itself.
  query.conditionTree1 = arena.New<DbConditionNode>();
  query.conditionTree1->kind = 1;
  query.conditionTree1->nChildren = 1;
  query.conditionTree1->children = arena.Array({where});
  auto* havingLeaf = arena.New<DbConditionLeaf>();
  havingLeaf->field = total;
  havingLeaf->value = parameterValue;
  query.conditionTree2 = arena.New<DbConditionNode>();
  query.conditionTree2->kind = 4;
  query.conditionTree2->leaf = havingLeaf;

  // Takes the subtrees as arguments, so a link tree is built from its deepest node upwards.
  auto link = [&arena](uint32_t operatorType, LinkTreeNode* from, LinkTreeNode* to) {
    auto* node = arena.New<LinkTreeNode>();
    node->operatorType = operatorType;
    node->fromSubLinkTree = from;
    node->toSubLinkTree = to;
    return node;
  };
  // The root link (1) has a from side (4) and a to side (5), and the from side has only a to side
  // (6). Sides that are null get no line in the dump.
  LinkTreeNode* deepLink = link(6, nullptr, nullptr);
  LinkTreeNode* fromLink = link(4, nullptr, deepLink);
  LinkTreeNode* toLink = link(5, nullptr, nullptr);
  LinkTreeNode* rootLink = link(1, fromLink, toLink);
  rootLink->value = parameterValue;
  LinkTreeNode* customerLink = link(7, nullptr, nullptr);

  auto* root = arena.New<JoinTreeNode>();
  root->operatorType = 2;
  root->linkTreeRoot = rootLink;
  // The from side has a table and no links, the to side has both. The parents are set by hand
  // because the dump prints them.
  auto* fromJoin = arena.New<JoinTreeNode>();
  fromJoin->table = orders;
  fromJoin->parent = root;
  auto* toJoin = arena.New<JoinTreeNode>();
  toJoin->table = customers;
  toJoin->linkTreeRoot = customerLink;
  toJoin->parent = root;
  root->fromSubJoinTree = fromJoin;
  root->toSubJoinTree = toJoin;
  query.joinTreeRoot = root;

  // This list can be put together only now, because the tree lines contain the addresses of the
  // nodes made above. Each further level of the tree indents its line by four columns.
  return {
      u"nTables = 2",
      u"Table 0: Name=Orders,Alias=o,Fully qualified name=SALES.dbo.Orders,Type=1,Qualifiers=SALES;dbo",
      u"Table 1: Name=Kunden,Alias=,Fully qualified name=Kunden \U0001F600,Type=2,Qualifiers=",
      u"nRequiredFields = 2",
      u"Field 0: Name=Amount,Table=SALES.dbo.Orders,Type=16,nBytesInField=16,expression=,SummaryOp=-1",
      u"Field 1: Name=Total,Table=NULL,Type=6,nBytesInField=8,expression=SUM(o.Amount),SummaryOp=1",
      u"nGroupFields = 1",
      u"Group Field 0: Field name=Region,Table name for this table=Kunden \U0001F600",
      u"nSortFields = 2",
      u"Sort Field 0: Field name=Region,Table name=Kunden \U0001F600,Ascending=1",
      u"Sort Field 1: Field name=Amount,Table name=SALES.dbo.Orders,Ascending=0",
      u"nParameters = 1",
      u"Parameter 0: Parameter name=MinAmount,nBytesInField16,dataType=16",
      u"nTopNInfos = 1",
      u"TopNInfo 0: Group field name=Region,Table name for this group field=Kunden \U0001F600," +
          std::u16string(u"Summary field name=Total,Table name for this summary "
                         u"field=NULL,doTopN=1,numToDo=5,includeTies=0,includeOthers=1"),
      u"JoinTreeRoot 0x" + Hex(root) + u": operatorType=2,parent=0x0",
      u"  +-LinkTreeRoot 0x" + Hex(rootLink) + u": operatorType=1",
      u"  |   +-fromSubLinkTree 0x" + Hex(fromLink) + u": operatorType=4",
      u"  |   |   +-toSubLinkTree 0x" + Hex(deepLink) + u": operatorType=6",
      u"  |   +-toSubLinkTree 0x" + Hex(toLink) + u": operatorType=5",
      u"  +-fromSubJoinTree 0x" + Hex(fromJoin) + u": operatorType=0,parent=0x" + Hex(root) +
          u",table=SALES.dbo.Orders",
      u"  +-toSubLinkTree 0x" + Hex(toJoin) + u": operatorType=0,parent=0x" + Hex(root) +
          u",table=Kunden \U0001F600",
      u"  |   +-LinkTreeRoot 0x" + Hex(customerLink) + u": operatorType=7",
  };
}

// Counts whose arrays are missing name the missing array instead of reading it.
Lines AbsentArrays(QueryArena& arena) {
  DbQueryDefinition& query = arena.query;
  query.nTables = 2;
  query.tables = arena.Array({arena.Table(u"A", u"A"), arena.Table(u"B", u"B")});
  // These four counts differ from one another, so a count printed for the wrong family would show.
  query.nSortFields = 3;
  query.nGroupFields = 1;
  query.nParameters = 2;
  query.nTopNInfos = 4;
  auto* root = arena.New<JoinTreeNode>();
  root->operatorType = 1;
  query.joinTreeRoot = root;
  // The missing array is named even where the count is 0, as for requiredFields; the pointer
  // decides, not the count. MissingPieces has the opposite case, an array with count 0, which
  // gives the count line alone.
  return {
      u"nTables = 2",
      u"Table 0: Name=A,Alias=,Fully qualified name=A,Type=0,Qualifiers=",
      u"Table 1: Name=B,Alias=,Fully qualified name=B,Type=0,Qualifiers=",
      u"nRequiredFields = 0",
      u"requiredFields is NULL",
      u"nGroupFields = 1",
      u"groupFields is NULL",
      u"nSortFields = 3",
      u"sortFields is NULL",
      u"nParameters = 2",
      u"parameters is NULL",
      u"nTopNInfos = 4",
      u"topNInfos is NULL",
      u"JoinTreeRoot 0x" + Hex(root) + u": operatorType=1,parent=0x0",
  };
}

// Null entries, items without their fields, fields without tables, qualifiers without their array
// or with a gap, null texts, an empty array and no join tree at all.
Lines MissingPieces(QueryArena& arena) {
  // Made with New and not with Table, so its size is 0 and its full name is null. The dump still
  // prints the name, since it does not go by the size of a record.
  DbTableInfo* unqualified = arena.New<DbTableInfo>();
  unqualified->name = arena.Text(u"T");
  unqualified->nQualifiers = 2;
  DbTableInfo* gap = arena.Table(u"U", u"U");
  gap->nQualifiers = 3;
  // The middle entry becomes a null pointer and shows as nothing between two separators: x;;z.
  gap->qualifiers = arena.Texts({u"x", {}, u"z"});
  DbFieldInfo* loose = arena.Field(nullptr, u"Loose", 0, 0);
  auto* withoutField = arena.New<DbGroupField>();
  auto* withLooseField = arena.New<DbGroupField>();
  withLooseField->field = loose;
  auto* descending = arena.New<DbSortField>();
  // Negative here, as is numToDo below, so both must be printed as signed numbers.
  descending->Ascending = -1;
  auto* emptyTopN = arena.New<DbTopNInfo>();
  emptyTopN->numToDo = -3;

  DbQueryDefinition& query = arena.query;
  query.nTables = 3;
  // The item type has to be spelled out, because it cannot be deduced from a list that contains
  // nullptr.
  query.tables = arena.Array<DbTableInfo>({nullptr, unqualified, gap});
  query.nRequiredFields = 2;
  query.requiredFields = arena.Array<DbFieldInfo>({loose, nullptr});
  query.nGroupFields = 3;
  query.groupFields = arena.Array<DbGroupField>({nullptr, withoutField, withLooseField});
  query.nSortFields = 2;
  query.sortFields = arena.Array<DbSortField>({descending, nullptr});
  // An array that is there but holds nothing to read.
  query.parameters = arena.Array<DbParameterInfo>({nullptr});
  query.nTopNInfos = 2;
  query.topNInfos = arena.Array<DbTopNInfo>({emptyTopN, nullptr});
  // A null entry gives a bare NULL line but still uses up its index, so the table after it is
  // Table 1. A group or sort line without a field writes NULL for the table name too, whereas the
  // top-N line leaves the table name out.
  return {
      u"nTables = 3",
      u"NULL",
      u"Table 1: Name=T,Alias=,Fully qualified name=,Type=0,Qualifiers=",
      u"Table 2: Name=U,Alias=,Fully qualified name=U,Type=0,Qualifiers=x;;z",
      u"nRequiredFields = 2",
      u"Field 0: Name=Loose,Table=NULL,Type=0,nBytesInField=0,expression=,SummaryOp=0",
      u"NULL",
      u"nGroupFields = 3",
      u"NULL",
      u"Group Field 1: Field name=NULL,Table name for this table=NULL",
      u"Group Field 2: Field name=Loose,Table name for this table=NULL",
      u"nSortFields = 2",
      u"Sort Field 0: Field name=NULL,Table name=NULL,Ascending=-1",
      u"NULL",
      u"nParameters = 0",
      u"nTopNInfos = 2",
      u"TopNInfo 0: Group field name=NULL,Summary field name=NULL," +
          std::u16string(u"doTopN=0,numToDo=-3,includeTies=0,includeOthers=0"),
      u"NULL",
  };
}

// The function fills the query of the arena it is given and returns the lines that the dump of it
// must have.
struct DumpCase {
  const char* name;
  Lines (*build)(QueryArena&);
};
// GoogleTest finds this by argument-dependent lookup and prints the case by its name instead of
// its bytes.
void PrintTo(const DumpCase& dumpCase, std::ostream* out) {
  *out << dumpCase.name;
}

class QueryDump : public ::testing::TestWithParam<DumpCase> {};

TEST_P(QueryDump, WritesEveryItemAndTheTreeInOrder) {
  QueryArena arena;
  // Must run before the dump, as it also fills arena.query. A statement of its own fixes that
  // order, which two arguments of one call would not.
  const Lines expected = GetParam().build(arena);
  EXPECT_EQ(Joined(WholeDump(arena.query)), Joined(expected));
}

// The last argument names each test after its case, so the names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, QueryDump,
                         ::testing::Values(DumpCase{"FullQuery", FullQuery},
                                           DumpCase{"AbsentArrays", AbsentArrays},
                                           DumpCase{"MissingPieces", MissingPieces}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The lines with the addresses of the host's join and link nodes replaced by those of the copy's
// nodes in the same places.
void ReplaceAddress(Lines& lines, const void* host, const void* copy) {
  for (std::u16string& line : lines) {
    // The character after the address is part of the search, since 0x12 would otherwise also be
    // found at the start of 0x123. A parent address is followed by a comma here because the nodes
    // that have a parent also have a table.
    for (const char16_t* end : {u":", u","}) {
      const std::u16string from = u"0x" + Hex(host) + end;
      // The search goes on behind the start of the replacement, so it moves forward even if both
      // addresses are the same.
      for (std::size_t at = line.find(from); at != std::u16string::npos; at = line.find(from, at + 1))
        line.replace(at, from.size(), u"0x" + Hex(copy) + end);
    }
  }
}
// Walks both trees in step and stops where either ends. A node that the copy lacks keeps its host
// address in the lines, so the comparison then fails.
void ReplaceLinkAddresses(Lines& lines, const LinkTreeNode* host, const LinkTreeNode* copy) {
  if (!host || !copy) return;
  ReplaceAddress(lines, host, copy);
  ReplaceLinkAddresses(lines, host->fromSubLinkTree, copy->fromSubLinkTree);
  ReplaceLinkAddresses(lines, host->toSubLinkTree, copy->toSubLinkTree);
}
void ReplaceJoinAddresses(Lines& lines, const JoinTreeNode* host, const JoinTreeNode* copy) {
  if (!host || !copy) return;
  // This changes the node's own line and also the parent entries of its children, so the copy must
  // name the copied parent to match. Host and copy are alive together, so an address put in here
  // cannot be that of a host node still to be replaced.
  ReplaceAddress(lines, host, copy);
  ReplaceLinkAddresses(lines, host->linkTreeRoot, copy->linkTreeRoot);
  ReplaceJoinAddresses(lines, host->fromSubJoinTree, copy->fromSubJoinTree);
  ReplaceJoinAddresses(lines, host->toSubJoinTree, copy->toSubJoinTree);
}

// Whole records copy into the same picture, the join nodes' parents being the copied parents.
TEST(QueryDefinitionCopy, DumpsAsTheHostsDefinition) {
  // MissingPieces is not among the cases: one of its tables has size 0, and the copy reads a
  // record only as far as its size, so the two pictures need not agree.
  for (Lines (*build)(QueryArena&) : {FullQuery, AbsentArrays}) {
    QueryArena arena;
    Lines expected = build(arena);
    const ovdb::QueryDefinitionCopy copy(arena.query);
    ReplaceJoinAddresses(expected, arena.query.joinTreeRoot, copy.Definition().joinTreeRoot);
    EXPECT_EQ(Joined(WholeDump(copy.Definition())), Joined(expected));
  }
}

// The fields, join nodes and values of the copy name the copy's tables and parameters.
TEST(QueryDefinitionCopy, PointsItsRecordsAtEachOther) {
  QueryArena arena;
  // Called for what it puts into the arena; the expected lines are not needed.
  FullQuery(arena);
  const ovdb::QueryDefinitionCopy copy(arena.query);
  const DbQueryDefinition& query = copy.Definition();
  DbTableInfo* const orders = query.tables[0];
  // Shows that the table was really copied, without which the checks below would also hold for the
  // host's own records.
  ASSERT_NE(orders, arena.query.tables[0]);
  EXPECT_EQ(query.requiredFields[0]->table, orders);
  EXPECT_EQ(query.sortFields[1]->field->table, orders);
  EXPECT_EQ(query.joinTreeRoot->fromSubJoinTree->table, orders);
  EXPECT_EQ(query.joinTreeRoot->toSubJoinTree->table, query.tables[1]);
  EXPECT_EQ(query.joinTreeRoot->fromSubJoinTree->parent, query.joinTreeRoot);

  // A value of the parameter kind carries a pointer to a parameter record. The copy must redirect
  // it from the host's parameter to its own, so a second copy is made after the value is put in
  // place.
  TypedValue reference{sizeof(TypedValue), TypedValueKind_Parameter, 16, arena.query.parameters[0]};
  arena.query.conditionTree2->leaf->value = &reference;
  const ovdb::QueryDefinitionCopy referring(arena.query);
  EXPECT_EQ(referring.Definition().conditionTree2->leaf->value->data, referring.Definition().parameters[0]);
}

// Trees that lead back into themselves end in the copy; the query builder refuses them as too deep.
TEST(QueryDefinitionCopy, EndsTreesThatLeadBackIntoThemselves) {
  QueryArena arena;
  FullQuery(arena);
  // The root of kind 1, which becomes its own only child, so following children[0] in the host's
  // tree would go on without end.
  DbConditionNode* const where = arena.query.conditionTree1;
  where->children[0] = where;
  LinkTreeNode* const link = arena.query.joinTreeRoot->linkTreeRoot;
  // The link root becomes its own from side, and below the join root its own to side, so each of
  // the three trees contains a loop.
  link->fromSubLinkTree = link;
  JoinTreeNode* const join = arena.query.joinTreeRoot;
  join->toSubJoinTree = join;
  const ovdb::QueryDefinitionCopy copy(arena.query);
  uint32_t depth = 0;
  // The walk ends at a null first child, so even the deepest copied node needs a children array
  // with a readable entry. The kind is checked at each level because only this kind is expected to
  // have children.
  for (const DbConditionNode* node = copy.Definition().conditionTree1; node; node = node->children[0]) {
    ASSERT_EQ(node->kind, 1);
    ++depth;
  }
  // The loop must be unrolled past 256 levels and still come to an end, so that the depth stays
  // visible to whoever reads the copy.
  EXPECT_GT(depth, 256u);
  depth = 0;
  for (const LinkTreeNode* node = copy.Definition().joinTreeRoot->linkTreeRoot; node;
       node = node->fromSubLinkTree)
    ++depth;
  EXPECT_GT(depth, 256u);
  // The join tree is handled differently from the other two: its loop is not unrolled but kept,
  // with the copied node pointing at itself.
  EXPECT_EQ(copy.Definition().joinTreeRoot->toSubJoinTree, copy.Definition().joinTreeRoot);
}

// The definition, a table, a field and a parameter cut short in turn, at every size: the picture of
// the copy reads none of them past its end, and a field it lacks shows as absent.
TEST(QueryDefinitionCopy, ReadsEachRecordOnlyAsFarAsItsSizeReaches) {
  // Picks the record that is cut in a round; the other three stay whole, so a difference in the
  // picture comes from that record.
  enum class Record { Definition, Table, Field, Parameter };
  const std::pair<Record, uint32_t> records[] = {{Record::Definition, sizeof(DbQueryDefinition)},
                                                 {Record::Table, sizeof(DbTableInfo)},
                                                 {Record::Field, sizeof(DbFieldInfo)},
                                                 {Record::Parameter, sizeof(DbParameterInfo)}};
  for (const auto& [record, fullSize] : records) {
    // Starts at four bytes, so that the 32-bit size itself can be read, and goes up byte by byte,
    // so cuts also fall inside members.
    for (uint32_t size = sizeof(uint32_t); size <= fullSize; ++size) {
      SCOPED_TRACE(std::to_string(static_cast<int>(record)) + " of " + std::to_string(size) + " bytes");
      // A fresh arena for every size, because the switch below changes pointers in the host's
      // records.
      QueryArena arena;
      FullQuery(arena);
      DbQueryDefinition* query = &arena.query;
      // Declared outside the switch so that the cut record outlives the copy and the dump. Only
      // the one for the current case is filled.
      ovdb::testing::ShortRecord<DbQueryDefinition> shortQuery;
      ovdb::testing::ShortRecord<DbTableInfo> shortTable;
      ovdb::testing::ShortRecord<DbFieldInfo> shortField;
      ovdb::testing::ShortRecord<DbParameterInfo> shortParameter;
      switch (record) {
        case Record::Definition:
          shortQuery = ovdb::testing::CutShort(arena.query, size);
          query = shortQuery.get();
          break;
        case Record::Table: {
          DbTableInfo* const orders = arena.query.tables[0];
          // The cut table takes the place of the whole one in the table list, in the first field
          // and in the join node. The second sort field reaches it through that same field.
          shortTable = ovdb::testing::CutShort(*orders, size);
          arena.query.tables[0] = shortTable.get();
          arena.query.requiredFields[0]->table = shortTable.get();
          arena.query.joinTreeRoot->fromSubJoinTree->table = shortTable.get();
          break;
        }
        case Record::Field:
          // Only the entry in the required fields is cut; the sort field and the condition leaf
          // still point at the whole record.
          shortField = ovdb::testing::CutShort(*arena.query.requiredFields[0], size);
          arena.query.requiredFields[0] = shortField.get();
          break;
        case Record::Parameter:
          shortParameter = ovdb::testing::CutShort(*arena.query.parameters[0], size);
          arena.query.parameters[0] = shortParameter.get();
          break;
      }
      const ovdb::QueryDefinitionCopy copy(*query);
      const Lines lines = WholeDump(copy.Definition());
      // The checks below read up to lines[4], so a shorter picture has to stop the test here.
      ASSERT_GE(lines.size(), 5u);
      switch (record) {
        case Record::Definition:
          // Compares two truth values: the count shows as 2 exactly when the cut reaches the end
          // of the tables pointer. A cut through the middle of the pointer must count as no array
          // at all.
          EXPECT_EQ(lines[0] == u"nTables = 2", size >= offsetof(DbQueryDefinition, tables) + sizeof(void*));
          break;
        case Record::Table:
          // The first table follows directly after the count line. Its name may show only if the
          // whole name pointer lies within the cut.
          EXPECT_EQ(lines[1].find(u"Name=Orders,") != std::u16string::npos,
                    size >= offsetof(DbTableInfo, name) + sizeof(DbChar*));
          break;
        case Record::Field:
          // Index 4 is the first field: the table count, two tables and the field count come
          // before it.
          EXPECT_EQ(lines[4].find(u"Name=Amount,") != std::u16string::npos,
                    size >= offsetof(DbFieldInfo, name) + sizeof(DbChar*));
          break;
        case Record::Parameter:
          // No line is compared here; the copy and the dump have to get through each cut, and the
          // full size is compared below.
          break;
      }
      // At full size nothing is absent, so host and copy must give the same items. The join tree
      // is left out because its lines carry addresses, which differ between the two.
      if (size == fullSize) {
        EXPECT_EQ(Joined(ovdb::DescribeQueryItems(copy.Definition())),
                  Joined(ovdb::DescribeQueryItems(*query)));
      }
    }
  }
}

constexpr std::u16string_view kLoggerKey = u"Software\\Quillmont\\10.0\\Oravex Reports";

// The logger asks for every level; the driver's cap still keeps the dump out.
TEST(QueryDumpTrace, StaysOutOfTheLogUnderTheTraceCap) {
  const std::filesystem::path logFile = std::filesystem::temp_directory_path() / "ovdb_query_dump_test.log";
  // Removes what an earlier run may have left, since old lines could satisfy or spoil the searches
  // below.
  std::filesystem::remove(logFile);
  // The variables and the registry value are set before LoadLogger, so that they are in place when
  // the logger starts.
  const ScopedVariable file("OVLOGGER_FILE", logFile.string().c_str());
  const ScopedVariable level("OVLOGGER_LEVEL", "30");
  ovdb::platform::testing::ScopedRegistry registry;
  const auto directory = ovdb::GetModuleDirectory(ovdb::platform::ThisModule());
  ASSERT_TRUE(directory.has_value());
  registry.Set(ovdb::platform::RegistryRoot::LocalMachine, kLoggerKey, u"CommonFiles", *directory);
  ovdb::LoadLogger(-1, 0);
  // Without an active logger the log would stay empty and the checks for absent parts would prove
  // nothing.
  ASSERT_TRUE(ovdb::IsLoggerActive());

  QueryArena arena;
  FullQuery(arena);
  // This line and the one after the dump show that the log was being written on both sides of it,
  // so the missing picture is due to the cap and not to a silent logger.
  ovdb::Trace(ovdb::TraceLevel::Progress, u"before the dump");
  ovdb::TraceQueryDefinition(&arena.query);
  // A null definition has to be accepted too, and tracing must still work after it.
  ovdb::TraceQueryDefinition(nullptr);
  ovdb::Trace(ovdb::TraceLevel::Progress, u"after the dump");
  // The logger is unloaded before the file is read, so that it is done with the file by then.
  ovdb::UnloadLogger();

  std::string text;
  {
    // The inner scope closes the stream before the file is removed at the end.
    std::ifstream log(logFile, std::ios::binary);
    for (std::string line; std::getline(log, line);) text += line + "\n";
  }
  EXPECT_NE(text.find("before the dump"), std::string::npos) << text;
  EXPECT_NE(text.find("after the dump"), std::string::npos) << text;
  // The parts come from both halves of the FullQuery picture, the items and the join tree, so
  // neither half can slip into the log unnoticed.
  for (const char* part : {"nTables", "Table 0", "JoinTreeRoot", "LinkTreeRoot"}) {
    EXPECT_EQ(text.find(part), std::string::npos) << part << " in the log:\n" << text;
  }
  std::filesystem::remove(logFile);
}

}  // namespace
}  // namespace query_dump_test
