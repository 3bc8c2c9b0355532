// MySQL and Teradata: each needs only its own binding of a few types.
#pragma once

#include "dbdll/odbc/dialects/magic_wand.h"

namespace ovdb {

// Dates and times are bound in their own structures rather than as timestamps.
class CMySQLMagicWand : public CMagicWand {
 public:
  void ChooseBinding(CColumn& column) override;
};

// Integers are bound with their own width and sign rather than as doubles.
class CTeraMagicWand : public CMagicWand {
 public:
  void ChooseBinding(CColumn& column) override;
};

}  // namespace ovdb
