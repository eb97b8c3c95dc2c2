#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::preview::testing {

// Bytes that differ at every offset, so a wrong range shows.
inline std::string patterned(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
  return bytes;
}

// A plain blocking client, so the tests see exactly what a browser's socket would.
class Client {
 public:
  explicit Client(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Client() {
    if (fd_ >= 0) ::close(fd_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }

  // Says the request is complete (a FIN), while still reading the answer.
  void finish_sending() { ::shutdown(fd_, SHUT_WR); }

  // Ends the connection with a reset instead of an orderly close, as a browser does when it
  // abandons a download.
  void reset() {
    const linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd_);
    fd_ = -1;
  }

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
  }

  // Reads until the server closes, or nullopt if it is still open after `timeout_ms`.
  std::optional<std::string> read_to_close(int timeout_ms = 5000) {
    std::string received;
    char chunk[65536];
    while (true) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, timeout_ms) <= 0) return std::nullopt;
      const auto got = ::recv(fd_, chunk, sizeof chunk, 0);
      if (got <= 0) return received;
      received.append(chunk, static_cast<std::size_t>(got));
    }
  }

  // One read of at most `max` bytes; empty when nothing came within `timeout_ms` or the
  // connection has ended.
  std::string read_some(std::size_t max, int timeout_ms = 5000) {
    std::string received(max, '\0');
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, timeout_ms) <= 0) return {};
    const auto got = ::recv(fd_, received.data(), max, 0);
    received.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return received;
  }

  // Reads until `marker` has arrived.
  std::string read_until(std::string_view marker) {
    std::string received;
    char chunk[4096];
    while (received.find(marker) == std::string::npos) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, 5000) <= 0) break;
      const auto got = ::recv(fd_, chunk, sizeof chunk, 0);
      if (got <= 0) break;
      received.append(chunk, static_cast<std::size_t>(got));
    }
    return received;
  }

 private:
  int fd_;
  bool connected_ = false;
};

inline bool accepts(std::uint16_t port) { return Client{port}.connected(); }

// The Host header a browser sends for the server's own address.
inline std::string host_of(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

inline std::string get(std::uint16_t port, std::string_view target, std::string_view extra_headers = {}) {
  Client client{port};
  client.send("GET " + std::string{target} + " HTTP/1.1\r\nHost: " + host_of(port) + "\r\n" +
              std::string{extra_headers} + "Connection: close\r\n\r\n");
  return client.read_to_close().value_or("");
}

inline std::string body_of(const std::string& response) {
  const auto end = response.find("\r\n\r\n");
  return end == std::string::npos ? "" : response.substr(end + 4);
}

}  // namespace ostrel::preview::testing
