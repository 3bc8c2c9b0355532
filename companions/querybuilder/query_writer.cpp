/*
 * Turns a host's query definition into the clause texts of one SQL statement, or into a single
 * procedure call when the first table is a stored procedure. Write picks between the two and fills
 * the clauses; tables, joins and conditions are walked as trees, and their leaves end in quoted
 * names or literals. Anything that cannot be expressed throws Unsupported, so a caller gets a
 * whole result or none. The join walk notes each table it writes, and the check after it relies on
 * those notes. One writer therefore serves one query.
 */
#include "companions/querybuilder/query_writer.h"

#include <optional>
#include <span>
#include <vector>

#include "companions/querybuilder/name_rules.h"
#include "companions/querybuilder/sql_text.h"
#include "companions/querybuilder/value_literal.h"
#include "ovdb/codes.h"
#include "ovdb/query_codes.h"
#include "tqlib/tqlib.h"

namespace ovdb::qb {
namespace {

// Pairs a host array with its count. A null array counts as empty whatever its count says, so
// loops over the result need no check of their own; the pointers inside may still be null and are
// checked where they are used.
template <typename Item>
std::span<Item* const> Items(Item* const* array, uint32_t count) {
  if (!array) return {};
  return {array, count};
}

// Puts the separator between parts; no parts give an empty text, which is how GROUP BY and ORDER
// BY become absent clauses. The separator depends on text already being there, so parts must not
// be empty.
std::u16string Joined(const std::vector<std::u16string>& parts, std::u16string_view separator) {
  std::u16string text;
  for (const auto& part : parts) {
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

// Null means the operator is no plain comparison, and the caller refuses it. Link operators come
// through here as well as condition kinds, so both are matched against the condition codes. The
// blanks belong to the symbol, so callers add none.
const char16_t* ComparisonSymbol(int64_t op) {
  switch (op) {
    case DbCondition_Equal:
      return u" = ";
    case DbCondition_NotEqual:
      return u" <> ";
    case DbCondition_Less:
      return u" < ";
    case DbCondition_LessOrEqual:
      return u" <= ";
    case DbCondition_Greater:
      return u" > ";
    case DbCondition_GreaterOrEqual:
      return u" >= ";
    default:
      return nullptr;
  }
}

class QueryWriter {
 public:
  QueryWriter(const Dialect& dialect, const QueryBuilderOptions* options, const DbQueryDefinition& query)
      : dialect_(dialect), options_(options), quoting_(dialect, options), query_(query) {}

  Clauses Write() {
    const auto tables = Items(query_.tables, query_.nTables);
    // The first table decides the form of the statement, so it has to exist before anything else
    // is read.
    if (tables.empty() || !tables.front()) throw Unsupported(u"The query names no table.");
    // Leaves before the Top-N test below, because ProcedureCall does its own check of everything a
    // call cannot carry.
    if (tables.front()->type == DbTableType_StoredProcedure) return ProcedureCall(*tables.front());
    if (query_.nTopNInfos && query_.topNInfos)
      throw Unsupported(u"Top-N requests cannot be written as SQL here.");
    Clauses clauses;
    clauses.selectList = SelectList();
    // A join tree replaces the plain table list. With the list, tables stand side by side
    // separated by commas, and only the where condition relates them.
    clauses.fromClause = query_.joinTreeRoot ? JoinedTables() : TableList();
    // The first tree filters rows and may hold no summary; the second filters groups and may. The
    // flag passed here carries that difference down to each field.
    if (query_.conditionTree1) clauses.whereClause = Condition(*query_.conditionTree1, false);
    clauses.groupByClause = GroupBy();
    if (query_.conditionTree2) clauses.havingClause = Condition(*query_.conditionTree2, true);
    clauses.orderByClause = OrderBy();
    return clauses;
  }

 private:
  // ---- Names -----------------------------------------------------------------------------------

  std::u16string QualifiedTableName(const DbTableInfo& table) const {
    if (!table.name || !*table.name) throw Unsupported(u"A table of the query has no name.");
    return QualifiedTableName(table, table.name);
  }

  std::u16string QualifiedTableName(const DbTableInfo& table, std::u16string_view tableName) const {
    std::vector<std::u16string> qualifiers;
    for (const auto* qualifier : Items(table.qualifiers, table.nQualifiers)) {
      // Null and empty qualifiers are dropped before counting, so an empty catalog followed by the
      // owner dbo is treated as one qualifier, not two.
      if (qualifier && *qualifier) qualifiers.push_back(quoting_.Quote(qualifier));
    }
    if (qualifiers.size() > 2) throw Unsupported(u"A table name has more than two qualifiers.");
    auto name = quoting_.Quote(tableName);
    const char16_t catalogSeparator = Separator(options_ ? options_->catalogSeparator : u'\0');
    const char16_t ownerSeparator = Separator(options_ ? options_->ownerSeparator : u'\0');
    const bool catalogAtEnd = options_ && options_->catalogLocation == QueryBuilderCatalog_AtEnd;
    // With the qualifiers sales and dbo, the table orders and double quotation marks, a catalog at
    // the start gives "sales"."dbo"."orders". A catalog at the end with the separator @ gives
    // "dbo"."orders"@"sales". The first qualifier is taken as the catalog in both cases.
    if (qualifiers.size() == 2) {
      if (catalogAtEnd) return qualifiers[1] + ownerSeparator + name + catalogSeparator + qualifiers[0];
      return qualifiers[0] + catalogSeparator + qualifiers[1] + ownerSeparator + name;
    }
    if (qualifiers.size() == 1) return qualifiers[0] + ownerSeparator + name;
    return name;
  }

  // A connection that reports no separator, as NUL or as a blank, gets the usual dot.
  static char16_t Separator(char16_t given) { return given && given != u' ' ? given : u'.'; }

  // The form a table takes in the FROM clause. The alias follows after a blank without AS, which
  // some databases refuse before a table alias.
  std::u16string TableReference(const DbTableInfo& table) const {
    auto reference = QualifiedTableName(table);
    if (table.alias && *table.alias) reference += u' ' + quoting_.Quote(table.alias);
    return reference;
  }

  // Once a table has an alias in FROM, SQL expects its columns to be addressed through that alias,
  // so the alias wins over the qualified name. This must stay in step with TableReference. A field
  // without a table is written as a bare column name.
  std::u16string ColumnReference(const DbFieldInfo& field) const {
    if (!field.name || !*field.name) throw Unsupported(u"A field of the query has no name.");
    auto column = quoting_.Quote(field.name);
    if (!field.table) return column;
    const auto& table = *field.table;
    if (table.alias && *table.alias) return quoting_.Quote(table.alias) + u'.' + column;
    return QualifiedTableName(table) + u'.' + column;
  }

  // ---- Fields ----------------------------------------------------------------------------------

  std::u16string FieldValue(const DbFieldInfo& field) const {
    switch (field.fieldKind) {
      case DbFieldKind_Column:
        return ColumnReference(field);
      case DbFieldKind_Expression:
        if (!field.expression || !*field.expression)
          throw Unsupported(u"An expression field has no expression.");
        // The expression goes in exactly as the host wrote it. The parentheses keep its operators
        // together when something follows: a + b compared with 5 becomes (a + b) = 5.
        return u"(" + std::u16string(field.expression) + u")";
      default:
        break;
    }
    throw Unsupported(u"A field of an unknown kind cannot be written.");
  }

  // The field with its summary, where summaries are allowed.
  std::u16string Field(const DbFieldInfo* field, bool summaryAllowed) const {
    // Callers hand over their pointers unchecked and rely on this throw; SelectList reads the
    // field again right after the call.
    if (!field) throw Unsupported(u"An item of the query has no field.");
    auto value = FieldValue(*field);
    if (field->SummaryOp == DbSummary_None) return value;
    // SQL evaluates WHERE and GROUP BY before any summary exists. The same refusal covers a field
    // used as the right side of a comparison or in a join link, since Operand passes false.
    if (!summaryAllowed) throw Unsupported(u"A summary cannot stand in a where condition or a group.");
    switch (field->SummaryOp) {
      case DbSummary_Sum:
        return u"SUM(" + value + u")";
      case DbSummary_Count:
        return u"COUNT(" + value + u")";
      case DbSummary_Average:
        return u"AVG(" + value + u")";
      case DbSummary_Minimum:
        return u"MIN(" + value + u")";
      case DbSummary_Maximum:
        return u"MAX(" + value + u")";
      case DbSummary_CountDistinct:
        return u"COUNT(DISTINCT " + value + u")";
      default:
        break;
    }
    throw Unsupported(u"A field has an unknown summary operation.");
  }

  std::u16string SelectList() const {
    std::vector<std::u16string> items;
    for (const auto* field : Items(query_.requiredFields, query_.nRequiredFields)) {
      auto item = Field(field, true);
      // An expression has no column name of its own, so the field's name becomes its alias, as in
      // SUM(("a" * "b")) AS "total". Plain columns are left without one.
      if (field->fieldKind == DbFieldKind_Expression && field->name && *field->name) {
        item += u" AS " + quoting_.Quote(field->name);
      }
      items.push_back(std::move(item));
    }
    if (items.empty()) throw Unsupported(u"The query reads no field.");
    return Joined(items, u", ");
  }

  std::u16string GroupBy() const {
    std::vector<std::u16string> items;
    for (const auto* group : Items(query_.groupFields, query_.nGroupFields)) {
      if (!group) throw Unsupported(u"A group of the query is missing.");
      items.push_back(Field(group->field, false));
    }
    return Joined(items, u", ");
  }

  // Summaries are allowed here, so a grouped query can be sorted by SUM("amount"). The order of
  // the sort fields is kept, since the first one ranks highest.
  std::u16string OrderBy() const {
    std::vector<std::u16string> items;
    for (const auto* sort : Items(query_.sortFields, query_.nSortFields)) {
      if (!sort) throw Unsupported(u"A sort of the query is missing.");
      items.push_back(Field(sort->field, true) + (sort->Ascending ? u" ASC" : u" DESC"));
    }
    return Joined(items, u", ");
  }

  // ---- Tables and joins ------------------------------------------------------------------------

  std::u16string TableList() const {
    std::vector<std::u16string> items;
    for (const auto* table : Items(query_.tables, query_.nTables)) {
      if (!table) throw Unsupported(u"A table of the query is missing.");
      items.push_back(TableReference(*table));
    }
    return Joined(items, u", ");
  }

  // The join tree may hold a different record for the same table, so equal texts count as well as
  // equal addresses. The alias takes part: one table joined to itself as e and as m stays two
  // tables. A null text equals an empty one.
  static bool SameTable(const DbTableInfo& a, const DbTableInfo& b) {
    return &a == &b || (TextOf(a.name) == TextOf(b.name) && TextOf(a.alias) == TextOf(b.alias) &&
                        TextOf(a.fullyQualifiedName) == TextOf(b.fullyQualifiedName));
  }

  std::u16string JoinedTables() {
    // Must run before the check below, since Join is what fills joinedTables_.
    auto text = Join(*query_.joinTreeRoot, 0);
    // A table outside the join tree would drop out of the statement.
    for (const auto* table : Items(query_.tables, query_.nTables)) {
      if (!table) throw Unsupported(u"A table of the query is missing.");
      bool joined = false;
      for (const auto* seen : joinedTables_) joined = joined || SameTable(*seen, *table);
      if (!joined)
        throw Unsupported(u"The table " + std::u16string(TextOf(table->name)) + u" is not in the join tree.");
    }
    return text;
  }

  // Writes the subtree from left to right and records each table it reaches. The root has depth 0
  // and 256 is the deepest level accepted, so a tree that loops back on itself ends in a refusal
  // and not in an exhausted stack.
  std::u16string Join(const JoinTreeNode& node, int depth) {
    if (depth > 256) throw Unsupported(u"The join tree is too deep.");
    if (node.operatorType == DbJoin_Table) {
      if (!node.table || node.fromSubJoinTree || node.toSubJoinTree)
        throw Unsupported(u"A table node of the join tree is malformed.");
      joinedTables_.push_back(node.table);
      return TableReference(*node.table);
    }
    // Stays null for a join type that is known but that the dialect lacks; an unknown type throws
    // inside the switch. The two cases thus get different messages.
    const char16_t* keyword = nullptr;
    switch (node.operatorType) {
      case DbJoin_Inner:
        keyword = u" INNER JOIN ";
        break;
      case DbJoin_LeftOuter:
        keyword = u" LEFT OUTER JOIN ";
        break;
      case DbJoin_RightOuter:
        if (dialect_.rightOuterJoin) keyword = u" RIGHT OUTER JOIN ";
        break;
      case DbJoin_FullOuter:
        if (dialect_.fullOuterJoin) keyword = u" FULL OUTER JOIN ";
        break;
      default:
        throw Unsupported(u"The join tree has an unknown join type.");
    }
    if (!keyword) throw Unsupported(u"This database has no join of that type.");
    if (!node.fromSubJoinTree || !node.toSubJoinTree)
      throw Unsupported(u"A join needs a table on each side.");
    // No join is written without an ON condition, so a missing link cannot turn into a cross
    // product.
    if (!node.linkTreeRoot) throw Unsupported(u"A join has no link.");
    auto from = Join(*node.fromSubJoinTree, depth + 1);
    auto to = Join(*node.toSubJoinTree, depth + 1);
    // Joins group from the left, so a nested left side needs no parentheses. A nested right side
    // does: a INNER JOIN (b LEFT OUTER JOIN c ON ...) ON ... keeps b and c joined first.
    if (node.toSubJoinTree->operatorType != DbJoin_Table) to = u"(" + to + u")";
    return from + keyword + to + u" ON " + Link(*node.linkTreeRoot, depth + 1);
  }

  // Leaves are operands and inner nodes are AND, OR or a comparison. Two linked columns give
  // ("a"."x" = "b"."x" AND "a"."y" = "b"."y"); the parentheses around AND and OR keep the tree's
  // grouping when they are mixed. The depth continues from the join that owns the link, so both
  // trees share one limit.
  std::u16string Link(const LinkTreeNode& node, int depth) const {
    if (depth > 256) throw Unsupported(u"The link tree is too deep.");
    if (node.operatorType == DbLink_Operand) return Operand(node.value);
    if (!node.fromSubLinkTree || !node.toSubLinkTree) throw Unsupported(u"A link needs two sides.");
    const auto from = Link(*node.fromSubLinkTree, depth + 1);
    const auto to = Link(*node.toSubLinkTree, depth + 1);
    if (node.operatorType == DbLink_And) return u"(" + from + u" AND " + to + u")";
    if (node.operatorType == DbLink_Or) return u"(" + from + u" OR " + to + u")";
    const auto* symbol = ComparisonSymbol(node.operatorType);
    if (!symbol) throw Unsupported(u"The link tree has an unknown operator.");
    return from + symbol + to;
  }

  // ---- Values ----------------------------------------------------------------------------------

  // A parameter's value of the query definition, found by the parameter's record or its name.
  const TypedValue* ParameterValue(const DbParameterInfo* parameter) const {
    // Values lie beside the parameters under the same index. The name is compared too, because a
    // condition may point to another record of the same parameter.
    const auto parameters = Items(query_.parameters, query_.nParameters);
    for (std::size_t i = 0; parameter && query_.parameterValues && i < parameters.size(); ++i) {
      const auto* candidate = parameters[i];
      if (candidate == parameter ||
          (candidate && parameter->name && TextOf(candidate->name) == parameter->name)) {
        // A match without a value does not end the search; a later parameter that matches may
        // still have one.
        if (query_.parameterValues[i]) return query_.parameterValues[i];
      }
    }
    throw Unsupported(u"A parameter of the query has no value.");
  }

  // Follows one step only. If the parameter's value is itself a parameter, it comes back as such
  // and is refused by the code that uses it.
  const TypedValue* Resolved(const TypedValue* value) const {
    if (value && value->kind == TypedValueKind_Parameter)
      return ParameterValue(static_cast<const DbParameterInfo*>(value->data));
    return value;
  }

  // A field or a single value.
  std::u16string Operand(const TypedValue* value) const {
    value = Resolved(value);
    // Tested before the null check, so that a field value is written as a column reference and a
    // missing field record is refused by Field.
    if (value && value->kind == TypedValueKind_Field)
      return Field(static_cast<const DbFieldInfo*>(value->data), false);
    if (IsNullValue(value)) return u"NULL";
    // IsNullValue answers true for a null pointer; the analyser cannot see into it.
    return ScalarLiteral(dialect_, *value);  // NOLINT(clang-analyzer-core.NonNullParamChecker)
  }

  // Range bounds and list items must be scalars with data. Parameters are not looked up at this
  // level: only the leaf's own value passes through Resolved, so a parameter inside a range or
  // list is refused.
  std::u16string Bound(const TypedValue* value) const {
    if (IsNullValue(value) || value->kind != TypedValueKind_Scalar)
      throw Unsupported(u"A range bound or list item is not a single value.");
    return ScalarLiteral(dialect_, *value);
  }

  // ---- Conditions ------------------------------------------------------------------------------

  std::u16string Condition(const DbConditionNode& node, bool having, int depth = 0) const {
    if (depth > 256) throw Unsupported(u"The condition tree is too deep.");
    if (node.kind == DbCondition_And || node.kind == DbCondition_Or) {
      std::vector<std::u16string> parts;
      for (const auto* child : Items(node.children, node.nChildren)) {
        if (!child) throw Unsupported(u"A condition of the query is missing.");
        parts.push_back(Condition(*child, having, depth + 1));
      }
      // An empty AND holds for every row and an empty OR for none, the neutral values of the two
      // operators, so an empty group changes nothing in the group around it.
      if (parts.empty()) return node.kind == DbCondition_And ? u"1 = 1" : u"1 = 0";
      // A single child needs no parentheses of its own; two or more are bracketed so that an OR
      // inside an AND keeps its meaning.
      if (parts.size() == 1) return parts.front();
      return u"(" + Joined(parts, node.kind == DbCondition_And ? u" AND " : u" OR ") + u")";
    }
    if (!node.leaf || !node.leaf->field) throw Unsupported(u"A condition of the query has no field.");
    // The value is resolved whatever the operator, so even IS NULL is refused when its leaf names
    // a parameter that has no value.
    return Leaf(node.kind, Field(node.leaf->field, having), Resolved(node.leaf->value));
  }

  // Takes the field as finished SQL and the value already resolved. Kinds with a form of their own
  // are handled in the switch; what remains must be one of the six comparisons.
  std::u16string Leaf(int32_t kind, const std::u16string& field, const TypedValue* value) const {
    switch (kind) {
      case DbCondition_IsNull:
        return field + u" IS NULL";
      case DbCondition_IsNotNull:
        return field + u" IS NOT NULL";
      case DbCondition_InRange:
        return Range(field, value);
      case DbCondition_NotInRange:
        return u"NOT (" + Range(field, value) + u")";
      case DbCondition_InList:
        // The last argument stands in for an empty list: nothing is in it, so IN is false and NOT
        // IN is true for every row.
        return List(field, value, u" IN (", u"1 = 0");
      case DbCondition_NotInList:
        return List(field, value, u" NOT IN (", u"1 = 1");
      case DbCondition_Like:
        return field + u" LIKE " + Bound(value);
      case DbCondition_NotLike:
        return field + u" NOT LIKE " + Bound(value);
      default:
        break;
    }
    const auto* symbol = ComparisonSymbol(kind);
    if (!symbol) throw Unsupported(u"A condition has an unknown operator.");
    // A leaf without a value, or with a value without data, compares with NULL.
    if (IsNullValue(value)) {
      if (kind == DbCondition_Equal) return field + u" IS NULL";
      if (kind == DbCondition_NotEqual) return field + u" IS NOT NULL";
      throw Unsupported(u"Only equality can be asked of NULL.");
    }
    if (value && value->kind != TypedValueKind_Scalar && value->kind != TypedValueKind_Field) {
      throw Unsupported(u"A comparison needs a single value.");
    }
    return field + symbol + Operand(value);
  }

  std::u16string Range(const std::u16string& field, const TypedValue* value) const {
    if (!value || value->kind != TypedValueKind_Range || !value->data)
      throw Unsupported(u"A range condition needs a range.");
    const auto& range = *static_cast<const ValueRange*>(value->data);
    // A missing bound leaves that side open, and the flags tell whether a bound belongs to the
    // range.
    const bool hasLow = !IsNullValue(range.low);
    const bool hasHigh = !IsNullValue(range.high);
    if (!hasLow && !hasHigh) throw Unsupported(u"A range has neither bound.");
    // BETWEEN includes both ends, so it fits only when both flags are set. From 10 included to 20
    // excluded gives ("t"."x" >= 10 AND "t"."x" < 20), and a lone upper bound just "t"."x" < 20.
    if (hasLow && hasHigh && range.lowFlag && range.highFlag) {
      return field + u" BETWEEN " + Bound(range.low) + u" AND " + Bound(range.high);
    }
    std::vector<std::u16string> parts;
    if (hasLow) parts.push_back(field + (range.lowFlag ? u" >= " : u" > ") + Bound(range.low));
    if (hasHigh) parts.push_back(field + (range.highFlag ? u" <= " : u" < ") + Bound(range.high));
    return parts.size() == 1 ? parts.front() : u"(" + Joined(parts, u" AND ") + u")";
  }

  std::u16string List(const std::u16string& field, const TypedValue* value, const char16_t* keyword,
                      const char16_t* whenEmpty) const {
    if (!value || value->kind != TypedValueKind_List || !value->data)
      throw Unsupported(u"A list condition needs a list.");
    const auto& list = *static_cast<const ValueList*>(value->data);
    std::vector<std::u16string> items;
    // Bound refuses a NULL item. Within NOT IN, a single NULL would keep the condition from being
    // true for any row.
    for (const auto* item : Items(list.items, list.count)) items.push_back(Bound(item));
    // Standard SQL has no empty IN list, so a constant condition replaces the whole text, field
    // included.
    if (items.empty()) return whenEmpty;
    return field + keyword + Joined(items, u", ") + u")";
  }

  // ---- Procedures ------------------------------------------------------------------------------

  // The call with its input values. The result columns need not be named: the call delivers them.
  Clauses ProcedureCall(const DbTableInfo& procedure) const {
    // A call has no place for these parts, and dropping them would change the result, so their
    // presence is refused. Counts matter only beside a non-null array, the same reading as in
    // Items.
    if (query_.nTables > 1 || query_.joinTreeRoot || query_.conditionTree1 || query_.conditionTree2 ||
        (query_.sortFields && query_.nSortFields) || (query_.groupFields && query_.nGroupFields) ||
        (query_.topNInfos && query_.nTopNInfos)) {
      throw Unsupported(u"A procedure call cannot be joined, filtered, grouped or sorted.");
    }
    std::vector<std::u16string> arguments;
    const auto parameters = Items(query_.parameters, query_.nParameters);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      const auto* parameter = parameters[i];
      if (!parameter) throw Unsupported(u"A parameter of the procedure is missing.");
      const auto direction = parameter->direction;
      // Return values and result columns come back from the call and take no place among its
      // arguments.
      if (direction == DbParameterDirection_ReturnValue || direction == DbParameterDirection_ResultColumn)
        continue;
      // Whatever value the host put beside an output parameter is none of the call's.
      if (direction == DbParameterDirection_Output) {
        if (auto argument = OutputArgument(*parameter, i)) arguments.push_back(std::move(*argument));
        continue;
      }
      const TypedValue* value = query_.parameterValues ? query_.parameterValues[i] : nullptr;
      // A missing value is an error, while a value that is present but empty is passed as NULL.
      if (!value) throw Unsupported(u"A parameter of the procedure has no value.");
      arguments.push_back(IsNullValue(value) ? u"NULL" : Bound(value));
    }
    Clauses clauses;
    if (!procedure.name || !*procedure.name) throw Unsupported(u"The procedure of the query has no name.");
    // Uses the ODBC call escape. Only the complete statement is filled and the other clauses stay
    // absent. Arguments 5 and NULL give {call "dbo"."p"(5, NULL)}; without arguments the
    // parentheses are left out too.
    clauses.completeStatement = u"{call " + QualifiedTableName(procedure, ProcedureNameOf(procedure.name));
    if (!arguments.empty()) clauses.completeStatement += u"(" + Joined(arguments, u", ") + u")";
    clauses.completeStatement += u"}";
    return clauses;
  }

  // The stand-in of an output parameter in the call, or none where the database leaves it out. A
  // session variable is named after the parameter, so that the host can read it back.
  std::optional<std::u16string> OutputArgument(const DbParameterInfo& parameter, std::size_t index) const {
    switch (dialect_.outputs) {
      case qb::OutputArgument::Null:
        return u"NULL";
      case qb::OutputArgument::Omitted:
        return std::nullopt;
      case qb::OutputArgument::SessionVariable: {
        const auto name = TextOf(parameter.name);
        // An unnamed parameter is numbered from 1 by its place among all parameters, skipped ones
        // included: unnamed at index 2, it becomes output3. The at sign stays outside the quotes.
        return u"@" + quoting_.Quote(
                          name.empty() ? u"output" + TQLib201::SWCharStringConv::ToString(uint64_t{index + 1})
                                       : std::u16string(name));
      }
    }
    return u"NULL";
  }

  // The dialect, options and query are borrowed and must outlive the writer; options may be null.
  // The joined tables point into the host's join tree.
  const Dialect& dialect_;
  const QueryBuilderOptions* options_;
  IdentifierQuoting quoting_;
  const DbQueryDefinition& query_;
  std::vector<const DbTableInfo*> joinedTables_;
};

}  // namespace

// Each call makes a fresh writer, so the list of joined tables starts empty. The clauses returned
// own their texts and do not depend on the query afterwards.
Clauses WriteQuery(const Dialect& dialect, const QueryBuilderOptions* options,
                   const DbQueryDefinition& query) {
  return QueryWriter(dialect, options, query).Write();
}

}  // namespace ovdb::qb
