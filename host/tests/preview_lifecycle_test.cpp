/*
 * Drives the game preview through its public commands and over real sockets. start_game_preview
 * binds a loopback port, serves a folder on the Runtime and records the server in a PreviewState.
 * Each start replaces the previous server, and stop_game_preview ends it along with its open
 * connections. The tests cover content types, 404s, pipelining, byte ranges, racing starts and
 * stops, error strings, and which folders may be served. They also cover shutdown when the host
 * exits and the standalone serve binary.
 */
#include "preview/preview_state.hpp"
#include "preview/runtime.hpp"
#include "preview/server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "preview_fixture.hpp"
#include "temp_tree.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ostrel::preview;
using namespace ostrel::preview::testing;
using ostrel::testing::TempTree;

// The runtime is declared before the state, so the state and its server are destroyed first.
// TearDown stops any server a test left running.
class PreviewLifecycle : public ::testing::Test {
 protected:
  void SetUp() override { folder.file("game/index.html", "<h1>game</h1>"); }
  void TearDown() override { stop_game_preview(state); }

  // On failure this records the error and returns port 0, so the test carries on and its later
  // checks fail visibly.
  std::uint16_t start(const fs::path& dir) {
    auto port = start_game_preview(state, runtime, dir.string());
    EXPECT_TRUE(port.ok()) << port.error();
    return port.ok() ? port.value() : 0;
  }

  TempTree folder;
  Runtime runtime{2};
  PreviewState state;
};

// Once the second start returns, the first port no longer accepts connections. A second stop does
// nothing harmful and leaves server null.
TEST_F(PreviewLifecycle, EachStartReplacesTheLastAndStopEndsIt) {
  const auto first = start(folder.root() / "game");
  const auto page = get(first, "/");
  EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page;
  EXPECT_NE(page.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos);
  EXPECT_EQ(body_of(page), "<h1>game</h1>");
  EXPECT_EQ(get(first, "/missing.js").rfind("HTTP/1.1 404", 0), 0u);

  const auto second = start(folder.root() / "game");
  EXPECT_NE(second, first);
  EXPECT_FALSE(accepts(first));
  EXPECT_EQ(body_of(get(second, "/")), "<h1>game</h1>");

  stop_game_preview(state);
  EXPECT_FALSE(accepts(second));
  stop_game_preview(state);
  EXPECT_EQ(state.server, nullptr);
}

TEST_F(PreviewLifecycle, AnswersMediaWithTheirTypes) {
  // Media a game may ship beyond the common web formats, each under its own type rather than
  // application/octet-stream; an upper-case extension counts the same.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"images/photo.avif", "image/avif"},
      {"images/Old.BMP", "image/bmp"},
      {"video/intro.ogv", "video/ogg"},
      {"favicon.ico", "image/x-icon"},
  };
  // The files are written before the server starts.
  for (const auto& [path, type] : cases) folder.file("game/" + std::string{path}, "bytes");
  const auto port = start(folder.root() / "game");
  for (const auto& [path, type] : cases) {
    const auto reply = get(port, "/" + std::string{path});
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << path;
    EXPECT_NE(reply.find("Content-Type: " + std::string{type} + "\r\n"), std::string::npos) << path << "\n" << reply;
  }
}

// A folder that does not exist still yields a listening server; requests to it get 404.
TEST_F(PreviewLifecycle, MissingFolderStillGetsAPortThatAnswers404) {
  const auto port = start(folder.root() / "not-built-yet");
  ASSERT_NE(port, 0);
  EXPECT_EQ(get(port, "/").rfind("HTTP/1.1 404", 0), 0u);
}

TEST_F(PreviewLifecycle, StopCancelsOpenKeepAliveConnections) {
  const auto port = start(folder.root() / "game");
  Client idle{port};
  // The request has no Connection: close, so the connection stays open after the answer.
  // read_to_close returning a value then shows that stop closed it from the server side within the
  // timeout.
  idle.send("GET / HTTP/1.1\r\nHost: " + host_of(port) + "\r\n\r\n");
  ASSERT_NE(idle.read_until("<h1>game</h1>").find("<h1>game</h1>"), std::string::npos);

  stop_game_preview(state);
  EXPECT_TRUE(idle.read_to_close().has_value()) << "the kept-alive connection stayed open after stop";
}

TEST_F(PreviewLifecycle, PipelinedRequestsAndLargeRangesOverTheWire) {
  // 3 * 1024 * 1024 + 17 = 3145745 bytes, the total in the Content-Range checks below. Patterned
  // bytes make a slice that is off by one fail to match.
  const auto large = patterned(3 * 1024 * 1024 + 17);
  folder.file("game/video/intro.mp4", large);
  const auto port = start(folder.root() / "game");

  Client client{port};
  const auto host = "Host: " + host_of(port) + "\r\n";
  // Three requests go out in one write, and the replies must come back in order: 200, 404, then
  // the HEAD's 200.
  client.send("GET /index.html HTTP/1.1\r\n" + host + "\r\nGET /nope HTTP/1.1\r\n" + host +
              "\r\nHEAD /index.html HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n");
  const auto replies = client.read_to_close().value_or("");
  const auto ok = replies.find("HTTP/1.1 200 OK");
  const auto missing = replies.find("HTTP/1.1 404 Not Found");
  // The search starts after ok, so it finds the HEAD's status line rather than the first 200
  // again.
  const auto head = replies.find("HTTP/1.1 200 OK", ok + 1);
  EXPECT_LT(ok, missing);
  EXPECT_LT(missing, head);
  EXPECT_NE(head, std::string::npos);

  EXPECT_EQ(body_of(get(port, "/video/intro.mp4")), large);
  const auto slice = get(port, "/video/intro.mp4", "Range: bytes=2000000-2000099\r\n");
  // The range is inclusive: 2000000 to 2000099 is 100 bytes.
  EXPECT_NE(slice.find("Content-Range: bytes 2000000-2000099/3145745\r\n"), std::string::npos);
  EXPECT_EQ(body_of(slice), large.substr(2000000, 100));
  // A range large enough to leave the buffered path, starting mid-file.
  const auto seek = get(port, "/video/intro.mp4", "Range: bytes=1000001-1300000\r\n");
  EXPECT_NE(seek.find("Content-Range: bytes 1000001-1300000/3145745\r\n"), std::string::npos);
  EXPECT_EQ(body_of(seek), large.substr(1000001, 300000));
  // Byte 3145745 is one past the last byte, so the range cannot be satisfied and the answer is
  // 416.
  EXPECT_EQ(get(port, "/video/intro.mp4", "Range: bytes=3145745-\r\n").rfind("HTTP/1.1 416", 0), 0u);
}

// Two threads each run 31 steps. Steps 4, 9, …, 29 stop and the other 25 start, so each thread's
// last step, step 30, is a start. Afterwards exactly one port among all those handed out still
// accepts, and it is the one state holds.
TEST_F(PreviewLifecycle, ConcurrentStartsAndStopsLeaveExactlyOneServer) {
  std::vector<std::uint16_t> ports[2];
  auto churn = [&](std::vector<std::uint16_t>& mine) {
    // Ends with a start, so one of the two last starts must be the survivor.
    for (int i = 0; i < 31; ++i) {
      if (i % 5 == 4) {
        stop_game_preview(state);
      } else if (auto port = start_game_preview(state, runtime, (folder.root() / "game").string()); port.ok()) {
        mine.push_back(port.value());
      }
    }
  };
  std::thread other{churn, std::ref(ports[1])};
  churn(ports[0]);
  other.join();

  std::set<std::uint16_t> all{ports[0].begin(), ports[0].end()};
  all.insert(ports[1].begin(), ports[1].end());
  ASSERT_EQ(all.size() > 1, true);
  std::vector<std::uint16_t> live;
  for (const auto port : all) {
    if (accepts(port)) live.push_back(port);
  }
  ASSERT_EQ(live.size(), 1u);
  ASSERT_NE(state.server, nullptr);
  EXPECT_EQ(live.front(), state.server->port());
  EXPECT_EQ(body_of(get(live.front(), "/")), "<h1>game</h1>");
}

TEST_F(PreviewLifecycle, StartFailuresAreErrorStrings) {
  // The port is taken by a listener of our own.
  auto taken = bind_loopback_listener(0);
  ASSERT_TRUE(taken.ok());
  const auto busy = bind_loopback_listener(taken.value().port());
  ASSERT_FALSE(busy.ok());
  EXPECT_EQ(busy.error(), "bind failed: Address already in use");

  // A descriptor the runtime cannot adopt is reported, not handed out as a dead port.
  const auto adopted = PreviewServer::start(runtime, BoundListener{-1, 9}, folder.root());
  ASSERT_FALSE(adopted.ok());
  EXPECT_EQ(adopted.error().rfind("failed to adopt preview listener: ", 0), 0u) << adopted.error();
}

TEST_F(PreviewLifecycle, ServesOnlyFoldersInsideTheTemporaryFolder) {
  const fs::path temp = folder.root() / "temp";
  fs::create_directories(temp / "build");
  fs::create_directories(folder.root() / "temp2" / "build");
  fs::create_directory_symlink("/", temp / "to-root");
  fs::create_directory_symlink(temp / "build", temp / "to-build");

  struct Case {
    std::string dir;
    std::optional<fs::path> served;  // nullopt: refused
  };
  // preview_folder follows links and ".." and accepts only a folder strictly below temp, whether
  // or not it exists yet. These are refused with one message: temp itself, the sibling temp2, a
  // link out to "/", an absolute path elsewhere, a relative path and the empty string.
  const Case cases[] = {
      {(temp / "build").string(), temp / "build"},
      {(temp / "not-yet").string(), temp / "not-yet"},
      {(temp / "to-build").string(), temp / "build"},
      {(temp / "build" / ".." / "build").string(), temp / "build"},
      {temp.string(), std::nullopt},
      {temp.string() + "/", std::nullopt},
      {(folder.root() / "temp2" / "build").string(), std::nullopt},
      {(temp / ".." / "temp2").string(), std::nullopt},
      {(temp / "to-root" / "etc").string(), std::nullopt},
      {"/etc", std::nullopt},
      {"build", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = preview_folder(c.dir, temp);
    ASSERT_EQ(got.ok(), c.served.has_value()) << c.dir;
    if (got.ok()) {
      EXPECT_EQ(got.value(), *c.served) << c.dir;
    } else {
      EXPECT_EQ(got.error(), "gameDir must be a folder inside the temporary folder");
    }
  }

  // The command applies the same rule against the system's temporary folder, and a refused
  // call leaves the running server alone.
  const auto port = start(folder.root() / "game");
  // The command checks against the system temporary folder, so /etc is refused, and the server
  // started just before still accepts.
  const auto refused = start_game_preview(state, runtime, "/etc");
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(accepts(port));
}

// Leaving the block destroys the state before the runtime. Afterwards the port must be closed, and
// the kept-alive client must see the connection end.
TEST(PreviewShutdown, HostExitWithAServerRunningEndsIt) {
  TempTree folder;
  folder.file("game/index.html", "<h1>game</h1>");
  std::uint16_t port = 0;
  std::optional<Client> open;
  {
    // The host's order: the runtime outlives the state that holds the server.
    Runtime runtime{2};
    PreviewState state;
    auto started = start_game_preview(state, runtime, (folder.root() / "game").string());
    ASSERT_TRUE(started.ok()) << started.error();
    port = started.value();
    open.emplace(port);
    open->send("GET / HTTP/1.1\r\nHost: " + host_of(port) + "\r\n\r\n");
    ASSERT_NE(open->read_until("<h1>game</h1>").find("<h1>game</h1>"), std::string::npos);
  }
  EXPECT_FALSE(accepts(port));
  EXPECT_TRUE(open->read_to_close().has_value());
}

// Runs the serve binary on a folder and reads the address it prints as its first stdout line. It
// fetches the page, sends SIGTERM, then expects exit status 0 and a closed port.
TEST(StandaloneServer, ServesAFolderUntilSignalled) {
  TempTree folder;
  folder.file("site/index.html", "<p>standalone</p>");

  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // The child does not keep the read end, and the parent closes its write end after the spawn. So
  // the read loop sees end of file if the child exits without printing a newline.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string site = (folder.root() / "site").string();
  char* argv[] = {const_cast<char*>(OSTREL_SERVE_BINARY), const_cast<char*>(site.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, OSTREL_SERVE_BINARY, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  // The first line is the address.
  std::string line;
  char c = 0;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  ::close(out[0]);
  const std::string prefix = "http://127.0.0.1:";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  // stoi reads the port digits and stops at the first character that is not a digit.
  const auto port = static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
  EXPECT_EQ(body_of(get(port, "/")), "<p>standalone</p>");

  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(accepts(port));
}

}  // namespace
