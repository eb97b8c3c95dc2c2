#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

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

// What one client may hold of the server. A connection is closed when it waits too long for a
// request, sends one too slowly, or stops reading its answer; connections past the cap are
// closed as soon as they are accepted.
struct ServerLimits {
  // Waiting for the first byte of the next request (a kept-alive connection at rest).
  std::chrono::milliseconds idle_timeout{60'000};
  // From a request's first byte until all of it has arrived: a client that trickles its header
  // in byte by byte cannot keep the connection forever.
  std::chrono::milliseconds request_timeout{15'000};
  // Writing an answer without any progress (the client stopped reading).
  std::chrono::milliseconds send_timeout{30'000};
  std::size_t max_connections = 256;
};

// The static file server for one game folder. Every request is answered by handle_request;
// there are no routes of its own.
class PreviewServer : public std::enable_shared_from_this<PreviewServer> {
 public:
  // Adopts the listener into the runtime and starts accepting. Adoption happens here, before
  // the caller hands out the port, so a failure is an error rather than a port that never
  // answers.
  static Result<std::shared_ptr<PreviewServer>> start(Runtime& runtime, BoundListener listener,
                                                      std::filesystem::path root, ServerLimits limits = {});

  std::uint16_t port() const { return port_; }

  // Closes the listening socket before returning, so the port refuses connections at once, and
  // cancels open connections (a response already being written may finish). Safe from any
  // thread, and more than once.
  void stop();

  PreviewServer(Runtime& runtime, std::uint16_t port, const std::filesystem::path& root, ServerLimits limits);

 private:
  void do_accept();
  void on_accept(const boost::system::error_code& ec, boost::asio::ip::tcp::socket socket);
  void retry_accept_later();
  void do_sweep();

  Runtime& runtime_;
  const std::uint16_t port_;
  const std::shared_ptr<const ServeRoot> root_;
  const ServerLimits limits_;
  // stop() arrives on other threads than the accept loop; this guards the acceptor, the
  // session list and the flag. It is only ever held for non-blocking calls.
  std::mutex mutex_;
  boost::asio::ip::tcp::acceptor acceptor_;
  // Accepting again after the system ran out of descriptors, later and later while it lasts.
  boost::asio::steady_timer accept_retry_;
  std::chrono::milliseconds accept_backoff_{0};
  // Closes connections past their deadline; one timer for all, so a request costs no timer.
  boost::asio::steady_timer sweep_;
  std::vector<std::weak_ptr<Session>> sessions_;
  bool stopped_ = false;
};

}  // namespace ostrel::preview
