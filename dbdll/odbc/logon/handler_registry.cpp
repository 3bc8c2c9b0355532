#include "dbdll/odbc/logon/handler_registry.h"

#include <typeinfo>

namespace ovdb {

HandlerRegistry::~HandlerRegistry() {
  const std::lock_guard guard(lock_);
  handlers_.clear();
  nextHandle_ = 0;
}

uint32_t HandlerRegistry::RegisterHandler(std::unique_ptr<DbUIRequestHandler> handler) {
  const std::lock_guard guard(lock_);
  for (const auto& [handle, registered] : handlers_) {
    // The same class exactly: a subclass answers other requests than its base.
    if (typeid(*registered) == typeid(*handler)) return handle;
  }
  while (handlers_.contains(nextHandle_)) ++nextHandle_;
  const uint32_t handle = nextHandle_;
  handlers_.emplace(handle, std::move(handler));
  ++nextHandle_;
  return handle;
}

DbUIRequestHandler* HandlerRegistry::FindHandler(uint32_t handle) const {
  const std::lock_guard guard(lock_);
  const auto found = handlers_.find(handle);
  return found == handlers_.end() ? nullptr : found->second.get();
}

HandlerRegistry& ProcessHandlerRegistry() {
  static HandlerRegistry registry;
  return registry;
}

}  // namespace ovdb
