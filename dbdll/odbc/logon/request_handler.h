// The answerer of one kind of logon-dialog event. A dialog property that needs answers while the
// user works the dialog (a drop-down filled on opening, an option that clears the others, the
// connection tab of the chosen data source) names its answerer by a number; the host hands that
// number back with the event, and the handler registry finds the object again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dbdll/src/properties.h"
#include "ovdb/codes.h"
#include "ovdb/records.h"

namespace ovdb {

class HandlerRegistry;

class DbUIRequestHandler {
 public:
  // The registry is not owned. The locale is the user-interface locale of the dialog that created
  // the handler first; it never changes afterwards.
  DbUIRequestHandler(HandlerRegistry* registry, std::u16string_view locale)
      : registry_(registry), locale_(locale) {}
  virtual ~DbUIRequestHandler() = default;
  DbUIRequestHandler(const DbUIRequestHandler&) = delete;
  DbUIRequestHandler& operator=(const DbUIRequestHandler&) = delete;

  // Answers the event named by the message (absent when the host sent none) on the dialog's current
  // properties, which it reads and leaves alone. An answer, when there is one, is a new collection
  // telling the host which properties to change; without one the argument stays as it was.
  virtual DbResult HandleRequest(std::optional<std::u16string_view> message,
                                 const DbPropertyCollection* properties, DbPropertyCollectionPtr& answer) = 0;

  HandlerRegistry* registry() const noexcept { return registry_; }
  const std::u16string& locale() const noexcept { return locale_; }

 private:
  HandlerRegistry* registry_;
  std::u16string locale_;
};

}  // namespace ovdb
