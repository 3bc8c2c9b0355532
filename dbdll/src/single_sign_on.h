// The driver's side of the single-sign-on companion: a key from the host's logon becomes a session
// that the connect runs in. The companion is loaded the first time a logon brings a key.
#pragma once

#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "companions/sso/sso_session_manager.h"
#include "dbdll/src/error_chain.h"
#include "ovdb/base.h"
#include "ovdb/codes.h"
#include "platform/library.h"

namespace ovdb {

inline constexpr std::u16string_view kSingleSignOnLibraryName = u"libZUMSecurityLitew-1-3.dll";

// A failure that the companion reported: its code (0 to 4 are known) and its text.
class SessionManagerException : public std::exception {
 public:
  SessionManagerException(uint32_t code, std::u16string text) : code_(code), text_(std::move(text)) {}
  uint32_t Code() const noexcept { return code_; }
  const std::u16string& Text() const noexcept { return text_; }
  const char* what() const noexcept override { return "single sign-on failed"; }

 private:
  uint32_t code_;
  std::u16string text_;
};

// The companion is not installed beside the driver, or is not the one the driver was built for.
class SingleSignOnUnavailable : public std::runtime_error {
 public:
  SingleSignOnUnavailable() : std::runtime_error("the single sign-on library is not available") {}
};

// DbErr_SessionManagerBase plus the code for the known codes 0 to 4; DbErr_Unexpected for others.
DbResult MapSessionManagerError(uint32_t code) noexcept;

// What the host is told of a failed single-sign-on step.
struct SingleSignOnFailure {
  DbResult result = DbErr_Unexpected;
  ErrorChain errors;
};

// From the exception that a step threw: a SessionManagerException answers its mapped code with a
// chain of one node holding that result and the companion's text; running out of memory answers
// DbErr_OutOfMemory; anything else, the companion missing included, DbErr_Unexpected. The last
// two come without a chain.
SingleSignOnFailure SingleSignOnFailureOf(const std::exception_ptr& failure) noexcept;

// A session that the calling thread runs in until it leaves, at the latest when the object goes.
class SingleSignOnSession {
 public:
  SingleSignOnSession(SingleSignOnSession&& other) noexcept;
  SingleSignOnSession& operator=(SingleSignOnSession&&) = delete;
  SingleSignOnSession(const SingleSignOnSession&) = delete;
  SingleSignOnSession& operator=(const SingleSignOnSession&) = delete;
  // Leaves a session still entered; a failure then goes unreported.
  ~SingleSignOnSession();

  // Throws SessionManagerException. The session counts as left either way.
  void Leave();
  bool IsEntered() const { return manager_ != nullptr; }

 private:
  friend class SingleSignOnManager;
  SingleSignOnSession(ZumlibsecurityLite103::SSOSessionManager& manager,
                      const ZumlibsecurityLite103::SessionToken& token, uint32_t lcid)
      : manager_(&manager), token_(token), lcid_(lcid) {}

  ZumlibsecurityLite103::SSOSessionManager* manager_;
  ZumlibsecurityLite103::SessionToken token_;
  uint32_t lcid_;
};

// The companion's process-wide session manager.
class SingleSignOnManager {
 public:
  explicit SingleSignOnManager(ZumlibsecurityLite103::SSOSessionManager& manager) : manager_(&manager) {}

  // Obtains a token for the key and enters its session on the calling thread. A failure throws
  // SessionManagerException with the companion's text in the language of the LCID.
  SingleSignOnSession EnterSession(std::u16string_view key, uint32_t lcid);

 private:
  ZumlibsecurityLite103::SSOSessionManager* manager_;
};

// Loads the companion on first use and keeps it until the object goes.
class SingleSignOnLibrary {
 public:
  // A bare file name is looked for beside the driver.
  explicit SingleSignOnLibrary(std::u16string fileName = std::u16string(kSingleSignOnLibraryName))
      : fileName_(std::move(fileName)) {}
  SingleSignOnLibrary(const SingleSignOnLibrary&) = delete;
  SingleSignOnLibrary& operator=(const SingleSignOnLibrary&) = delete;

  // Throws SingleSignOnUnavailable when the companion cannot be loaded or offers no manager.
  SingleSignOnManager Manager();

  // The one the logons of the process share.
  static SingleSignOnLibrary& Process();

 private:
  std::mutex mutex_;
  std::u16string fileName_;
  platform::LoadedLibrary library_;
  ZumlibsecurityLite103::SSOSessionManager* manager_ = nullptr;
};

// The companion's text for an error code in the language of the LCID.
std::u16string DescribeSessionError(ZumlibsecurityLite103::SSOSessionManager& manager, uint32_t code,
                                    uint32_t lcid);

}  // namespace ovdb
