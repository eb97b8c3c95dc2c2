/*
 * Exercises FileServer end to end over real loopback HTTP with libsoup. Each test builds a
 * temporary home, a PathScope rooted there and a server, then sends requests through request().
 * Reads and writes move raw bytes at a path given in the query. The X-Ostrel-Token header must
 * carry the server's secret, and the path must resolve inside the scope. Failures come back as a
 * status code with an operation-prefixed message in the body, and replies carry the CORS origin
 * and no-store cache headers.
 */
#include "bridge/file_server.hpp"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "temp_tree.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::bridge::FileServer;
using ostrel::bridge::PathScope;
using ostrel::testing::slurp;

// Holds what the client thread captures from one response; a header missing from the response
// stays an empty string.
struct Reply {
  int status = 0;
  std::string body;
  std::string allow_origin;
  std::string cache_control;
};

// Real HTTP over loopback: the client runs on its own thread while this one runs the main loop
// the server lives on.
Reply request(const FileServer& server, const char* method, const std::string& query, std::optional<std::string> token,
              std::optional<std::string> body = std::nullopt) {
  Reply reply;
  // The client thread sets this flag and this thread polls it, so it must be atomic. The loop
  // below ends only after the client has written every Reply field.
  std::atomic<bool> done = false;
  std::thread client([&] {
    SoupSession* session = soup_session_new();
    SoupMessage* message = soup_message_new(method, (server.url() + query).c_str());
    // When token is nullopt the header is left out entirely, which is a different case from
    // sending a wrong secret.
    if (token)
      soup_message_headers_replace(soup_message_get_request_headers(message), "X-Ostrel-Token", token->c_str());
    if (body) {
      GBytes* bytes = g_bytes_new(body->data(), body->size());
      soup_message_set_request_body_from_bytes(message, "application/octet-stream", bytes);
      g_bytes_unref(bytes);
    }
    GError* error = nullptr;
    // On a transport failure, the GError text goes into body so a failing expectation shows why.
    // The status is still read from the message afterwards.
    if (GBytes* bytes = soup_session_send_and_read(session, message, nullptr, &error)) {
      gsize size = 0;
      const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
      reply.body.assign(data ? data : "", size);
      g_bytes_unref(bytes);
    } else {
      reply.body = error->message;
      g_error_free(error);
    }
    reply.status = static_cast<int>(soup_message_get_status(message));
    SoupMessageHeaders* headers = soup_message_get_response_headers(message);
    const char* origin = soup_message_headers_get_one(headers, "Access-Control-Allow-Origin");
    const char* cache = soup_message_headers_get_one(headers, "Cache-Control");
    reply.allow_origin = origin ? origin : "";
    reply.cache_control = cache ? cache : "";
    g_object_unref(message);
    g_object_unref(session);
    done = true;
    // Wakes the blocking g_main_context_iteration below so it rechecks done; without it the main
    // thread could sleep until some unrelated event.
    g_main_context_wakeup(nullptr);
  });
  while (!done) g_main_context_iteration(nullptr, TRUE);
  client.join();
  return reply;
}

std::string path_query(const fs::path& path) {
  // No reserved characters are allowed, so every '/' and space is percent-escaped: "/h/a b"
  // becomes "%2Fh%2Fa%20b". TRUE leaves UTF-8 characters such as ü as raw bytes.
  char* escaped = g_uri_escape_string(path.c_str(), nullptr, TRUE);
  std::string query = std::string("?path=") + escaped;
  g_free(escaped);
  return query;
}

// Members initialise in declaration order: tree creates home before scope roots itself there, and
// scope exists before server takes it. Both of scope's arguments are home.
class FileServerTest : public ::testing::Test {
 protected:
  ostrel::testing::TempTree tree;
  fs::path home = tree.dir("home");
  PathScope scope{{home}, home};
  FileServer server{scope};
};

// The URL must start with the loopback address and the secret must be 64 characters long. A second
// server gets a different secret, so the secret is not fixed.
TEST_F(FileServerTest, ListensOnLoopbackWithAFreshSecret) {
  EXPECT_EQ(server.url().rfind("http://127.0.0.1:", 0), 0u) << server.url();
  EXPECT_EQ(server.token().size(), 64u);
  EXPECT_NE(FileServer(scope).token(), server.token());
}

TEST_F(FileServerTest, ReadsAndWritesRawBytes) {
  // The explicit length of 12 keeps the leading NUL byte; built from the literal alone, the string
  // would stop before its first character.
  const std::string bytes("\0\x01\xff binary\r\n", 12);
  const Reply written = request(server, "POST", path_query(home / "a b ü.bin"), server.token(), bytes);
  EXPECT_EQ(written.status, 200) << written.body;
  EXPECT_EQ(slurp(home / "a b ü.bin"), bytes);

  const Reply read = request(server, "GET", path_query(home / "a b ü.bin"), server.token());
  EXPECT_EQ(read.status, 200);
  EXPECT_EQ(read.body, bytes);
  EXPECT_EQ(read.allow_origin, "ostrel://app");
  EXPECT_EQ(read.cache_control, "no-store");

  // These are zero-length cases: an empty file reads back as an empty body, and an empty POST
  // still creates the file.
  tree.file("home/empty.txt");
  EXPECT_EQ(request(server, "GET", path_query(home / "empty.txt"), server.token()).body, "");
  EXPECT_EQ(request(server, "POST", path_query(home / "fresh.txt"), server.token(), "").status, 200);
  EXPECT_TRUE(fs::exists(home / "fresh.txt"));
}

TEST_F(FileServerTest, RefusesWithoutTheSecretOrOutsideTheScope) {
  tree.file("outside/secret.txt", "secret");
  tree.dir("home/folder");
  // Same length as the real token but all '0', so only the content differs.
  const std::string wrong(server.token().size(), '0');
  const std::string inside = path_query(home / "x.txt");
  const std::string outside = path_query(tree / "outside/secret.txt");
  struct Case {
    const char* method;
    std::string query;
    std::optional<std::string> token;
    int status;
    std::string body;
  } cases[] = {
      {"GET", inside, std::nullopt, 403, "read_file: the bridge is not available to this page"},
      {"POST", inside, wrong, 403, "write_file: the bridge is not available to this page"},
      {"GET", outside, server.token(), 403, "read_file: path not allowed: " + (tree / "outside/secret.txt").string()},
      {"POST", outside, server.token(), 403, "write_file: path not allowed: " + (tree / "outside/secret.txt").string()},
      {"GET", path_query(home / "missing.txt"), server.token(), 404,
       "read_file: No such file or directory (os error 2): " + (home / "missing.txt").string()},
      {"GET", path_query(home / "folder"), server.token(), 500,
       "read_file: Is a directory (os error 21): " + (home / "folder").string()},
      {"GET", "", server.token(), 400, "read_file: missing string argument \"path\""},
      {"PUT", inside, server.token(), 405, "write_file: method not allowed"},
  };
  for (const auto& c : cases) {
    // Every case sends a body, even the GETs, so a refused request that wrote anyway would show up
    // in the checks after the loop.
    const Reply reply = request(server, c.method, c.query, c.token, std::string("overwritten"));
    EXPECT_EQ(reply.status, c.status) << c.method << " " << c.query;
    EXPECT_EQ(reply.body, c.body) << c.method << " " << c.query;
  }
  // The outside file keeps its content and x.txt was never created, so refusals happen before any
  // write.
  EXPECT_EQ(slurp(tree / "outside/secret.txt"), "secret");
  EXPECT_FALSE(fs::exists(home / "x.txt"));
}

// OPTIONS is answered with 204 and the allowed origin without any token, so a browser's preflight
// succeeds before the real request carries the header.
TEST_F(FileServerTest, AnswersThePreflightWithoutTheSecret) {
  const Reply reply = request(server, "OPTIONS", path_query(home / "x"), std::nullopt);
  EXPECT_EQ(reply.status, 204);
  EXPECT_EQ(reply.allow_origin, "ostrel://app");
}

}  // namespace
