#include <gtest/gtest.h>

#include "tests/records/record_builders.h"
#include "tests/support/allocation_failure.h"

// A destroy that released a borrowed record, or missed an owned one, changes the number of live
// blocks; under the address sanitizer the wrong release also stops the program where it happens.

namespace records_test {

using ovdb::testing::LiveBlocks;
namespace {

using ovdb::DuplicateString;
using ovdb::HostRecordPtr;
using ovdb::NewHostRecord;

template <typename Record>
Record** NewArray(std::initializer_list<Record*> records) {
  auto** array = new Record*[records.size()];
  std::copy(records.begin(), records.end(), array);
  return array;
}

DbFieldInfo* NewField(std::u16string_view name, DbTableInfo* table) {
  auto field = NewHostRecord<DbFieldInfo>();
  field->table = table;
  field->name = DuplicateString(name);
  field->expression = DuplicateString(u"{Orders.Amount} * 2");
  field->type = DbValueType_Double;
  return field.release();
}

DbConditionNode* NewLeafNode(DbTableInfo* table, std::u16string value) {
  auto leaf = NewHostRecord<DbConditionLeaf>();
  leaf->field = NewField(u"Region", table);
  leaf->value = TextValue(std::move(value)).release();
  auto node = NewHostRecord<DbConditionNode>();
  node->kind = 5;
  node->leaf = leaf.release();
  return node.release();
}

TEST(RecordOwnership, DestroysLeaveBorrowedRecordsAlone) {
  const int64_t before = LiveBlocks();
  {
    DbTableInfo borrowedTable{};
    ovdb::InitDbTableInfo(borrowedTable);

    auto field = HostRecordPtr<DbFieldInfo>(NewField(u"Amount", &borrowedTable));
    DbFieldInfo copy;
    ovdb::CopyDbFieldInfo(copy, field.get());
    EXPECT_EQ(copy.table, &borrowedTable) << "the field's table is shared, not copied";
    ovdb::DestroyDbFieldInfo(copy);

    DbTableQualifier nextQualifier{};
    auto qualifier = NewHostRecord<DbTableQualifier>();
    qualifier->name = DuplicateString(u"sales");
    qualifier->next = &nextQualifier;
    auto child = NewHostRecord<DbTableQualifier>();
    child->name = DuplicateString(u"dbo");
    child->next = qualifier.get();
    qualifier->nChildren = 1;
    qualifier->children = NewArray({child.release()});

    JoinTreeNode borrowedParent{};
    auto join = NewHostRecord<JoinTreeNode>();
    join->table = &borrowedTable;
    join->parent = &borrowedParent;
    join->joinData = new uint8_t[4]{};
    auto subJoin = NewHostRecord<JoinTreeNode>();
    subJoin->table = &borrowedTable;
    subJoin->parent = join.get();
    join->fromSubJoinTree = subJoin.release();

    uint8_t hostBytes[4] = {1, 2, 3, 4};
    auto table = NewHostRecord<DbTableInfo>();
    table->extraBytes = hostBytes;
    table->nExtraBytes = sizeof(hostBytes);
    table->ownsExtraBytes = 0;

    field.reset();
    qualifier.reset();
    join.reset();
    table.reset();
    ovdb::DestroyDbTableInfo(borrowedTable);
  }
  EXPECT_EQ(LiveBlocks(), before);
}

TEST(RecordOwnership, QueryDefinitionReleasesEverythingItOwns) {
  const int64_t before = LiveBlocks();
  {
    auto query = NewHostRecord<DbQueryDefinition>();
    auto* orders = NewHostRecord<DbTableInfo>().release();
    orders->name = DuplicateString(u"Orders");
    orders->nQualifiers = 1;
    orders->qualifiers = NewArray({DuplicateString(u"sales")});
    Append(*orders->properties, TextProperty(u"Owner", u"dbo"));
    auto* customers = NewHostRecord<DbTableInfo>().release();
    query->nTables = 2;
    query->tables = NewArray({orders, customers});

    query->nRequiredFields = 2;
    query->requiredFields = NewArray({NewField(u"Amount", orders), NewField(u"Name", customers)});

    auto link = NewHostRecord<LinkTreeNode>();
    link->value = Int32Value(3).release();
    link->linkData = new uint8_t[8]{};
    link->fromSubLinkTree = NewHostRecord<LinkTreeNode>().release();
    auto root = NewHostRecord<JoinTreeNode>();
    root->linkTreeRoot = link.release();
    root->joinData = new uint8_t[2]{};
    for (JoinTreeNode** side : {&root->fromSubJoinTree, &root->toSubJoinTree}) {
      auto node = NewHostRecord<JoinTreeNode>();
      node->table = side == &root->fromSubJoinTree ? orders : customers;
      node->parent = root.get();
      *side = node.release();
    }
    query->joinTreeRoot = root.release();

    auto both = NewHostRecord<DbConditionNode>();
    both->kind = 1;
    both->nChildren = 2;
    both->children = NewArray({NewLeafNode(orders, u"North"), NewLeafNode(orders, u"South")});
    query->conditionTree1 = both.release();
    query->conditionTree2 = NewLeafNode(customers, u"East");

    auto sort = NewHostRecord<DbSortField>();
    sort->field = NewField(u"Amount", orders);
    query->nSortFields = 1;
    query->sortFields = NewArray({sort.release()});
    auto group = NewHostRecord<DbGroupField>();
    group->field = NewField(u"Region", orders);
    query->nGroupFields = 1;
    query->groupFields = NewArray({group.release()});

    auto parameter = NewHostRecord<DbParameterInfo>();
    parameter->name = DuplicateString(u"@region");
    parameter->defaultValue = TextValue(u"North").release();
    query->nParameters = 1;
    query->parameters = NewArray({parameter.release()});
    query->parameterValues = NewArray({TextValue(u"West").release()});

    auto topN = NewHostRecord<DbTopNInfo>();
    topN->groupField = NewField(u"Region", orders);
    topN->summaryField = NewField(u"Amount", orders);
    topN->numToDo = 5;
    query->nTopNInfos = 1;
    query->topNInfos = NewArray({topN.release()});
  }
  EXPECT_EQ(LiveBlocks(), before);
}

TEST(RecordOwnership, DestroysSkipAbsentArraysAndItems) {
  const int64_t before = LiveBlocks();
  {
    auto query = NewHostRecord<DbQueryDefinition>();
    query->nTables = 3;
    query->nRequiredFields = 2;
    query->nSortFields = 1;
    query->nParameters = 2;
    query->parameters = new DbParameterInfo* [2] {};
    query->nTopNInfos = 2;
    query->topNInfos = new DbTopNInfo* [2] {};

    auto table = NewHostRecord<DbTableInfo>();
    table->name = DuplicateString(u"Orders");
    table->nQualifiers = 2;

    auto index = NewHostRecord<DbIndexInfo>();
    index->nColumns = 2;
    auto key = NewHostRecord<DbForeignKeyInfo>();
    key->keyColumns->nColumns = 2;
    key->keyColumns->foreignColumns = new DbChar* [2] { DuplicateString(u"CustomerId"), nullptr };

    auto logon = NewHostRecord<DbLogonInfo>();
    ovdb::HostRecordDeleter<DbPropertyCollection>()(logon->properties);
    logon->properties = nullptr;

    auto properties = NewHostRecord<DbPropertyCollection>();
    properties->count = 4;
  }
  EXPECT_EQ(LiveBlocks(), before);
}

}  // namespace
}  // namespace records_test
