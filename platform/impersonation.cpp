#include "platform/impersonation.h"

#include <atomic>

namespace ovdb::platform {
namespace {

std::atomic<ImpersonationService*> substitute{nullptr};

}  // namespace

ImpersonationService& CurrentImpersonation() {
  ImpersonationService* service = substitute.load();
  return service ? *service : SystemImpersonation();
}

ScopedImpersonationService::ScopedImpersonationService(ImpersonationService& replacement)
    : former_(substitute.exchange(&replacement)) {}

ScopedImpersonationService::~ScopedImpersonationService() {
  substitute.store(former_);
}

}  // namespace ovdb::platform
