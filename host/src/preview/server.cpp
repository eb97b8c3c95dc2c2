#include "preview/server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "preview/static_files.hpp"

namespace ostrel::preview {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

std::string errno_text(const char* step) {
  return std::string{step} + " failed: " + std::system_category().message(errno);
}

using Clock = std::chrono::steady_clock;

// Requests of a static server carry no useful body; the limit only lets a stray POST be read
// (and refused with 405) instead of dropping the connection.
constexpr std::uint64_t kRequestBodyLimit = 64 * 1024;

}  // namespace

BoundListener::BoundListener(BoundListener&& other) noexcept : fd_(std::exchange(other.fd_, -1)), port_(other.port_) {}

BoundListener::~BoundListener() {
  if (fd_ >= 0) ::close(fd_);
}

int BoundListener::release() { return std::exchange(fd_, -1); }

Result<BoundListener> bind_loopback_listener(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Result<BoundListener>::failure(errno_text("bind"));
  BoundListener owner{fd, 0};

  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    return Result<BoundListener>::failure(errno_text("bind"));
  }

  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    return Result<BoundListener>::failure(errno_text("set_nonblocking"));
  }

  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    return Result<BoundListener>::failure(errno_text("local_addr"));
  }
  return Result<BoundListener>::success(BoundListener{owner.release(), ntohs(bound.sin_port)});
}

//------------------------------------------------------------------------------

// One connection: read a request, answer it, repeat while the client keeps the connection.
// Pipelined requests wait in the read buffer and are answered in order. The socket belongs to
// one worker's context, so its handlers never run concurrently.
//
// Each step sets a deadline that the server's sweep enforces from outside; a plain number
// stored per step costs far less than a timer per request.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, std::shared_ptr<const ServeRoot> root, std::uint16_t port, ServerLimits limits)
      : socket_(std::move(socket)), root_(std::move(root)), port_(port), limits_(limits) {}

  void run() {
    asio::dispatch(socket_.get_executor(), beast::bind_front_handler(&Session::do_read, shared_from_this()));
  }

  // Called from other threads: the close runs on the session's own worker.
  void cancel() {
    deadline_.store(kNoDeadline, std::memory_order_relaxed);
    asio::post(socket_.get_executor(), [self = shared_from_this()] {
      boost::system::error_code ignored;
      self->socket_.shutdown(tcp::socket::shutdown_both, ignored);
      self->socket_.close(ignored);
    });
  }

  bool past_deadline(Clock::rep now) const { return deadline_.load(std::memory_order_relaxed) <= now; }

 private:
  void arm(std::chrono::milliseconds timeout) {
    deadline_.store((Clock::now() + timeout).time_since_epoch().count(), std::memory_order_relaxed);
  }

  void do_read() {
    parser_.emplace();
    parser_->body_limit(kRequestBodyLimit);
    // Bytes already buffered (a pipelined request) mean the next request has begun.
    request_started_ = buffer_.size() > 0;
    arm(request_started_ ? limits_.request_timeout : limits_.idle_timeout);
    read_some();
  }

  void read_some() {
    beast::http::async_read_some(socket_, buffer_, *parser_,
                                 beast::bind_front_handler(&Session::on_read_some, shared_from_this()));
  }

  void on_read_some(beast::error_code ec, std::size_t) {
    // end_of_stream is the client closing; anything else (cancelled, malformed, too large)
    // ends the connection too.
    if (ec) return close();
    if (parser_->is_done()) return on_request();
    if (!request_started_) {
      request_started_ = true;
      arm(limits_.request_timeout);
    }
    read_some();
  }

  void on_request() {
    arm(limits_.send_timeout);
    const Request request = parser_->release();
    const auto host = request[beast::http::field::host];
    response_ = is_own_host({host.data(), host.size()}, port_) ? handle_request(*root_, request) : misdirected(request);
    auto* file = std::get_if<beast::http::response<FileSliceBody>>(&response_);
    if (file && file->body().length >= kZeroCopyThreshold) return write_file_header(*file);
    std::visit(
        [this](auto& response) {
          keep_alive_ = response.keep_alive();
          beast::http::async_write(socket_, response,
                                   beast::bind_front_handler(&Session::on_write, shared_from_this()));
        },
        response_);
  }

  // Large bodies skip the copy through user space: the header goes out through Beast, the
  // body straight from the file with sendfile. The cork lets the header share a packet with
  // the first bytes of the body.
  void write_file_header(beast::http::response<FileSliceBody>& response) {
    set_cork(true);
    keep_alive_ = response.keep_alive();
    sending_ = &response.body();
    header_.emplace(std::move(response.base()));
    beast::http::async_write(socket_, *header_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->close();
      self->send_file();
    });
  }

  // sendfile has no MSG_NOSIGNAL: a client that resets the connection raises SIGPIPE, which the
  // runtime's workers keep blocked (see Runtime), so it comes back here as EPIPE.
  void send_file() {
    auto& body = *sending_;
    while (body.length > 0) {
      auto offset = static_cast<off_t>(body.offset);
      const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(body.length, kSendfileChunk));
      const auto sent = ::sendfile(socket_.native_handle(), body.file.get(), &offset, count);
      if (sent > 0) {
        body.offset += static_cast<std::uint64_t>(sent);
        body.length -= static_cast<std::uint64_t>(sent);
        continue;
      }
      if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
        // Progress so far resets the clock; only a reader that has stopped runs it out.
        arm(limits_.send_timeout);
        socket_.async_wait(tcp::socket::wait_write, [self = shared_from_this()](beast::error_code ec) {
          if (ec) return self->close();
          self->send_file();
        });
        return;
      }
      // A write error, or the file shrank after its length was sent.
      return close();
    }
    sending_ = nullptr;
    header_.reset();
    set_cork(false);
    on_write({}, 0);
  }

  void set_cork(bool on) {
    const int value = on ? 1 : 0;
    ::setsockopt(socket_.native_handle(), IPPROTO_TCP, TCP_CORK, &value, sizeof value);
  }

  void on_write(beast::error_code ec, std::size_t) {
    if (ec || !keep_alive_) return close();
    do_read();
  }

  void close() {
    deadline_.store(kNoDeadline, std::memory_order_relaxed);
    boost::system::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    socket_.close(ignored);
  }

  static constexpr std::uint64_t kZeroCopyThreshold = 64 * 1024;
  static constexpr std::uint64_t kSendfileChunk = 1024 * 1024;
  static constexpr Clock::rep kNoDeadline = std::numeric_limits<Clock::rep>::max();

  tcp::socket socket_;
  std::shared_ptr<const ServeRoot> root_;
  const std::uint16_t port_;
  const ServerLimits limits_;
  beast::flat_buffer buffer_;
  std::optional<beast::http::request_parser<beast::http::string_body>> parser_;
  Response response_;
  std::optional<beast::http::response<beast::http::empty_body>> header_;
  FileSliceBody::value_type* sending_ = nullptr;
  bool keep_alive_ = false;
  bool request_started_ = false;
  std::atomic<Clock::rep> deadline_{kNoDeadline};
};

//------------------------------------------------------------------------------

PreviewServer::PreviewServer(Runtime& runtime, std::uint16_t port, const std::filesystem::path& root,
                             ServerLimits limits)
    : runtime_(runtime),
      port_(port),
      root_(std::make_shared<const ServeRoot>(root)),
      limits_(limits),
      acceptor_(runtime.io_context()),
      accept_retry_(runtime.io_context()),
      sweep_(runtime.io_context()) {}

Result<std::shared_ptr<PreviewServer>> PreviewServer::start(Runtime& runtime, BoundListener listener,
                                                            std::filesystem::path root, ServerLimits limits) {
  using Started = Result<std::shared_ptr<PreviewServer>>;
  auto server = std::make_shared<PreviewServer>(runtime, listener.port(), root, limits);
  boost::system::error_code ec;
  const int fd = listener.release();
  server->acceptor_.assign(tcp::v4(), fd, ec);
  if (ec) {
    ::close(fd);
    std::cerr << "failed to adopt preview listener: " << ec.message() << std::endl;
    return Started::failure("failed to adopt preview listener: " + ec.message());
  }
  {
    std::lock_guard lock{server->mutex_};
    server->do_accept();
    server->do_sweep();
  }
  return Started::success(std::move(server));
}

// Called with mutex_ held.
void PreviewServer::do_accept() {
  acceptor_.async_accept(runtime_.next_context(),
                         beast::bind_front_handler(&PreviewServer::on_accept, shared_from_this()));
}

void PreviewServer::on_accept(const boost::system::error_code& ec, tcp::socket socket) {
  std::lock_guard lock{mutex_};
  if (stopped_ || ec == asio::error::operation_aborted) return;
  if (ec == asio::error::connection_aborted || ec == asio::error::connection_reset) {
    // The client gave up before we took the connection; keep serving.
    do_accept();
    return;
  }
  if (ec) {
    // Out of descriptors (EMFILE, ENFILE) or memory: the connection stays queued and the
    // listener stays readable, so accepting again at once would spin. Wait, then retry.
    return retry_accept_later();
  }
  accept_backoff_ = std::chrono::milliseconds{0};

  std::erase_if(sessions_, [](const std::weak_ptr<Session>& s) { return s.expired(); });
  if (sessions_.size() >= limits_.max_connections) {
    // Past the cap the connection is closed at once: the client sees an answerless close
    // rather than a wait with no end.
    boost::system::error_code ignored;
    socket.close(ignored);
    do_accept();
    return;
  }
  boost::system::error_code ignored;
  socket.set_option(tcp::no_delay{true}, ignored);
  auto session = std::make_shared<Session>(std::move(socket), root_, port_, limits_);
  sessions_.push_back(session);
  session->run();
  do_accept();
}

// Called with mutex_ held.
void PreviewServer::retry_accept_later() {
  using namespace std::chrono_literals;
  if (accept_backoff_ == 0ms) std::cerr << "preview server: cannot accept, retrying: out of resources" << std::endl;
  accept_backoff_ = std::clamp(accept_backoff_ * 2, 10ms, 1000ms);
  accept_retry_.expires_after(accept_backoff_);
  accept_retry_.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
    std::lock_guard lock{self->mutex_};
    if (ec || self->stopped_) return;
    self->do_accept();
  });
}

// Called with mutex_ held.
void PreviewServer::do_sweep() {
  using namespace std::chrono_literals;
  const auto shortest = std::min({limits_.idle_timeout, limits_.request_timeout, limits_.send_timeout});
  sweep_.expires_after(std::clamp(shortest / 4, std::chrono::milliseconds{5}, std::chrono::milliseconds{1000}));
  sweep_.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
    std::lock_guard lock{self->mutex_};
    if (ec || self->stopped_) return;
    const auto now = Clock::now().time_since_epoch().count();
    std::erase_if(self->sessions_, [now](const std::weak_ptr<Session>& weak) {
      const auto session = weak.lock();
      if (!session) return true;
      if (session->past_deadline(now)) session->cancel();
      return false;
    });
    self->do_sweep();
  });
}

void PreviewServer::stop() {
  std::lock_guard lock{mutex_};
  if (stopped_) return;
  stopped_ = true;
  boost::system::error_code ignored;
  acceptor_.close(ignored);
  accept_retry_.cancel();
  sweep_.cancel();
  for (const auto& weak : sessions_) {
    if (auto session = weak.lock()) session->cancel();
  }
  sessions_.clear();
}

}  // namespace ostrel::preview
