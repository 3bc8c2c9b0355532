// The built query-builder companion, loaded by its file name from beside the test program, and the
// records of a query definition built in a test.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "companions/querybuilder/query_builder_interface.h"
#include "ovdb/codes.h"
#include "ovdb/query_codes.h"
#include "platform/library.h"

namespace ovdb::testing {

// What a call answered: the code and the text (a statement, a literal or an error's text).
struct Answer {
  uint32_t result = 0;
  std::u16string text;
};

class Companion {
 public:
  Companion();
  bool Loaded() const { return generate_ != nullptr; }

  // The clauses joined as the driver joins them: " SELECT " list " FROM   " tables ...
  Answer Generate(const std::u16string& driver, const DbQueryDefinition& query,
                  const QueryBuilderOptions& options);
  Answer Literal(const std::u16string& driver, const TypedValue& value);
  // The qualifiers and the name, joined by "|", the name last.
  Answer Split(const std::u16string& name, const QueryBuilderOptions& options);

 private:
  Answer Failure(uint32_t result, DbErrorInfo* errors);

  platform::LoadedLibrary library_;
  QbGenerateQueryFunction* generate_ = nullptr;
  QbFreeQueryFunction* freeQuery_ = nullptr;
  QbFreeErrorInfoFunction* freeErrors_ = nullptr;
  QbConvertValueToStringFunction* convert_ = nullptr;
  QbFreeStringFunction* freeString_ = nullptr;
  QbExtractTableQualifiersFunction* extract_ = nullptr;
  QbFreeStringArrayFunction* freeArray_ = nullptr;
};

QueryBuilderOptions Options(char16_t quote);

// Records that live as long as the builder; pointers into it stay valid.
class QueryBuilder {
 public:
  QueryBuilder();
  DbTableInfo* Table(const std::u16string& name, const std::u16string& alias = {});
  DbFieldInfo* Column(DbTableInfo* table, const std::u16string& name, int32_t summary = DbSummary_None);
  DbFieldInfo* Expression(const std::u16string& expression, const std::u16string& alias);
  TypedValue* Int(int32_t value);
  TypedValue* Text(const std::u16string& value);
  TypedValue* Date(int32_t julianDay);
  // A value whose data the caller keeps.
  TypedValue* Scalar(uint32_t type, const void* data);
  TypedValue* Null();
  TypedValue* FieldValue(DbFieldInfo* field);
  TypedValue* Range(TypedValue* low, bool lowIncluded, TypedValue* high, bool highIncluded);
  TypedValue* List(std::vector<TypedValue*> items);
  DbConditionNode* Leaf(int32_t kind, DbFieldInfo* field, TypedValue* value);
  DbConditionNode* Group(int32_t kind, std::vector<DbConditionNode*> children);
  JoinTreeNode* Join(uint32_t type, JoinTreeNode* from, JoinTreeNode* to, LinkTreeNode* link);
  JoinTreeNode* TableNode(DbTableInfo* table);
  LinkTreeNode* Link(uint32_t op, LinkTreeNode* from, LinkTreeNode* to);
  LinkTreeNode* LinkOperand(TypedValue* value);

  void Select(std::vector<DbFieldInfo*> fields);
  void GroupBy(DbFieldInfo* field);
  void SortBy(DbFieldInfo* field, bool ascending);
  void Parameter(const std::u16string& name, uint32_t direction, TypedValue* value);

  DbQueryDefinition query{};

 private:
  template <typename Record>
  Record* Keep();
  std::deque<std::u16string> texts_;
  std::deque<std::vector<char>> records_;
  std::vector<DbTableInfo*> tables_;
  std::vector<DbFieldInfo*> fields_;
  std::vector<DbSortField*> sorts_;
  std::vector<DbGroupField*> groups_;
  std::vector<DbParameterInfo*> parameters_;
  std::vector<TypedValue*> parameterValues_;
  std::deque<std::vector<DbConditionNode*>> childLists_;
  std::deque<std::vector<TypedValue*>> valueLists_;
  char16_t* KeepText(const std::u16string& text);
};

}  // namespace ovdb::testing
