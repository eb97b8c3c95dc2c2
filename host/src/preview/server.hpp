#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "preview/result.hpp"
#include "preview/runtime.hpp"

namespace ostrel::preview {

// A listening socket bound to 127.0.0.1 that the async runtime has not adopted yet.
class BoundListener {
 public:
  BoundListener(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
  BoundListener(BoundListener&& other) noexcept;
  BoundListener& operator=(BoundListener&&) = delete;
  ~BoundListener();

  std::uint16_t port() const { return port_; }
  // Hands the descriptor over; the listener no longer closes it.
  int release();

 private:
  int fd_;
  std::uint16_t port_;
};

// Binds a listener to 127.0.0.1:`port` (0 lets the system choose). The error texts name the
// step that failed: "bind failed: …", "set_nonblocking failed: …", "local_addr failed: …".
Result<BoundListener> bind_loopback_listener(std::uint16_t port);

class Session;
class ServeRoot;

// The static file server for one game folder. Every request is answered by handle_request;
// there are no routes of its own.
class PreviewServer : public std::enable_shared_from_this<PreviewServer> {
 public:
  // Adopts the listener into the runtime and starts accepting. Adoption happens here, before
  // the caller hands out the port, so a failure is an error rather than a port that never
  // answers.
  static Result<std::shared_ptr<PreviewServer>> start(Runtime& runtime, BoundListener listener,
                                                      std::filesystem::path root);

  std::uint16_t port() const { return port_; }

  // Closes the listening socket before returning, so the port refuses connections at once, and
  // cancels open connections (a response already being written may finish). Safe from any
  // thread, and more than once.
  void stop();

  PreviewServer(Runtime& runtime, std::uint16_t port, const std::filesystem::path& root);

 private:
  void do_accept();
  void on_accept(const boost::system::error_code& ec, boost::asio::ip::tcp::socket socket);

  Runtime& runtime_;
  const std::uint16_t port_;
  const std::shared_ptr<const ServeRoot> root_;
  // stop() arrives on other threads than the accept loop; this guards the acceptor, the
  // session list and the flag. It is only ever held for non-blocking calls.
  std::mutex mutex_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::vector<std::weak_ptr<Session>> sessions_;
  bool stopped_ = false;
};

}  // namespace ostrel::preview
