// The single-sign-on companion's interface, shared by the companion and the driver. The two are
// built apart and need not share a C++ runtime, so only plain numbers, pointers and the virtual
// operations of one interface cross between them: every operation answers a result of numbers,
// texts travel as UTF-16 in buffers of fixed or caller-given size, and no exception leaves the
// companion. The driver turns a failure into an exception of its own.
#pragma once

#include <cstdint>

namespace ZumlibsecurityLite103 {

// Raised whenever the interface changes; the entry point answers null for a version it does not know.
inline constexpr uint32_t kInterfaceVersion = 1;

// The exported C function that answers the process-wide session manager.
inline constexpr const char* kInstanceEntryPoint = "ZumlibsecurityLite103_SSOSessionManager_instance";

// Where the companion learns which keys it accepts: a text value, under the current user or else
// the machine, naming a UTF-8 file with one accepted key per line. Nothing is accepted without it.
inline constexpr const char16_t* kSettingsKey =
    u"Software\\Telvaro\\10.5\\Oravex Reports\\Database\\SingleSignOn";
inline constexpr const char16_t* kAcceptedKeysFileValue = u"AcceptedKeysFile";

enum SessionErrorCode : uint32_t {
  SessionError_NoKeyStore = 0,         // no file of accepted keys is configured, or it cannot be read
  SessionError_UnknownKey = 1,         // the key is not among the accepted ones
  SessionError_InvalidToken = 2,       // the token was not issued here, or was used already
  SessionError_WrongSessionState = 3,  // entering a session inside another, or leaving one not entered
  SessionError_Internal = 4,           // memory or the source of random numbers failed
};

struct SessionResult {
  uint32_t failed;  // 0 when the operation succeeded
  uint32_t code;    // a SessionErrorCode when it failed
};

// 32 hexadecimal digits and a terminator.
inline constexpr uint32_t kTokenLength = 32;
struct SessionToken {
  char16_t text[kTokenLength + 1];
};

// The operations stand in the order in which a logon calls them.
class SSOSessionManager {
 public:
  // Issues a token for a key; the key is not NUL-terminated and may hold any character.
  virtual SessionResult ObtainToken(const char16_t* key, uint32_t keyLength,
                                    SessionToken* token) noexcept = 0;
  // Lets the calling thread run in the token's session. A token enters one session only.
  virtual SessionResult EnterSession(const SessionToken* token) noexcept = 0;
  // Ends the calling thread's session, which the token must have entered.
  virtual SessionResult LeaveSession(const SessionToken* token) noexcept = 0;
  // The text of an error code in the language of the LCID. Answers its length without terminator,
  // and writes it with a terminator only when the buffer's capacity holds both.
  virtual uint32_t DescribeError(uint32_t code, uint32_t lcid, char16_t* buffer,
                                 uint32_t capacity) noexcept = 0;

 protected:
  // The companion owns its one instance; nobody else deletes it.
  virtual ~SSOSessionManager() = default;
};

using InstanceFunction = SSOSessionManager*(uint32_t interfaceVersion);

}  // namespace ZumlibsecurityLite103
