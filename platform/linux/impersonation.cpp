#include "platform/impersonation.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/utf.h"

namespace ovdb::platform {
namespace {

// Windows' ERROR_NOT_SUPPORTED: the code the driver's messages show for the refusal.
constexpr uint32_t kNotSupported = 50;

// Linux has no logon of an account by password that a thread could enter, so a logon that asks for
// one fails instead of connecting under the process's own account.
class LinuxImpersonation final : public ImpersonationService {
 public:
  ImpersonationOutcome Impersonate(std::u16string_view, std::optional<std::u16string_view>,
                                   std::u16string_view) override {
    return {ImpersonationStep::LogOn, kNotSupported};
  }

  // Nothing was ever entered, so the thread is always itself.
  uint32_t Revert() override { return 0; }

  std::optional<std::u16string> CurrentUserName() override {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 1024);
    for (;;) {
      passwd entry{};
      passwd* found = nullptr;
      const int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
      if (error == ERANGE && buffer.size() < (size_t{1} << 20)) {
        buffer.resize(buffer.size() * 2);
        continue;
      }
      if (error != 0 || !found || !found->pw_name) return std::nullopt;
      return Utf8ToUtf16(found->pw_name);
    }
  }

  std::u16string ErrorText(uint32_t code) override {
    if (code == kNotSupported) return u"Running as another account is not supported on this system.";
    return SystemErrorText(code);
  }
};

}  // namespace

ImpersonationService& SystemImpersonation() {
  static LinuxImpersonation service;
  return service;
}

}  // namespace ovdb::platform
