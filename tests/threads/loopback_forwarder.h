// A TCP forwarder on the loopback address, for tests that reach a server under another port: it
// passes each connection it accepts on to the server's port and counts them, so that a test can
// tell that its connects went through it.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace ovdb::testing {

class LoopbackForwarder {
 public:
  // Listens on a free port of 127.0.0.1 and forwards to the given port there.
  explicit LoopbackForwarder(uint16_t serverPort);
  ~LoopbackForwarder();
  LoopbackForwarder(const LoopbackForwarder&) = delete;
  LoopbackForwarder& operator=(const LoopbackForwarder&) = delete;

  // 0 when the forwarder could not listen.
  uint16_t Port() const { return port_; }
  int64_t Accepted() const { return accepted_; }
  // Connections that were accepted but could not reach the server.
  int64_t Unforwarded() const { return unforwarded_; }

 private:
  void Run();

  uint16_t serverPort_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> accepted_{0};
  std::atomic<int64_t> unforwarded_{0};
  std::thread loop_;
};

}  // namespace ovdb::testing
