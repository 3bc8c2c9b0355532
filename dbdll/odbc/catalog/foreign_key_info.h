// One foreign key as SQLForeignKeys describes it: both tables, the key's and the referenced key's
// names, and the column pairs in key order.
#pragma once

#include <string>
#include <vector>

namespace ovdb {

struct ForeignKeyInfo {
  ForeignKeyInfo() = default;
  ForeignKeyInfo(const ForeignKeyInfo&) = default;
  ForeignKeyInfo& operator=(const ForeignKeyInfo&) = default;
  ForeignKeyInfo(ForeignKeyInfo&&) noexcept = default;
  ForeignKeyInfo& operator=(ForeignKeyInfo&&) noexcept = default;
  virtual ~ForeignKeyInfo() = default;

  // PK_NAME and FK_NAME; empty where the driver names none.
  std::u16string primaryKeyName;
  std::u16string foreignKeyName;
  std::u16string primaryCatalog;
  std::u16string primaryOwner;
  std::u16string primaryTable;
  // Catalog, owner and name joined by the driver's conventions, without quotes.
  std::u16string primaryQualifiedName;
  std::vector<std::u16string> primaryColumns;
  std::u16string foreignCatalog;
  std::u16string foreignOwner;
  std::u16string foreignTable;
  std::u16string foreignQualifiedName;
  // Pair by pair with primaryColumns.
  std::vector<std::u16string> foreignColumns;
};

}  // namespace ovdb
