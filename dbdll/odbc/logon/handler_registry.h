// The process's request handlers under their numbers. There is one handler object per class for
// the life of the process: registering a second object of a class that is already there gives the
// first one's number, so building the same dialog again yields the same numbers, and a number the
// host kept from an earlier dialog still finds its handler.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "dbdll/odbc/logon/request_handler.h"

namespace ovdb {

class HandlerRegistry {
 public:
  HandlerRegistry() = default;
  HandlerRegistry(const HandlerRegistry&) = delete;
  HandlerRegistry& operator=(const HandlerRegistry&) = delete;
  ~HandlerRegistry();

  // The handler's number; the handler is never null. When an object of the very same class (a subclass does
  // not count) is registered already, the new one is destroyed and the existing number answered. Numbers are
  // given out from 0 upwards in the order in which the classes first arrive.
  uint32_t RegisterHandler(std::unique_ptr<DbUIRequestHandler> handler);

  // The handler registered under the number, or null. The handler lives as long as the registry,
  // so the caller runs it after the lock has been released.
  DbUIRequestHandler* FindHandler(uint32_t handle) const;

 private:
  mutable std::mutex lock_;
  std::map<uint32_t, std::unique_ptr<DbUIRequestHandler>> handlers_;
  uint32_t nextHandle_ = 0;
};

// The one registry of the process; its handlers are destroyed when the library unloads.
HandlerRegistry& ProcessHandlerRegistry();

// Creates a handler of the class with the registry and locale of the dialog being built and
// registers it. Nothing without a registry: a caller that builds no dialog passes none.
template <typename Handler>
std::optional<uint32_t> RegisterRequestHandler(HandlerRegistry* registry, std::u16string_view locale) {
  if (!registry) return std::nullopt;
  return registry->RegisterHandler(std::make_unique<Handler>(registry, locale));
}

}  // namespace ovdb
