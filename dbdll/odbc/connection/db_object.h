// One entry of the catalog: a table, view, synonym, alias or stored procedure, as the connection's
// lists keep it and the host's records receive it.
#pragma once

#include <string>

namespace ovdb {

struct DBObject {
  DBObject() = default;
  DBObject(const DBObject&) = default;
  DBObject& operator=(const DBObject&) = default;
  DBObject(DBObject&&) noexcept = default;
  DBObject& operator=(DBObject&&) noexcept = default;
  virtual ~DBObject() = default;

  void Clear() { *this = DBObject(); }

  // Empty when the driver names the catalog by a path of the file system.
  std::u16string catalog;
  std::u16string owner;
  std::u16string name;
  // The driver's table type ("TABLE", "VIEW" ...), perhaps rewritten by the dialect; "STORED PROCEDURE"
  // for a procedure.
  std::u16string type;
  std::u16string remarks;
  // Catalog, owner and name joined by the driver's conventions, without quotes.
  std::u16string qualifiedName;
};

}  // namespace ovdb
