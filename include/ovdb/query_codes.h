/* The codes of a query definition: what the host writes into the fields of DbQueryDefinition and its
   items that the records themselves leave open. The query-builder companion reads them to write SQL;
   a code it does not know makes it refuse the query with DbErr_NotSupported. Valid as C and as C++. */
#ifndef OVDB_QUERY_CODES_H
#define OVDB_QUERY_CODES_H

#include "ovdb/base.h"

/* DbConditionNode.kind. And and Or combine the children; every other kind is a leaf that compares
   its field with its value. */
enum DbConditionKind {
  DbCondition_And = 1,             /* every child holds; no children: always true */
  DbCondition_Or = 2,              /* some child holds; no children: always false */
  DbCondition_Equal = 10,          /* field = value; with a NULL value: field IS NULL */
  DbCondition_NotEqual = 11,       /* field <> value; with a NULL value: field IS NOT NULL */
  DbCondition_Less = 12,           /* field < value */
  DbCondition_LessOrEqual = 13,    /* field <= value */
  DbCondition_Greater = 14,        /* field > value */
  DbCondition_GreaterOrEqual = 15, /* field >= value */
  DbCondition_InRange = 16,        /* the value is a range: field within its bounds */
  DbCondition_NotInRange = 17,     /* the value is a range: field outside its bounds */
  DbCondition_InList = 18,         /* the value is a list: field equals one of its items */
  DbCondition_NotInList = 19,      /* the value is a list: field equals none of its items */
  DbCondition_IsNull = 20,         /* field IS NULL; the value is not read */
  DbCondition_IsNotNull = 21,      /* field IS NOT NULL; the value is not read */
  DbCondition_Like = 22,           /* field LIKE value, a text pattern with % and _ */
  DbCondition_NotLike = 23         /* field NOT LIKE value */
};

/* The value of a condition leaf may be a scalar, a range, a list, another field (TypedValueKind_Field)
   or a parameter of the query definition (TypedValueKind_Parameter: its entry of parameterValues is
   used). A bound of a ValueRange whose kind is TypedValueKind_None leaves that side open; a bound's
   flag (lowFlag, highFlag) non-zero includes the bound itself, 0 excludes it. */

/* LinkTreeNode.operatorType: the ON condition of a join. */
enum DbLinkOperator {
  DbLink_Operand = 0,        /* a leaf: its value is a field, a scalar or a parameter */
  DbLink_And = 1,            /* both sub-trees hold */
  DbLink_Or = 2,             /* either sub-tree holds */
  DbLink_Equal = 10,         /* from-operand = to-operand */
  DbLink_NotEqual = 11,      /* from-operand <> to-operand */
  DbLink_Less = 12,          /* from-operand < to-operand */
  DbLink_LessOrEqual = 13,   /* from-operand <= to-operand */
  DbLink_Greater = 14,       /* from-operand > to-operand */
  DbLink_GreaterOrEqual = 15 /* from-operand >= to-operand */
};

/* JoinTreeNode.operatorType. A table node names one table and has no sub-trees; a join node joins
   its from sub-tree (left) to its to sub-tree (right) on its link tree. */
enum DbJoinOperator {
  DbJoin_Table = 0,      /* a leaf: the node's table */
  DbJoin_Inner = 1,      /* INNER JOIN */
  DbJoin_LeftOuter = 2,  /* LEFT OUTER JOIN: every row of the from side */
  DbJoin_RightOuter = 3, /* RIGHT OUTER JOIN: every row of the to side */
  DbJoin_FullOuter = 4   /* FULL OUTER JOIN: every row of both sides */
};

/* DbFieldInfo.fieldKind. */
enum DbFieldKind {
  DbFieldKind_Column = 1,    /* the column `name` of the field's table */
  DbFieldKind_Expression = 2 /* the SQL text `expression`; a non-empty `name` is its alias */
};

/* DbFieldInfo.SummaryOp: the aggregate a field is read through. */
enum DbSummaryOp {
  DbSummary_None = 0,
  DbSummary_Sum = 1,
  DbSummary_Count = 2,
  DbSummary_Average = 3,
  DbSummary_Minimum = 4,
  DbSummary_Maximum = 5,
  DbSummary_CountDistinct = 6 /* the number of different values */
};

/* DbSortField.Ascending: non-zero sorts ascending, 0 descending. */

#endif
