// One report's query: customers left-joined to their orders, filtered, grouped, summed and sorted,
// with a column name holding a quote and a compared value holding a quote, a backslash, a comment
// marker and a semicolon.
#pragma once

#include "tests/querybuilder/companion.h"

namespace ovdb::testing {

struct SalesQuery {
  QueryBuilder builder;
  SalesQuery() {
    auto& b = builder;
    auto* customers = b.Table(u"customers", u"c");
    auto* orders = b.Table(u"orders", u"o");
    auto* name = b.Column(customers, u"na\"me");
    auto* id = b.Column(customers, u"id");
    auto* amount = b.Column(orders, u"amount");
    b.Select({name, b.Column(orders, u"amount", DbSummary_Sum)});
    b.query.joinTreeRoot = b.Join(DbJoin_LeftOuter, b.TableNode(customers), b.TableNode(orders),
                                  b.Link(DbLink_Equal, b.LinkOperand(b.FieldValue(id)),
                                         b.LinkOperand(b.FieldValue(b.Column(orders, u"customer")))));
    b.query.conditionTree1 = b.Group(
        DbCondition_And, {b.Leaf(DbCondition_NotEqual, name, b.Text(u"O'Brien\\ --;")),
                          b.Leaf(DbCondition_InList, id, b.List({b.Int(1), b.Int(2), b.Int(3)})),
                          b.Leaf(DbCondition_InRange, amount, b.Range(b.Int(1), true, b.Int(100), true))});
    b.GroupBy(name);
    b.query.conditionTree2 =
        b.Leaf(DbCondition_Greater, b.Column(orders, u"amount", DbSummary_Sum), b.Int(5));
    b.SortBy(name, false);
  }
};

}  // namespace ovdb::testing
