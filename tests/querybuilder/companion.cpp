/*
 * Calls the query builder library through functions looked up at run time, and builds the query
 * definitions passed to it. Generate, Literal and Split share one path: a non-zero result goes to
 * Failure, while zero means the output is copied into an Answer and the library's buffers go back
 * through its own free functions. QueryBuilder keeps its records, strings and lists in deques and
 * hands out raw pointers to them, which its public query member collects. Loaded() has to be true
 * before a call, and the builder has to outlive every use of its query.
 */
#include "tests/querybuilder/companion.h"

#include <gtest/gtest.h>

#include <utility>

namespace ovdb::testing {
namespace {

// Function is the bare function type, without a pointer. The cast checks nothing, so each type
// must match the signature of the export named beside it.
template <typename Function>
Function* Find(platform::ModuleHandle module, const char* name) {
  return reinterpret_cast<Function*>(platform::FindLibrarySymbol(module, name));
}

// Copies up to the terminating null, so the result outlives the library's buffer; a null pointer
// gives an empty string.
std::u16string View(const DbChar* text) {
  return text ? std::u16string(text) : std::u16string();
}

}  // namespace

// If the library doesn't load, every function pointer keeps its null default, which is what
// Loaded() reports through generate_. The pointers are usable only while the module stays loaded,
// so library_ is a member beside them.
Companion::Companion() : library_(u"querybuilder.dll") {
  auto* module = library_.Get();
  if (!module) return;
  generate_ = Find<QbGenerateQueryFunction>(module, "QbGenerateQuery");
  freeQuery_ = Find<QbFreeQueryFunction>(module, "QbFreeQuery");
  freeErrors_ = Find<QbFreeErrorInfoFunction>(module, "QbFreeErrorInfo");
  convert_ = Find<QbConvertValueToStringFunction>(module, "QbConvertValueToString");
  freeString_ = Find<QbFreeStringFunction>(module, "QbFreeString");
  extract_ = Find<QbExtractTableQualifiersFunction>(module, "QbExtractTableQualifiers");
  freeArray_ = Find<QbFreeStringArrayFunction>(module, "QbFreeStringArray");
}

// Takes over the error record: the text is copied first because errors can't be read once
// freeErrors_ has run. A null record leaves the text empty and the code still comes back.
Answer Companion::Failure(uint32_t result, DbErrorInfo* errors) {
  Answer answer{result, {}};
  if (errors) answer.text = View(errors->text);
  freeErrors_(errors);
  return answer;
}

Answer Companion::Generate(const std::u16string& driver, const DbQueryDefinition& query,
                           const QueryBuilderOptions& options) {
  ClauseRecord* clauses = nullptr;
  DbErrorInfo* errors = nullptr;
  const auto result =
      generate_(driver.c_str(), u"ODBC3Default", &query, nullptr, &options, &clauses, &errors);
  if (result) return Failure(result, errors);
  EXPECT_EQ(errors, nullptr);
  std::u16string text;
  // A complete statement, if there is one, starts the text and the separate clauses follow it.
  if (clauses->completeStatement) text = View(clauses->completeStatement);
  const std::pair<const char16_t*, DbChar*> parts[] = {
      {u" SELECT ", clauses->selectList},     {u" FROM   ", clauses->fromClause},
      {u" WHERE  ", clauses->whereClause},    {u" GROUP BY ", clauses->groupByClause},
      {u" HAVING   ", clauses->havingClause}, {u" ORDER BY ", clauses->orderByClause},
      {u" ", clauses->trailingClause}};
  for (const auto& [keyword, clause] : parts) {
    // Null and empty clauses drop out together with their keyword. With only a select list of a
    // and a table clause of t, the result is " SELECT a FROM   t", leading space included.
    if (clause && *clause) text += keyword + View(clause);
  }
  EXPECT_EQ(clauses->size, sizeof(ClauseRecord));
  // The address is passed so that the library can clear the caller's pointer, which the next check
  // expects. All clause text has been copied into text by now.
  freeQuery_(&clauses);
  EXPECT_EQ(clauses, nullptr);
  return {0, text};
}

Answer Companion::Literal(const std::u16string& driver, const TypedValue& value) {
  DbChar* text = nullptr;
  DbErrorInfo* errors = nullptr;
  const auto result = convert_(driver.c_str(), u"", &value, 0, 0, 0, &text, &errors);
  if (result) return Failure(result, errors);
  Answer answer{0, View(text)};
  freeString_(&text);
  return answer;
}

Answer Companion::Split(const std::u16string& name, const QueryBuilderOptions& options) {
  DbChar* tableName = nullptr;
  uint32_t count = 0;
  DbChar** qualifiers = nullptr;
  DbErrorInfo* errors = nullptr;
  const auto result = extract_(u"", u"", name.c_str(), &tableName, &options, &count, &qualifiers, &errors);
  if (result) return Failure(result, errors);
  Answer answer;
  // Each qualifier brings its own separator: qualifiers a and b with table t give "a|b|t", and a
  // count of zero gives just "t".
  for (uint32_t i = 0; i < count; ++i) answer.text += View(qualifiers[i]) + u"|";
  answer.text += View(tableName);
  freeArray_(&qualifiers, &count);
  freeString_(&tableName);
  return answer;
}

QueryBuilderOptions Options(char16_t quote) {
  // Value initialisation zeroes the fields not set here, ownerSeparator among them.
  QueryBuilderOptions options{};
  options.size = sizeof options;
  options.openingQuote = quote;
  options.closingQuote = quote;
  options.catalogSeparator = u'.';
  options.catalogLocation = QueryBuilderCatalog_AtStart;
  return options;
}

// ---- Query definitions ----------------------------------------------------------------------------

QueryBuilder::QueryBuilder() {
  query.size = sizeof query;
}

// Returns zeroed storage for one Record, so callers set only the fields they need and the rest
// read as zero or null. Growing a deque at its end doesn't move existing elements, so earlier
// pointers stay valid. No constructor or destructor runs, which limits Record to plain C
// structures.
template <typename Record>
Record* QueryBuilder::Keep() {
  records_.emplace_back(sizeof(Record), '\0');
  return reinterpret_cast<Record*>(records_.back().data());
}

char16_t* QueryBuilder::KeepText(const std::u16string& text) {
  // An empty text becomes a null pointer, so a table without an alias carries null and not "".
  if (text.empty()) return nullptr;
  return texts_.emplace_back(text).data();
}

DbTableInfo* QueryBuilder::Table(const std::u16string& name, const std::u16string& alias) {
  auto* table = Keep<DbTableInfo>();
  table->size = sizeof *table;
  table->type = DbTableType_Table;
  table->name = KeepText(name);
  table->alias = KeepText(alias);
  tables_.push_back(table);
  query.nTables = static_cast<uint32_t>(tables_.size());
  // push_back may reallocate the vector, so the pointer in query is refreshed on each call along
  // with the count.
  query.tables = tables_.data();
  return table;
}

// The field only points at its table, so pass one that Table returned from this same builder or
// one that lives as long.
DbFieldInfo* QueryBuilder::Column(DbTableInfo* table, const std::u16string& name, int32_t summary) {
  auto* field = Keep<DbFieldInfo>();
  field->size = sizeof *field;
  field->table = table;
  field->fieldKind = DbFieldKind_Column;
  field->name = KeepText(name);
  field->SummaryOp = summary;
  return field;
}

DbFieldInfo* QueryBuilder::Expression(const std::u16string& expression, const std::u16string& alias) {
  auto* field = Keep<DbFieldInfo>();
  field->size = sizeof *field;
  field->fieldKind = DbFieldKind_Expression;
  field->expression = KeepText(expression);
  field->name = KeepText(alias);
  return field;
}

TypedValue* QueryBuilder::Int(int32_t value) {
  // The number gets a record of its own because TypedValue holds just a pointer to its data.
  auto* number = Keep<int32_t>();
  *number = value;
  auto* typed = Keep<TypedValue>();
  *typed = {sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, number};
  return typed;
}

TypedValue* QueryBuilder::Text(const std::u16string& value) {
  // Unlike KeepText, this stores an empty string as a real, non-null text, keeping it distinct
  // from Null().
  auto* typed = Keep<TypedValue>();
  *typed = {sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String, texts_.emplace_back(value).data()};
  return typed;
}

TypedValue* QueryBuilder::Date(int32_t julianDay) {
  auto* date = Keep<DbDateTime>();
  *date = {julianDay, -1, 0};
  auto* typed = Keep<TypedValue>();
  *typed = {sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Date, date};
  return typed;
}

TypedValue* QueryBuilder::Scalar(uint32_t type, const void* data) {
  auto* typed = Keep<TypedValue>();
  *typed = {sizeof(TypedValue), TypedValueKind_Scalar, type, const_cast<void*>(data)};
  return typed;
}

TypedValue* QueryBuilder::Null() {
  auto* typed = Keep<TypedValue>();
  *typed = {sizeof(TypedValue), TypedValueKind_None, DbValueType_Int32, nullptr};
  return typed;
}

TypedValue* QueryBuilder::FieldValue(DbFieldInfo* field) {
  auto* typed = Keep<TypedValue>();
  *typed = {sizeof(TypedValue), TypedValueKind_Field, DbValueType_Unset, field};
  return typed;
}

// A null low or high marks an open end and is replaced by a Null() value, so the range never holds
// a null pointer. For example, Range(Int(5), true, nullptr, false) has 5 as its included lower end
// and a value of kind None as its upper end.
TypedValue* QueryBuilder::Range(TypedValue* low, bool lowIncluded, TypedValue* high, bool highIncluded) {
  auto* range = Keep<ValueRange>();
  *range = {sizeof(ValueRange), low ? low : Null(), DbBool{lowIncluded}, high ? high : Null(),
            DbBool{highIncluded}};
  auto* typed = Keep<TypedValue>();
  *typed = {sizeof(TypedValue), TypedValueKind_Range, DbValueType_Int32, range};
  return typed;
}

TypedValue* QueryBuilder::List(std::vector<TypedValue*> items) {
  // The vector is moved into the deque before its address is taken; the parameter itself is gone
  // when the call returns.
  auto& kept = valueLists_.emplace_back(std::move(items));
  auto* list = Keep<ValueList>();
  *list = {sizeof(ValueList), static_cast<uint32_t>(kept.size()), kept.data()};
  auto* typed = Keep<TypedValue>();
  *typed = {sizeof(TypedValue), TypedValueKind_List, DbValueType_Int32, list};
  return typed;
}

DbConditionNode* QueryBuilder::Leaf(int32_t kind, DbFieldInfo* field, TypedValue* value) {
  auto* leaf = Keep<DbConditionLeaf>();
  leaf->field = field;
  leaf->value = value;
  auto* node = Keep<DbConditionNode>();
  node->kind = kind;
  node->leaf = leaf;
  return node;
}

// Children are created first and passed in, so a condition tree is built from the leaves up. The
// node refers to the kept copy of the pointer list, not to the caller's vector.
DbConditionNode* QueryBuilder::Group(int32_t kind, std::vector<DbConditionNode*> children) {
  auto& kept = childLists_.emplace_back(std::move(children));
  auto* node = Keep<DbConditionNode>();
  node->kind = kind;
  node->nChildren = static_cast<uint32_t>(kept.size());
  node->children = kept.data();
  return node;
}

// Inner nodes join two subtrees that already exist; the ends of the tree come from TableNode,
// which sets a table in place of subtrees.
JoinTreeNode* QueryBuilder::Join(uint32_t type, JoinTreeNode* from, JoinTreeNode* to, LinkTreeNode* link) {
  auto* node = Keep<JoinTreeNode>();
  node->operatorType = type;
  node->fromSubJoinTree = from;
  node->toSubJoinTree = to;
  node->linkTreeRoot = link;
  return node;
}

JoinTreeNode* QueryBuilder::TableNode(DbTableInfo* table) {
  auto* node = Keep<JoinTreeNode>();
  node->operatorType = DbJoin_Table;
  node->table = table;
  return node;
}

LinkTreeNode* QueryBuilder::Link(uint32_t op, LinkTreeNode* from, LinkTreeNode* to) {
  auto* node = Keep<LinkTreeNode>();
  node->operatorType = op;
  node->fromSubLinkTree = from;
  node->toSubLinkTree = to;
  return node;
}

// Operands are the ends of a link tree, and Link combines them or other links under an operator.
LinkTreeNode* QueryBuilder::LinkOperand(TypedValue* value) {
  auto* node = Keep<LinkTreeNode>();
  node->operatorType = DbLink_Operand;
  node->value = value;
  return node;
}

void QueryBuilder::Select(std::vector<DbFieldInfo*> fields) {
  // Replaces any earlier selection, whereas GroupBy, SortBy and Parameter append to theirs.
  fields_ = std::move(fields);
  query.nRequiredFields = static_cast<uint32_t>(fields_.size());
  query.requiredFields = fields_.data();
}

void QueryBuilder::GroupBy(DbFieldInfo* field) {
  auto* group = Keep<DbGroupField>();
  group->field = field;
  groups_.push_back(group);
  query.nGroupFields = static_cast<uint32_t>(groups_.size());
  query.groupFields = groups_.data();
}

void QueryBuilder::SortBy(DbFieldInfo* field, bool ascending) {
  auto* sort = Keep<DbSortField>();
  sort->field = field;
  sort->Ascending = ascending ? 1 : 0;
  sorts_.push_back(sort);
  query.nSortFields = static_cast<uint32_t>(sorts_.size());
  query.sortFields = sorts_.data();
}

void QueryBuilder::Parameter(const std::u16string& name, uint32_t direction, TypedValue* value) {
  auto* parameter = Keep<DbParameterInfo>();
  parameter->size = sizeof *parameter;
  parameter->name = KeepText(name);
  parameter->direction = direction;
  parameters_.push_back(parameter);
  // The two vectors grow in step, so value i belongs to parameter i and the single count covers
  // both arrays.
  parameterValues_.push_back(value);
  query.nParameters = static_cast<uint32_t>(parameters_.size());
  query.parameters = parameters_.data();
  query.parameterValues = parameterValues_.data();
}

}  // namespace ovdb::testing
