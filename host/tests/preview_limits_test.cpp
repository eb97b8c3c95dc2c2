#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "preview/runtime.hpp"
#include "preview/server.hpp"
#include "preview/static_files.hpp"
#include "preview_fixture.hpp"
#include "temp_tree.hpp"

// What one client can do to the preview server: reset it mid-answer, use up its descriptors,
// hold connections open, or reach it under another site's name. Each attack leaves it serving.

namespace {

namespace fs = std::filesystem;
using namespace ostrel::preview;
using namespace ostrel::preview::testing;
using namespace std::chrono_literals;
using ostrel::testing::TempTree;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kLargeFile = 32 * 1024 * 1024;

// A server in this process; the runtime outlives it, as in the host.
class Served {
 public:
  explicit Served(const fs::path& folder, ServerLimits limits = {}) {
    auto listener = bind_loopback_listener(0);
    EXPECT_TRUE(listener.ok());
    auto started = PreviewServer::start(runtime_, std::move(listener).value(), folder, limits);
    EXPECT_TRUE(started.ok());
    server_ = started.value();
  }
  ~Served() { server_->stop(); }
  std::uint16_t port() const { return server_->port(); }

 private:
  Runtime runtime_{2};
  std::shared_ptr<PreviewServer> server_;
};

// ostrel-serve in a child process, optionally under a descriptor limit.
class ServeProcess {
 public:
  ServeProcess(const fs::path& folder, rlim_t open_files = 0) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    const std::string path = folder.string();
    char* argv[] = {const_cast<char*>(OSTREL_SERVE_BINARY), const_cast<char*>(path.c_str()), nullptr};
    // Only async-signal-safe calls between fork and exec: this process has threads.
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      if (open_files) {
        const rlimit limit{open_files, open_files};
        ::setrlimit(RLIMIT_NOFILE, &limit);
      }
      ::execv(OSTREL_SERVE_BINARY, argv);
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(out[0]);
    const std::string prefix = "http://127.0.0.1:";
    EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    if (line.rfind(prefix, 0) == 0) port_ = static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
  }
  ~ServeProcess() {
    if (running()) ::kill(pid_, SIGTERM);
    if (status_ < 0) ::waitpid(pid_, &status_, 0);
  }

  std::uint16_t port() const { return port_; }
  // False once the process has ended; `status()` then says how.
  bool running() {
    if (status_ >= 0) return false;
    return ::waitpid(pid_, &status_, WNOHANG) == 0 && (status_ = -1, true);
  }
  int status() const { return status_; }

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  int status_ = -1;
};

std::string request(std::uint16_t port, std::string_view target, bool keep_alive = false) {
  return "GET " + std::string{target} + " HTTP/1.1\r\nHost: " + host_of(port) + "\r\n" +
         (keep_alive ? "" : "Connection: close\r\n") + "\r\n";
}

// Starts a large download and resets the connection once the answer is under way. The half
// close first is what makes the reset reach the server as EPIPE, and so as SIGPIPE.
void reset_mid_answer(std::uint16_t port) {
  Client client{port};
  client.send(request(port, "/large.bin"));
  client.finish_sending();
  client.read_until("\r\n\r\n");
  client.reset();
}

class PreviewLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.file("game/index.html", "<h1>game</h1>");
    folder.file("game/large.bin", patterned(kLargeFile));
  }
  fs::path game() const { return folder.root() / "game"; }
  TempTree folder;
};

TEST_F(PreviewLimits, AClientResettingDuringALargeAnswerEndsOnlyItsConnection) {
  {
    // The host's case: the server runs on the runtime's threads inside this very process.
    Served served{game()};
    for (int i = 0; i < 5; ++i) reset_mid_answer(served.port());
    EXPECT_EQ(body_of(get(served.port(), "/index.html")), "<h1>game</h1>");
  }
  ServeProcess serve{game()};
  for (int i = 0; i < 5; ++i) reset_mid_answer(serve.port());
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(serve.running()) << "ostrel-serve ended with status " << serve.status();
  EXPECT_EQ(body_of(get(serve.port(), "/index.html")), "<h1>game</h1>");
}

TEST_F(PreviewLimits, RunningOutOfDescriptorsPausesAcceptingInsteadOfEndingIt) {
  ServeProcess serve{game(), 24};
  {
    std::vector<std::unique_ptr<Client>> crowd;
    for (int i = 0; i < 48; ++i) crowd.push_back(std::make_unique<Client>(serve.port()));
    // Long enough for the server to take what it can and meet EMFILE on the rest.
    std::this_thread::sleep_for(300ms);
  }
  std::string answer;
  for (const auto start = Clock::now(); Clock::now() - start < 5s && answer.empty();) {
    answer = body_of(get(serve.port(), "/index.html"));
  }
  EXPECT_EQ(answer, "<h1>game</h1>");
  EXPECT_TRUE(serve.running());
}

TEST_F(PreviewLimits, ConnectionsThatHoldTheServerAreClosed) {
  // A stalled answer is seen only when the socket's buffer has room again, a third of it at a
  // time, so the send timeout is the longer one.
  Served served{game(), {.idle_timeout = 300ms, .request_timeout = 300ms, .send_timeout = 1000ms}};
  const auto port = served.port();
  const auto closed_within = [](Client& client, std::chrono::milliseconds bound) {
    const auto start = Clock::now();
    const bool closed = client.read_to_close(static_cast<int>(bound.count())).has_value();
    return closed && Clock::now() - start < bound;
  };

  {
    SCOPED_TRACE("a connection that never sends a request");
    Client silent{port};
    EXPECT_TRUE(closed_within(silent, 3s));
  }
  {
    SCOPED_TRACE("a kept-alive connection at rest after its answer");
    Client rest{port};
    rest.send(request(port, "/index.html", true));
    EXPECT_NE(rest.read_until("<h1>game</h1>").find("<h1>game</h1>"), std::string::npos);
    EXPECT_TRUE(closed_within(rest, 3s));
  }
  {
    SCOPED_TRACE("a header trickled in a byte at a time, each within the idle time");
    Client slow{port};
    slow.send("GET /index.html HTTP/1.1\r\n");
    const auto start = Clock::now();
    bool closed = false;
    while (!closed && Clock::now() - start < 3s) {
      slow.send("X");
      std::this_thread::sleep_for(50ms);
      closed = slow.read_to_close(0).has_value();
    }
    EXPECT_TRUE(closed);
  }
  {
    SCOPED_TRACE("a client that stops reading its answer");
    Client stalled{port};
    stalled.send(request(port, "/large.bin"));
    std::this_thread::sleep_for(2500ms);
    const auto received = stalled.read_to_close(3000);
    ASSERT_TRUE(received.has_value());
    EXPECT_LT(received->size(), kLargeFile);
  }
  {
    SCOPED_TRACE("a slow reader that keeps reading gets the whole file");
    Client steady{port};
    steady.send(request(port, "/large.bin"));
    // At most 1 MiB every 20 ms: the whole answer takes longer than the send timeout, but never
    // stalls.
    const auto start = Clock::now();
    std::string received;
    for (std::string chunk = "-"; !chunk.empty();) {
      chunk = steady.read_some(1024 * 1024);
      received += chunk;
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(body_of(received).size(), kLargeFile);
    EXPECT_GT(Clock::now() - start, 1000ms);
  }
}

TEST_F(PreviewLimits, ConnectionsPastTheCapAreClosedAtOnce) {
  Served served{game(), {.max_connections = 3}};
  const auto port = served.port();
  std::vector<std::unique_ptr<Client>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<Client>(port));
    held.back()->send(request(port, "/index.html", true));
    ASSERT_NE(held.back()->read_until("<h1>game</h1>").find("<h1>game</h1>"), std::string::npos);
  }
  Client extra{port};
  extra.send(request(port, "/index.html"));
  EXPECT_EQ(extra.read_to_close(2000), std::optional<std::string>{""});

  held.pop_back();
  std::string answer;
  for (const auto start = Clock::now(); Clock::now() - start < 3s && answer.empty();) {
    answer = body_of(get(port, "/index.html"));
  }
  EXPECT_EQ(answer, "<h1>game</h1>");
}

TEST(PreviewHost, OnlyItsOwnLoopbackNameAndPortAreAnswered) {
  const std::pair<std::string_view, bool> cases[] = {
      {"127.0.0.1:5123", true},
      {"localhost:5123", true},
      {"LocalHost:5123", true},
      {"127.0.0.1:05123", true},
      {"evil.example:5123", false},
      {"evil.example", false},
      {"127.0.0.1.evil.example:5123", false},
      {"localhost.evil.example:5123", false},
      {"127.0.0.1:5124", false},
      {"127.0.0.1:", false},
      {"127.0.0.1", false},
      {"127.0.0.1:5123:5123", false},
      {"127.0.0.1:5123x", false},
      {"127.0.0.1:+5123", false},
      {"[::1]:5123", false},
      {"0.0.0.0:5123", false},
      {"127.1:5123", false},
      {"", false},
  };
  for (const auto& [host, own] : cases) EXPECT_EQ(is_own_host(host, 5123), own) << host;
  // Only port 80 may go without saying so.
  EXPECT_TRUE(is_own_host("localhost", 80));
  EXPECT_TRUE(is_own_host("127.0.0.1", 80));
}

TEST_F(PreviewLimits, ARequestForAnotherHostIsRefusedOverTheWire) {
  Served served{game()};
  const auto port = served.port();
  const auto ask = [port](const std::string& host_line) {
    Client client{port};
    client.send("GET /index.html HTTP/1.1\r\n" + host_line + "Connection: close\r\n\r\n");
    return client.read_to_close().value_or("");
  };
  EXPECT_EQ(body_of(ask("Host: localhost:" + std::to_string(port) + "\r\n")), "<h1>game</h1>");
  for (const std::string& host_line :
       {std::string{"Host: rebound.example:"} + std::to_string(port) + "\r\n", std::string{""}}) {
    const auto answer = ask(host_line);
    EXPECT_EQ(answer.rfind("HTTP/1.1 421 Misdirected Request\r\n", 0), 0u) << host_line << answer;
    EXPECT_EQ(answer.find("<h1>game</h1>"), std::string::npos);
  }
}

}  // namespace
