#include "src/query_definition_dump.h"

#include <cstdint>
#include <string_view>

#include "src/join_tree_dump.h"
#include "src/tracing.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

using Lines = std::vector<std::u16string>;

std::u16string Number(int64_t value) {
  return TQLib201::SWCharStringConv::ToString(value);
}

std::u16string Text(const DbChar* text) {
  return std::u16string(TQLib201::View(text));
}

std::u16string FieldName(const DbFieldInfo* field) {
  return field ? Text(field->name) : u"NULL";
}

// A field's table is named by its fully qualified name.
std::u16string TableName(const DbFieldInfo* field) {
  return field && field->table ? Text(field->table->fullyQualifiedName) : u"NULL";
}

// One item family: its count, then one line per index, or one line when the array is absent.
struct Family {
  std::u16string_view countName;
  std::u16string_view arrayName;
  std::u16string_view entryPrefix;
};

template <typename Item, typename Describe>
void DescribeFamily(Lines& lines, const Family& family, uint32_t count, Item* const* items,
                    Describe describe) {
  lines.push_back(std::u16string(family.countName) + u" = " + Number(count));
  if (!items) {
    lines.push_back(std::u16string(family.arrayName) + u" is NULL");
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!items[i]) {
      lines.push_back(u"NULL");
      continue;
    }
    lines.push_back(std::u16string(family.entryPrefix) + Number(i) + u": " + describe(*items[i]));
  }
}

std::u16string Qualifiers(const DbTableInfo& table) {
  std::u16string joined;
  if (!table.qualifiers) return joined;
  for (uint32_t i = 0; i < table.nQualifiers; ++i) {
    if (i > 0) joined += u';';
    joined += Text(table.qualifiers[i]);
  }
  return joined;
}

std::u16string DescribeTable(const DbTableInfo& table) {
  return u"Name=" + Text(table.name) + u",Alias=" + Text(table.alias) + u",Fully qualified name=" +
         Text(table.fullyQualifiedName) + u",Type=" + Number(table.type) + u",Qualifiers=" +
         Qualifiers(table);
}

std::u16string DescribeRequiredField(const DbFieldInfo& field) {
  return u"Name=" + Text(field.name) + u",Table=" + TableName(&field) + u",Type=" + Number(field.type) +
         u",nBytesInField=" + Number(field.nBytesInField) + u",expression=" + Text(field.expression) +
         u",SummaryOp=" + Number(field.SummaryOp);
}

std::u16string DescribeGroupField(const DbGroupField& group) {
  return u"Field name=" + FieldName(group.field) + u",Table name for this table=" + TableName(group.field);
}

std::u16string DescribeSortField(const DbSortField& sort) {
  return u"Field name=" + FieldName(sort.field) + u",Table name=" + TableName(sort.field) + u",Ascending=" +
         Number(sort.Ascending);
}

// The byte count follows its name without an equals sign, as the trace has it.
std::u16string DescribeParameter(const DbParameterInfo& parameter) {
  return u"Parameter name=" + Text(parameter.name) + u",nBytesInField" + Number(parameter.nBytesInField) +
         u",dataType=" + Number(parameter.dataType);
}

std::u16string TopNField(const DbFieldInfo* field, std::u16string_view role) {
  if (!field) return u"NULL";
  return Text(field->name) + u",Table name for this " + std::u16string(role) + u"=" + TableName(field);
}

std::u16string DescribeTopN(const DbTopNInfo& topN) {
  return u"Group field name=" + TopNField(topN.groupField, u"group field") + u",Summary field name=" +
         TopNField(topN.summaryField, u"summary field") + u",doTopN=" + Number(topN.doTopN) + u",numToDo=" +
         Number(topN.numToDo) + u",includeTies=" + Number(topN.includeTies) + u",includeOthers=" +
         Number(topN.includeOthers);
}

}  // namespace

std::vector<std::u16string> DescribeQueryItems(const DbQueryDefinition& query) {
  Lines lines;
  DescribeFamily(lines, {u"nTables", u"tables", u"Table "}, query.nTables, query.tables, DescribeTable);
  DescribeFamily(lines, {u"nRequiredFields", u"requiredFields", u"Field "}, query.nRequiredFields,
                 query.requiredFields, DescribeRequiredField);
  DescribeFamily(lines, {u"nGroupFields", u"groupFields", u"Group Field "}, query.nGroupFields,
                 query.groupFields, DescribeGroupField);
  DescribeFamily(lines, {u"nSortFields", u"sortFields", u"Sort Field "}, query.nSortFields, query.sortFields,
                 DescribeSortField);
  DescribeFamily(lines, {u"nParameters", u"parameters", u"Parameter "}, query.nParameters, query.parameters,
                 DescribeParameter);
  DescribeFamily(lines, {u"nTopNInfos", u"topNInfos", u"TopNInfo "}, query.nTopNInfos, query.topNInfos,
                 DescribeTopN);
  return lines;
}

void TraceQueryDefinition(const DbQueryDefinition* query) {
  if (!query || !IsTraceLevelEnabled(TraceLevel::QueryDefinition)) return;
  for (const std::u16string& line : DescribeQueryItems(*query)) Trace(TraceLevel::QueryDefinition, line);
  TraceJoinTree(query->joinTreeRoot, TraceLevel::QueryDefinition);
}

}  // namespace ovdb
