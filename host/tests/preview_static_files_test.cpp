/*
 * Checks the static file answer for a served folder with no socket involved. Each test builds a
 * ServeRoot over a TempTree, passes a Beast request to handle_request, and reads back the headers
 * and the selected body through answer. The fixture puts a game folder beside a secret folder,
 * with symlinks that stay inside and ones that lead out, so a refusal is checked by the secret
 * text never appearing.
 */
#include "preview/static_files.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview_fixture.hpp"
#include "temp_tree.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ostrel::preview;
using ostrel::preview::testing::patterned;
using ostrel::testing::TempTree;

// Header values are copied as strings; a header the response lacks reads as empty, so comparing
// with "" means absent.
struct Answer {
  unsigned status = 0;
  std::string content_type;
  std::string content_length;
  std::string content_range;
  std::string allow;
  std::string body;
};

// Reads what the response would put on the wire: headers, and the body bytes it selects.
Answer answer(const ServeRoot& root, http::verb method, std::string_view target, std::string_view range = {}) {
  // Version 11 is HTTP/1.1; the target goes in exactly as given, so encoded and malformed forms
  // reach the handler unchanged.
  Request request{method, boost::beast::string_view{target.data(), target.size()}, 11};
  if (!range.empty()) request.set(http::field::range, boost::beast::string_view{range.data(), range.size()});
  auto response = handle_request(root, request);
  Answer result;
  // The response is a variant, so the generic lambda is instantiated once per alternative and the
  // if constexpr picks the body reading that fits it.
  std::visit(
      [&](auto& message) {
        result.status = message.result_int();
        result.content_type = std::string{message[http::field::content_type]};
        result.content_length = std::string{message[http::field::content_length]};
        result.content_range = std::string{message[http::field::content_range]};
        result.allow = std::string{message[http::field::allow]};
        using Body = std::decay_t<decltype(message.body())>;
        if constexpr (std::is_same_v<Body, std::string>) {
          result.body = message.body();
        } else {
          // A file body names an open descriptor plus an offset and length, so pread fetches
          // exactly the slice it would send without moving the descriptor's position.
          result.body.resize(message.body().length);
          const auto read = ::pread(message.body().file.get(), result.body.data(), result.body.size(),
                                    static_cast<off_t>(message.body().offset));
          // A failed read leaves an empty body, and a short read keeps only what arrived.
          result.body.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
        }
      },
      response);
  return result;
}

class StaticFiles : public ::testing::Test {
 protected:
  // Three links lead out of game (relative folder, relative file, absolute path) and two stay
  // inside, one climbing from sub back to game.
  void SetUp() override {
    folder.file("game/index.html", "<h1>home</h1>");
    folder.file("game/sub/index.html", "<h1>sub</h1>");
    folder.file("game/a b/\xC3\xA9t\xC3\xA9.txt", "summer");
    folder.file("game/audio/clip.mp3", clip);
    folder.file("game/empty.txt", "");
    folder.file("secret/secret.txt", "do not serve");
    fs::create_directory_symlink("../secret", folder.root() / "game" / "escape");
    fs::create_symlink("../secret/secret.txt", folder.root() / "game" / "escape.txt");
    fs::create_symlink(folder.root() / "secret" / "secret.txt", folder.root() / "game" / "absolute.txt");
    fs::create_symlink("index.html", folder.root() / "game" / "alias.html");
    fs::create_symlink("../index.html", folder.root() / "game" / "sub" / "up.html");
  }
  ServeRoot root() const { return ServeRoot{folder.root() / "game"}; }

  TempTree folder;
  // Patterned bytes give every range case a distinct exact slice to compare.
  const std::string clip = patterned(1000);
};

TEST_F(StaticFiles, AnswersPathsFoldersAndRefusals) {
  struct Case {
    std::string_view target;
    unsigned status;
    std::string_view body;  // checked when the file is served
  };
  // Query, fragment, doubled slashes and a dot segment must resolve to the same file, while every
  // encoding of a way out must give 403 rather than 404.
  const Case cases[] = {
      {"/", 200, "<h1>home</h1>"},
      {"/index.html?v=2#top", 200, "<h1>home</h1>"},
      {"/sub", 200, "<h1>sub</h1>"},
      {"/sub/", 200, "<h1>sub</h1>"},
      {"/./sub//index.html", 200, "<h1>sub</h1>"},
      {"/a%20b/%C3%A9t%C3%A9.txt", 200, "summer"},
      {"/alias.html", 200, "<h1>home</h1>"},  // symlinks that stay inside
      {"/sub/up.html", 200, "<h1>home</h1>"},
      {"/missing.js", 404, ""},
      {"/sub/missing/", 404, ""},
      {"/index.html/", 404, ""},
      // Ways out of the folder, plain and encoded.
      {"/../secret/secret.txt", 403, ""},
      {"/%2e%2e/secret/secret.txt", 403, ""},
      {"/%2E%2E%2Fsecret%2Fsecret.txt", 403, ""},
      {"/sub/..%2f..%2fsecret/secret.txt", 403, ""},
      {"/..%5csecret%5csecret.txt", 403, ""},
      {"/sub%5cindex.html", 403, ""},
      {"/escape/secret.txt", 403, ""},
      {"/escape.txt", 403, ""},
      {"/absolute.txt", 403, ""},
      {"/%00index.html", 403, ""},
      // Malformed targets.
      {"/%zzindex.html", 400, ""},
      {"/index.html%2", 400, ""},
      {"index.html", 400, ""},
  };
  for (const auto& c : cases) {
    const auto got = answer(root(), http::verb::get, c.target);
    EXPECT_EQ(got.status, c.status) << c.target;
    if (c.status == 200) {
      EXPECT_EQ(got.body, c.body) << c.target;
    } else {
      // Refusals only check that nothing from the secret folder leaks; the error body itself is
      // free.
      EXPECT_EQ(got.body.find("do not serve"), std::string::npos) << c.target;
    }
  }
}

TEST_F(StaticFiles, TypesAndHeadMatchGet) {
  const auto page = answer(root(), http::verb::get, "/");
  EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
  EXPECT_EQ(page.content_length, "13");

  // HEAD reports the length a GET would send, 1000 here, but carries no body.
  const auto head = answer(root(), http::verb::head, "/audio/clip.mp3");
  EXPECT_EQ(head.status, 200u);
  EXPECT_EQ(head.content_type, "audio/mpeg");
  EXPECT_EQ(head.content_length, "1000");
  EXPECT_EQ(head.body, "");

  const auto missing = answer(root(), http::verb::head, "/nope");
  EXPECT_EQ(missing.status, 404u);
  EXPECT_EQ(missing.body, "");
}

TEST_F(StaticFiles, RefusesOtherMethodsWithAllow) {
  for (const auto method : {http::verb::post, http::verb::put, http::verb::delete_, http::verb::options}) {
    const auto got = answer(root(), method, "/index.html");
    EXPECT_EQ(got.status, 405u) << http::to_string(method);
    EXPECT_EQ(got.allow, "GET, HEAD");
  }
}

TEST_F(StaticFiles, HonoursSingleByteRanges) {
  struct Case {
    std::string_view range;
    unsigned status;
    std::string_view content_range;
    std::size_t first, length;  // the slice of the clip expected in the body
  };
  // Suffixes count from the end and ends past the file clip to 999; a start at 1000 or a zero
  // suffix gives 416, and the ignored forms send the whole file without Content-Range.
  const Case cases[] = {
      {"bytes=0-9", 206, "bytes 0-9/1000", 0, 10},
      {"bytes=990-", 206, "bytes 990-999/1000", 990, 10},
      {"bytes=-5", 206, "bytes 995-999/1000", 995, 5},
      {"bytes=-5000", 206, "bytes 0-999/1000", 0, 1000},
      {"bytes=995-5000", 206, "bytes 995-999/1000", 995, 5},
      {"Bytes= 10-10", 206, "bytes 10-10/1000", 10, 1},
      {"bytes=1000-", 416, "bytes */1000", 0, 0},
      {"bytes=-0", 416, "bytes */1000", 0, 0},
      // Ignored, so the whole file is sent.
      {"bytes=5-1", 200, "", 0, 1000},
      {"bytes=0-1,5-6", 200, "", 0, 1000},
      {"bytes=abc", 200, "", 0, 1000},
      {"items=0-1", 200, "", 0, 1000},
      {"bytes=99999999999999999999999-", 200, "", 0, 1000},
  };
  for (const auto& c : cases) {
    const auto got = answer(root(), http::verb::get, "/audio/clip.mp3", c.range);
    EXPECT_EQ(got.status, c.status) << c.range;
    EXPECT_EQ(got.content_range, c.content_range) << c.range;
    // A 416 carries no slice, so only status and Content-Range are compared.
    if (c.status != 416) {
      EXPECT_EQ(got.content_length, std::to_string(c.length)) << c.range;
      EXPECT_EQ(got.body, clip.substr(c.first, c.length)) << c.range;
    }
  }
  // Any range on a zero length file is unsatisfiable, and Content-Range gives the total as 0.
  const auto empty = answer(root(), http::verb::get, "/empty.txt", "bytes=0-");
  EXPECT_EQ(empty.status, 416u);
  EXPECT_EQ(empty.content_range, "bytes */0");
}

TEST_F(StaticFiles, MissingRootAnswersNotFound) {
  EXPECT_EQ(answer(ServeRoot{folder.root() / "not-built"}, http::verb::get, "/").status, 404u);
  EXPECT_EQ(answer(ServeRoot{folder.root() / "not-built"}, http::verb::get, "/index.html").status, 404u);
}

}  // namespace
