#include "dbdll/src/single_sign_on.h"

#include <new>

#include "ovdb/codes.h"
#include "src/search_path.h"

namespace ovdb {
namespace {

namespace sso = ZumlibsecurityLite103;

// The largest code that the companion documents.
constexpr uint32_t kLastSessionError = sso::SessionError_Internal;

bool IsBareName(std::u16string_view fileName) {
  return fileName.find_first_of(u"\\/") == std::u16string_view::npos;
}

[[noreturn]] void ThrowFailure(sso::SSOSessionManager& manager, const sso::SessionResult& result,
                               uint32_t lcid) {
  throw SessionManagerException(result.code, DescribeSessionError(manager, result.code, lcid));
}

}  // namespace

DbResult MapSessionManagerError(uint32_t code) noexcept {
  return code <= kLastSessionError ? DbResult{DbErr_SessionManagerBase + code} : DbResult{DbErr_Unexpected};
}

SingleSignOnFailure SingleSignOnFailureOf(const std::exception_ptr& failure) noexcept {
  if (!failure) return {DbErr_Unexpected, nullptr};
  try {
    std::rethrow_exception(failure);
  } catch (const SessionManagerException& exception) {
    const DbResult result = MapSessionManagerError(exception.Code());
    try {
      return {result, CreateErrorInfo(result, exception.Text())};
    } catch (const std::bad_alloc&) {
      return {DbErr_OutOfMemory, nullptr};
    }
  } catch (const std::bad_alloc&) {
    return {DbErr_OutOfMemory, nullptr};
  } catch (...) {
    return {DbErr_Unexpected, nullptr};
  }
}

std::u16string DescribeSessionError(sso::SSOSessionManager& manager, uint32_t code, uint32_t lcid) {
  const uint32_t length = manager.DescribeError(code, lcid, nullptr, 0);
  std::u16string text(size_t{length} + 1, u'\0');
  const uint32_t written = manager.DescribeError(code, lcid, text.data(), length + 1);
  // A text that changed its length between the calls is not trusted.
  text.resize(written == length ? length : 0);
  return text;
}

SingleSignOnSession::SingleSignOnSession(SingleSignOnSession&& other) noexcept
    : manager_(other.manager_), token_(other.token_), lcid_(other.lcid_) {
  other.manager_ = nullptr;
}

SingleSignOnSession::~SingleSignOnSession() {
  if (manager_) (void)manager_->LeaveSession(&token_);
}

void SingleSignOnSession::Leave() {
  if (!manager_) return;
  sso::SSOSessionManager& manager = *manager_;
  manager_ = nullptr;
  const sso::SessionResult result = manager.LeaveSession(&token_);
  if (result.failed) ThrowFailure(manager, result, lcid_);
}

SingleSignOnSession SingleSignOnManager::EnterSession(std::u16string_view key, uint32_t lcid) {
  sso::SessionToken token{};
  const sso::SessionResult obtained =
      manager_->ObtainToken(key.data(), static_cast<uint32_t>(key.size()), &token);
  if (obtained.failed) ThrowFailure(*manager_, obtained, lcid);
  const sso::SessionResult entered = manager_->EnterSession(&token);
  if (entered.failed) ThrowFailure(*manager_, entered, lcid);
  return SingleSignOnSession(*manager_, token, lcid);
}

SingleSignOnManager SingleSignOnLibrary::Manager() {
  const std::lock_guard lock(mutex_);
  if (!manager_) {
    platform::LoadedLibrary library;
    // The companion is installed beside the driver; another file of that name on the system's
    // search path must not answer for it.
    if (IsBareName(fileName_)) {
      if (const auto directory = GetModuleDirectory(platform::ThisModule()))
        library = LoadLibraryFromDirectory(*directory + fileName_);
    } else {
      library = LoadLibraryFromDirectory(fileName_);
    }
    auto* instance = library.Symbol<sso::InstanceFunction>(sso::kInstanceEntryPoint);
    sso::SSOSessionManager* manager = instance ? instance(sso::kInterfaceVersion) : nullptr;
    if (!manager) throw SingleSignOnUnavailable();
    library_ = std::move(library);
    manager_ = manager;
  }
  return SingleSignOnManager(*manager_);
}

SingleSignOnLibrary& SingleSignOnLibrary::Process() {
  static SingleSignOnLibrary library;
  return library;
}

}  // namespace ovdb
