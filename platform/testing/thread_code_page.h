// Test support only: a thread whose ANSI code page is not the system's, for tests that tell apart
// what follows the thread's code page from what follows the system's.
#pragma once

namespace ovdb::platform::testing {

// For its life the calling thread takes a locale of another ANSI code page than the system's
// (Cyrillic, or Greek where the system's is Cyrillic). Linux has one code page, UTF-8, for both.
class OtherThreadCodePage {
 public:
  OtherThreadCodePage();
  OtherThreadCodePage(const OtherThreadCodePage&) = delete;
  OtherThreadCodePage& operator=(const OtherThreadCodePage&) = delete;
  ~OtherThreadCodePage();  // NOLINT(performance-trivially-destructible): not on Windows

  // Whether the two code pages now differ: always on Windows once the locale is taken, never on Linux.
  bool Differs() const { return differs_; }

 private:
  unsigned long previousLocale_ = 0;
  bool differs_ = false;
};

}  // namespace ovdb::platform::testing
