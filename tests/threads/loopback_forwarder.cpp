#include "tests/threads/loopback_forwarder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace ovdb::testing {
namespace {

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Writes all of it, unless the peer has gone.
bool WriteAll(int socket, const char* data, ssize_t size) {
  while (size > 0) {
    const ssize_t written = send(socket, data, static_cast<size_t>(size), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

LoopbackForwarder::LoopbackForwarder(uint16_t serverPort) : serverPort_(serverPort) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) return;
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 128) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listener_);
    listener_ = -1;
    return;
  }
  port_ = ntohs(address.sin_port);
  loop_ = std::thread([this] { Run(); });
}

LoopbackForwarder::~LoopbackForwarder() {
  stop_ = true;
  if (loop_.joinable()) loop_.join();
  if (listener_ >= 0) close(listener_);
}

// One thread serves every connection: a poll over the listener and both ends of each pair. The
// databases' protocols answer what they are sent, so a blocking write to the other end is short.
void LoopbackForwarder::Run() {
  struct Pair {
    int client;
    int server;
  };
  std::vector<Pair> pairs;
  std::vector<pollfd> polled;
  char buffer[65536];
  while (!stop_) {
    polled.assign(1, pollfd{listener_, POLLIN, 0});
    for (const Pair& pair : pairs) {
      polled.push_back(pollfd{pair.client, POLLIN, 0});
      polled.push_back(pollfd{pair.server, POLLIN, 0});
    }
    if (poll(polled.data(), polled.size(), 50) <= 0) continue;
    // The pairs first, by the index they had when polled; a closed pair is marked and removed after.
    for (size_t i = 0; i < pairs.size(); ++i) {
      for (const bool fromClient : {true, false}) {
        const pollfd& end = polled[1 + 2 * i + (fromClient ? 0 : 1)];
        if (pairs[i].client < 0 || !(end.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t got = recv(end.fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || !WriteAll(fromClient ? pairs[i].server : pairs[i].client, buffer, got)) {
          close(pairs[i].client);
          close(pairs[i].server);
          pairs[i].client = -1;
        }
      }
    }
    std::erase_if(pairs, [](const Pair& pair) { return pair.client < 0; });
    if (polled[0].revents & POLLIN) {
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      ++accepted_;
      const int server = socket(AF_INET, SOCK_STREAM, 0);
      const sockaddr_in address = Loopback(serverPort_);
      if (server < 0 || connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ++unforwarded_;
        if (server >= 0) close(server);
        close(client);
        continue;
      }
      pairs.push_back(Pair{client, server});
    }
  }
  for (const Pair& pair : pairs) {
    close(pair.client);
    close(pair.server);
  }
}

}  // namespace ovdb::testing
