/*
 * Drives the bridge through its public calls, using a temporary home folder, a temp folder and a
 * folder outside both. The tests cover file operations, the path scope, argument checks, the
 * per-run message secret, atomic writes and the sweeping of their leftovers, desktop calls and
 * dispatched commands. RecordingDesktop stands in for the desktop layer and logs each call as a
 * string. Tests can therefore assert both what reached it and that refused calls never did.
 * BridgeTest's helpers run an operation that answers at once and return either its value or its
 * error text.
 */
#include "bridge/bridge.hpp"
#include "bridge/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "temp_tree.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ostrel::bridge;
using ostrel::testing::slurp;

// Records what reaches the desktop layer, so the tests can tell that refused calls never do.
struct RecordingDesktop : Desktop {
  // One entry per call in call order, compared word for word with the expected log.
  std::vector<std::string> calls;
  std::function<void(std::optional<std::string>)> pending_pick;

  // The callback is kept, not called, so a test can finish the pick later and see that the reply
  // waits for it.
  void pick_folder(std::function<void(std::optional<std::string>)> done) override {
    calls.push_back("pick_folder");
    pending_pick = std::move(done);
  }
  void reveal(const std::vector<fs::path>& paths) override {
    for (const auto& p : paths) calls.push_back("reveal " + p.string());
  }
  void open_url(const std::string& url) override { calls.push_back("open_url " + url); }
  // The background is appended only when one was given, so a window without one logs no trailing
  // space.
  void create_window(const WindowOptions& s) override {
    calls.push_back("create_window " + s.label + " " + s.url + " " + s.title + " " + std::to_string(s.width) + "x" +
                    std::to_string(s.height) + (s.background.empty() ? "" : " " + s.background));
  }
  std::vector<std::string> list_windows() override { return {"main", "game-preview"}; }
  void close_window(const std::string& label) override {
    // Only "game-preview" can be closed; any other label throws, and the bridge turns that into an
    // error reply naming the operation.
    if (label != "game-preview") throw std::runtime_error("no window labelled " + label);
    calls.push_back("close_window " + label);
  }
  void set_dark_theme(bool dark) override { calls.push_back(dark ? "theme dark" : "theme light"); }
};

class BridgeTest : public ::testing::Test {
 protected:
  ostrel::testing::TempTree tree;
  // Members are built in declaration order, so tree exists before these folders are made in it.
  // home and temp are in the bridge's scope; outside is not.
  fs::path home = tree.dir("home");
  fs::path temp = tree.dir("tmp");
  fs::path outside = tree.dir("outside");
  RecordingDesktop desktop;
  CommandDispatcher commands;
  // The roots home and temp are allowed, and temp is also what temp_dir reports. bridge is
  // declared after desktop and commands, so both exist before it takes them.
  Bridge bridge{PathScope({home, temp}, temp), desktop, commands};

  // Calls an operation that answers at once and returns how it ended.
  Outcome call(std::string_view operation, json args = json::object()) {
    // replies counts callbacks, so an operation that answers twice or never fails the check below.
    // A missing reply becomes the failure "no reply", so the caller's own checks still run.
    std::optional<Outcome> outcome;
    int replies = 0;
    bridge.invoke(operation, args, [&](Outcome o) {
      outcome = std::move(o);
      ++replies;
    });
    EXPECT_EQ(replies, 1) << operation;
    return outcome.value_or(Outcome::failure("no reply"));
  }
  // ok expects a value and returns it; error expects a refusal and returns its message.
  json ok(std::string_view operation, json args = json::object()) {
    const Outcome o = call(operation, std::move(args));
    EXPECT_FALSE(o.error) << operation << ": " << o.error.value_or("");
    return o.value;
  }
  std::string error(std::string_view operation, json args = json::object()) {
    const Outcome o = call(operation, std::move(args));
    EXPECT_TRUE(o.error) << operation << " was not refused";
    return o.error.value_or("");
  }
  std::string at(std::string_view relative) const { return (home / relative).string(); }
};

TEST_F(BridgeTest, FileOperationsAnswerTheShapesThePageExpects) {
  // Operations with nothing to return answer JSON null.
  EXPECT_EQ(ok("mkdir", {{"path", at("p/assets")}, {"recursive", true}}), nullptr);
  EXPECT_EQ(ok("write_text_file", {{"path", at("p/project.json")}, {"text", "{\"a\": \"ü\"}"}}), nullptr);
  EXPECT_EQ(ok("read_text_file", {{"path", at("p/project.json")}}), "{\"a\": \"ü\"}");
  EXPECT_EQ(ok("exists", {{"path", at("p/project.json")}}), true);
  EXPECT_EQ(ok("exists", {{"path", at("p/nothing.json")}}), false);

  // The link is listed as a symlink, neither file nor folder, so read_dir does not follow it.
  // Entries come back sorted by name.
  fs::create_symlink(home / "p/project.json", home / "p/link.json");
  EXPECT_EQ(ok("read_dir", {{"path", at("p")}}), json::parse(R"([
    {"name": "assets", "isDirectory": true, "isFile": false, "isSymlink": false},
    {"name": "link.json", "isDirectory": false, "isFile": false, "isSymlink": true},
    {"name": "project.json", "isDirectory": false, "isFile": true, "isSymlink": false}])"));

  const json stat = ok("stat", {{"path", at("p/project.json")}});
  EXPECT_EQ(stat["size"], 11);  // "ü" is two bytes
  EXPECT_EQ(stat["isFile"], true);
  EXPECT_EQ(stat["isDirectory"], false);
  const auto now_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // mtime is in milliseconds since the epoch, checked to within a minute of now.
  EXPECT_NEAR(stat["mtime"].get<double>(), static_cast<double>(now_ms), 60'000.0);
  EXPECT_TRUE(stat.contains("atime") && stat.contains("birthtime"));

  EXPECT_EQ(ok("rename", {{"from", at("p/project.json")}, {"to", at("p/renamed.json")}}), nullptr);
  EXPECT_EQ(slurp(home / "p/renamed.json"), "{\"a\": \"ü\"}");
  // A folder that is not empty is not removed without recursive; the message is the system's own.
  EXPECT_NE(error("remove", {{"path", at("p")}}).find("Directory not empty"), std::string::npos);
  // Removing the link leaves the file it pointed at.
  EXPECT_EQ(ok("remove", {{"path", at("p/link.json")}}), nullptr);
  EXPECT_TRUE(fs::exists(home / "p/renamed.json"));
  EXPECT_EQ(ok("remove", {{"path", at("p")}, {"recursive", true}}), nullptr);
  EXPECT_FALSE(fs::exists(home / "p"));

  // Segments are joined with "/", and the space inside "b c" is kept.
  EXPECT_EQ(ok("join", {{"segments", {"/a", "b c", "d.json"}}}), "/a/b c/d.json");
  EXPECT_EQ(ok("temp_dir"), temp.string());
  // Errors from the system carry its message and number, as "(os error 2)".
  EXPECT_NE(error("read_text_file", {{"path", at("gone.json")}}).find("No such file or directory (os error 2)"),
            std::string::npos);
}

// Each case must fail with "<operation>: path not allowed: ". Afterwards nothing outside has
// changed and the desktop saw no call.
TEST_F(BridgeTest, EveryPathOperationRefusesOutsideTheScope) {
  tree.file("outside/doc.json", "keep");
  const std::string out = (outside / "doc.json").string();
  // The cases cover both ends of a rename and a list where only one of two paths is outside. The
  // last case starts lexically in home but leaves it through "..".
  const std::pair<const char*, json> cases[] = {
      {"exists", {{"path", out}}},
      {"read_dir", {{"path", outside.string()}}},
      {"read_text_file", {{"path", out}}},
      {"write_text_file", {{"path", out}, {"text", "lost"}}},
      {"write_text_file", {{"path", (outside / "new.json").string()}, {"text", "x"}}},
      {"mkdir", {{"path", (outside / "new").string()}, {"recursive", true}}},
      {"remove", {{"path", out}}},
      {"rename", {{"from", out}, {"to", at("stolen.json")}}},
      {"rename", {{"from", at("")}, {"to", (outside / "moved").string()}}},
      {"stat", {{"path", out}}},
      {"reveal", {{"paths", {at(""), out}}}},
      {"write_text_file", {{"path", at("../outside/doc.json")}, {"text", "lost"}}},
  };
  for (const auto& [operation, args] : cases) {
    EXPECT_NE(error(operation, args).find(std::string(operation) + ": path not allowed: "), std::string::npos)
        << operation << " " << args.dump();
  }
  EXPECT_EQ(slurp(outside / "doc.json"), "keep");
  EXPECT_FALSE(fs::exists(outside / "new.json") || fs::exists(outside / "new") || fs::exists(home / "stolen.json"));
  EXPECT_TRUE(desktop.calls.empty());
}

TEST_F(BridgeTest, MalformedAndUnknownCallsAreRejectedByName) {
  EXPECT_EQ(error("format_disk"), "unknown operation: format_disk");
  // A wrong type reads as missing for strings, but as "must be a boolean" or "must be a number"
  // for other types.
  EXPECT_EQ(error("read_dir", {{"path", 42}}), "read_dir: missing string argument \"path\"");
  EXPECT_EQ(error("mkdir", {{"path", at("x")}, {"recursive", "yes"}}),
            "mkdir: argument \"recursive\" must be a boolean");
  EXPECT_EQ(error("exists", json::array()), "exists: arguments must be an object");
  EXPECT_EQ(error("exists", {{"path", at("")}, {"mode", "w"}}), "exists: unknown argument \"mode\"");
  EXPECT_EQ(error("create_window", {{"label", "x"}, {"url", "http://127.0.0.1:1/"}, {"width", "wide"}}),
            "create_window: argument \"width\" must be a number");
  // read_file is refused outright; its message points to another channel for file bodies.
  EXPECT_NE(error("read_file", {{"path", at("x")}}).find("file bodies travel over"), std::string::npos);

  std::vector<Outcome> replies;
  const auto collect = [&](Outcome o) { replies.push_back(std::move(o)); };
  const json secret = bridge.secret();
  // A message that has the secret but no "operation" is answered "malformed bridge message", while
  // a complete one is carried out.
  bridge.handle_message(R"({"args": {}, "secret": )" + secret.dump() + "}", collect);
  bridge.handle_message(
      R"({"operation": "exists", "args": {"path": ")" + at("") + R"("}, "secret": )" + secret.dump() + "}", collect);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].error, "malformed bridge message");
  EXPECT_EQ(replies[1].value, true);
}

// The raw message handler is visible to every frame of the window; only the main frame's bridge
// script holds the secret, so any message without exactly it is refused before it is read.
TEST_F(BridgeTest, MessagesWithoutThisRunsSecretAreRefused) {
  const fs::path doc = tree.file("home/secret.txt", "private");
  const std::string read = R"("operation": "read_text_file", "args": {"path": )" + json(doc.string()).dump() + "}";
  std::string other_secret = bridge.secret();
  // Flipping the last character gives a string of the right length that still differs by one
  // character.
  other_secret.back() = other_secret.back() == '0' ? '1' : '0';
  // The refused list holds text that is not JSON, a missing, empty, null or boolean secret, one
  // character changed, one short or one extra, and the right secret inside an array. Each gets the
  // same fixed refusal.
  const std::string refused[] = {
      "not json",
      "{" + read + "}",
      "{" + read + R"(, "secret": "")" + "}",
      "{" + read + R"(, "secret": null)" + "}",
      "{" + read + R"(, "secret": true)" + "}",
      "{" + read + R"(, "secret": )" + json(other_secret).dump() + "}",
      "{" + read + R"(, "secret": )" + json(bridge.secret().substr(1)).dump() + "}",
      "{" + read + R"(, "secret": )" + json(bridge.secret() + "0").dump() + "}",
      "{" + read + R"(, "secret": [)" + json(bridge.secret()).dump() + "]}",
  };
  for (const auto& message : refused) {
    std::vector<Outcome> replies;
    bridge.handle_message(message, [&](Outcome o) { replies.push_back(std::move(o)); });
    // Exactly one reply for each refused message, never silence.
    ASSERT_EQ(replies.size(), 1u) << message;
    EXPECT_EQ(replies[0].error, "the bridge is not available to this page") << message;
  }
  std::vector<Outcome> replies;
  bridge.handle_message("{" + read + R"(, "secret": )" + json(bridge.secret()).dump() + "}",
                        [&](Outcome o) { replies.push_back(std::move(o)); });
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].value, "private");

  // Each bridge has a secret of its own.
  CommandDispatcher other_commands;
  Bridge other{PathScope({home}, temp), desktop, other_commands};
  // The secret is 64 characters long and differs between two bridges.
  EXPECT_EQ(other.secret().size(), 64u);
  EXPECT_NE(other.secret(), bridge.secret());
}

// The forms are home itself, ".." paths that resolve back to home, temp, a root nested inside
// another, and a path that resolves to it. Each is tried with and without recursive, and every
// refusal must begin with "remove: ".
TEST_F(BridgeTest, RemoveRefusesAScopeRootInEveryForm) {
  tree.file("home/project/project.json", "{}");
  fs::create_directory_symlink(home, home / "project/home-link");
  const fs::path nested = tree.dir("home/Documents");
  Bridge nesting{PathScope({home, nested, temp}, temp), desktop, commands};
  const std::string home_text = home.string();
  const std::string forms[] = {
      home_text,     home_text + "/project/..", home_text + "/project/../project/..",
      temp.string(), nested.string(),           home_text + "/Documents/../Documents",
  };
  for (const auto& path : forms) {
    for (const bool recursive : {false, true}) {
      std::optional<Outcome> outcome;
      nesting.invoke("remove", {{"path", path}, {"recursive", recursive}}, [&](Outcome o) { outcome = std::move(o); });
      ASSERT_TRUE(outcome && outcome->error) << path << " was not refused";
      // rfind with position 0 checks that the message starts with "remove: ".
      EXPECT_EQ(outcome->error->rfind("remove: ", 0), 0u) << *outcome->error;
    }
  }
  EXPECT_TRUE(fs::exists(home / "project/project.json"));
  std::optional<Outcome> named;
  nesting.invoke("remove", {{"path", home_text}, {"recursive", true}}, [&](Outcome o) { named = std::move(o); });
  // Naming a root directly gives this exact message.
  EXPECT_EQ(named->error, "remove: a top folder cannot be removed: " + home_text);

  // A folder above a root is refused as well, even when it is itself inside one.
  tree.dir("home/project/assets");
  // home/project/assets is a root of its own, so removing home/project would take it too, and it
  // is refused.
  Bridge above{PathScope({home, home / "project/assets"}, temp), desktop, commands};
  std::optional<Outcome> outcome;
  above.invoke("remove", {{"path", (home / "project").string()}, {"recursive", true}},
               [&](Outcome o) { outcome = std::move(o); });
  ASSERT_TRUE(outcome && outcome->error);
  EXPECT_TRUE(fs::exists(home / "project/project.json"));

  // A link to the home folder is an entry of its own: removing it leaves the home folder alone.
  EXPECT_EQ(ok("remove", {{"path", at("project/home-link")}, {"recursive", true}}), nullptr);
  // symlink_status looks at the link itself; the target it pointed to still exists.
  EXPECT_FALSE(fs::exists(fs::symlink_status(home / "project/home-link")));
  EXPECT_TRUE(fs::exists(home / "project/project.json"));
  EXPECT_TRUE(fs::is_directory(temp) && fs::is_directory(nested));
}

// Interrupted writes leave ".ostrel-XXXXXX.tmp" files; they are never listed, and once surely
// abandoned they are removed when the folder is next written or listed.
TEST_F(BridgeTest, LeftoversOfInterruptedWritesAreHiddenAndSwept) {
  // age moves a file's modification time back by ago and returns the path, so it can wrap
  // tree.file.
  const auto age = [](const fs::path& file, std::chrono::seconds ago) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - ago);
    return file;
  };
  const fs::path written = tree.dir("home/written");
  const fs::path listed = tree.dir("home/listed");
  for (const std::string folder : {"home/written/", "home/listed/"}) {
    // Two hours old counts as abandoned; the next file, just written, does not.
    age(tree.file(folder + ".ostrel-a1B2c3.tmp", "half"), std::chrono::hours(2));
    tree.file(folder + ".ostrel-Zz9999.tmp", "in flight");
    // Names that only look alike are the user's own files.
    for (const char* name :
         {".ostrel-abc.tmp", ".ostrel-a1B2c3.tmp.bak", ".project.json.a1B2c3", "ostrel-a1B2c3.tmp"}) {
      age(tree.file(folder + name, "mine"), std::chrono::hours(2));
    }
  }
  const auto names = [](const fs::path& folder) {
    std::vector<std::string> list;
    for (const auto& item : fs::directory_iterator(folder)) list.push_back(item.path().filename().string());
    std::sort(list.begin(), list.end());
    return list;
  };
  const std::vector<std::string> users = {".ostrel-a1B2c3.tmp.bak", ".ostrel-abc.tmp", ".project.json.a1B2c3",
                                          "ostrel-a1B2c3.tmp"};

  // Writing a file in a folder sweeps its abandoned leftover but keeps the fresh one and the
  // look-alikes.
  ok("write_text_file", {{"path", (written / "scene.json").string()}, {"text", "{}"}});
  auto after_write = users;
  after_write.push_back(".ostrel-Zz9999.tmp");  // too fresh to be abandoned
  after_write.push_back("scene.json");
  std::sort(after_write.begin(), after_write.end());
  EXPECT_EQ(names(written), after_write);

  // A listing hides both leftovers, the fresh one included, and shows the look-alikes in name
  // order. On disk only the aged leftover is gone.
  json listing = ok("read_dir", {{"path", listed.string()}});
  std::vector<std::string> shown;
  for (const auto& entry : listing) shown.push_back(entry["name"]);
  EXPECT_EQ(shown, users);
  auto after_list = users;
  after_list.push_back(".ostrel-Zz9999.tmp");
  std::sort(after_list.begin(), after_list.end());
  EXPECT_EQ(names(listed), after_list);
}

// Only ".ostrel-" with a capital-free prefix, then exactly six letters or digits, then ".tmp"
// matches. Five or seven characters, a dash, a missing dot, ".tm", a capital O and the empty
// string are all rejected.
TEST(WriteLeftoverNames, MatchOnlyTheTemporaryForm) {
  const std::pair<const char*, bool> cases[] = {
      {".ostrel-a1B2c3.tmp", true},  {".ostrel-000000.tmp", true},
      {".ostrel-a1B2c.tmp", false},  {".ostrel-a1B2c34.tmp", false},
      {".ostrel-a1-2c3.tmp", false}, {"ostrel-a1B2c3.tmp", false},
      {".ostrel-a1B2c3.tm", false},  {".Ostrel-a1B2c3.tmp", false},
      {".scene.json.a1B2c3", false}, {"", false},
  };
  for (const auto& [name, leftover] : cases) EXPECT_EQ(is_write_leftover(name), leftover) << name;
}

TEST_F(BridgeTest, AFileWithALongNameCanBeRewritten) {
  const std::string name = std::string(245, 'n') + ".json";  // 250 bytes; the limit is 255
  // The temporary file's name has a fixed form independent of the target's, so a target near the
  // name limit can still be replaced.
  ok("write_text_file", {{"path", at(name)}, {"text", "first"}});
  ok("write_text_file", {{"path", at(name)}, {"text", "second"}});
  EXPECT_EQ(slurp(home / name), "second");
}

TEST_F(BridgeTest, WritesReplaceTheTargetAtomically) {
  const fs::path doc = tree.file("home/project.json", "old");
  // Mode 0640 is set first; after the write the file keeps it, so replacing the file carries the
  // old permissions over.
  fs::permissions(doc, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ok("write_text_file", {{"path", doc.string()}, {"text", "new"}});
  EXPECT_EQ(slurp(doc), "new");
  EXPECT_EQ(fs::status(doc).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // A new file gets the usual permissions, not the temporary file's private ones.
  ok("write_text_file", {{"path", at("fresh.json")}, {"text", "{}"}});
  // umask can only be read by setting it, so it is set back at once. With a mask of 022 the new
  // file must be 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(static_cast<mode_t>(fs::status(home / "fresh.json").permissions() & fs::perms::all), 0666 & ~mask);

  // Writing through a link inside the scope replaces the target and keeps the link.
  fs::create_symlink(doc, home / "alias.json");
  ok("write_text_file", {{"path", at("alias.json")}, {"text", "via link"}});
  // The write went through the link to doc, and the link is still a link.
  EXPECT_TRUE(fs::is_symlink(home / "alias.json"));
  EXPECT_EQ(slurp(doc), "via link");

  // A write that cannot land leaves the old content and no temporary file behind.
  tree.dir("home/folder/child");
  // Writing onto a folder fails with a system error and leaves the folder and its child in place.
  EXPECT_NE(error("write_text_file", {{"path", at("folder")}, {"text", "x"}}).find("os error"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(home / "folder/child"));
  EXPECT_NE(error("write_text_file", {{"path", at("missing/x.json")}, {"text", "x"}}).find("os error 2"),
            std::string::npos);
  // After both failed writes no leftover temporary file remains in home.
  for (const auto& item : fs::directory_iterator(home)) {
    EXPECT_FALSE(is_write_leftover(item.path().filename().string())) << item.path();
  }
}

// Each refusal here leaves the desktop log empty. A colour must be # followed by three or six hex
// digits, and mixed case such as "#0d0F2b" is accepted.
TEST_F(BridgeTest, DesktopOperationsPassThePolicyFirst) {
  EXPECT_EQ(error("open_url", {{"url", "javascript:alert(1)"}}), "open_url: url not allowed: javascript:alert(1)");
  EXPECT_EQ(error("open_url", {{"url", "file:///etc/passwd"}}), "open_url: url not allowed: file:///etc/passwd");
  EXPECT_EQ(error("create_window", {{"label", "x"}, {"url", "file:///etc/passwd"}}),
            "create_window: url not allowed: file:///etc/passwd");
  EXPECT_EQ(error("create_window", {{"label", ""}, {"url", "http://127.0.0.1:1/"}}),
            "create_window: a window needs a label");
  for (const char* colour : {"red", "#12", "#12345", "#1234567", "#12345g", "url(x)", ""}) {
    EXPECT_EQ(error("create_window", {{"label", "x"}, {"url", "http://127.0.0.1:1/"}, {"background", colour}}),
              "create_window: argument \"background\" must be a colour #rrggbb or #rgb")
        << colour;
  }
  EXPECT_EQ(error("set_theme", {{"theme", "blue"}}), "set_theme: argument \"theme\" must be dark or light");
  EXPECT_TRUE(desktop.calls.empty());

  ok("open_url", {{"url", "https://example.org/a"}});
  ok("reveal", {{"paths", {at("")}}});
  ok("create_window", {{"label", "game-preview"},
                       {"url", "http://127.0.0.1:4000/"},
                       {"title", "Preview"},
                       {"width", 640},
                       {"height", 360},
                       {"background", "#0d0F2b"}});
  EXPECT_EQ(ok("list_windows"), json({"main", "game-preview"}));
  ok("close_window", {{"label", "game-preview"}});
  EXPECT_EQ(error("close_window", {{"label", "nope"}}), "close_window: no window labelled nope");
  ok("set_theme", {{"theme", "light"}});
  ok("set_theme", {{"theme", "dark"}});
  // Only accepted calls reach the desktop, in the order made.
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{
                               "open_url https://example.org/a",
                               "reveal " + home.string(),
                               "create_window game-preview http://127.0.0.1:4000/ Preview 640x360 #0d0F2b",
                               "close_window game-preview",
                               "theme light",
                               "theme dark",
                           }));

  // The folder chooser answers later; the reply waits for it.
  std::vector<Outcome> replies;
  // No reply comes until the desktop calls back. A cancelled pick, nullopt, answers null with no
  // error.
  bridge.invoke("pick_folder", json::object(), [&](Outcome o) { replies.push_back(std::move(o)); });
  EXPECT_TRUE(replies.empty());
  desktop.pending_pick(std::nullopt);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].value, nullptr);
  EXPECT_FALSE(replies[0].error);
}

TEST_F(BridgeTest, CommandsGoThroughTheDispatcher) {
  std::vector<fs::path> started;
  int stopped = 0;
  // The start callback records the folder it got and answers a port; the stop callback counts its
  // calls.
  register_preview_commands(commands, temp,
                            {[&](const fs::path& dir) {
                               started.push_back(dir);
                               return json{{"port", 4000}};
                             },
                             [&] {
                               ++stopped;
                               return json(nullptr);
                             }});
  // Registering a name a second time throws logic_error.
  EXPECT_THROW(commands.add_sync("stop_game_preview", {}, [](const json&) { return json(); }), std::logic_error);

  tree.dir("tmp/build-1");
  // sneaky sits inside temp but links to home; links are resolved before the check, so it is
  // refused.
  fs::create_directory_symlink(home, temp / "sneaky");
  EXPECT_EQ(ok("command", {{"name", "start_game_preview"}, {"args", {{"gameDir", (temp / "build-1").string()}}}}),
            json({{"port", 4000}}));
  // gameDir is checked against temp, the folder given at registration, so home is refused here
  // although the bridge itself allows it.
  EXPECT_EQ(error("command", {{"name", "start_game_preview"}, {"args", {{"gameDir", home.string()}}}}),
            "start_game_preview: path not allowed: " + home.string());
  EXPECT_NE(error("command", {{"name", "start_game_preview"}, {"args", {{"gameDir", (temp / "sneaky").string()}}}})
                .find("path not allowed"),
            std::string::npos);
  EXPECT_EQ(error("command", {{"name", "start_game_preview"}}),
            "start_game_preview: missing string argument \"gameDir\"");
  EXPECT_EQ(error("command", {{"name", "stop_game_preview"}, {"args", {{"force", true}}}}),
            "stop_game_preview: unknown argument \"force\"");
  EXPECT_EQ(ok("command", {{"name", "stop_game_preview"}}), nullptr);
  EXPECT_EQ(error("command", {{"name", "rm_rf"}}), "unknown command: rm_rf");
  // Only the allowed start reached the callback, and stop ran once.
  EXPECT_EQ(started, std::vector<fs::path>{temp / "build-1"});
  EXPECT_EQ(stopped, 1);
}

// The byte 0xFF is not valid UTF-8 and becomes U+FFFD, encoded EF BF BD.
TEST(EncodeReply, ReplacesInvalidUtf8) { EXPECT_EQ(encode_reply(json(std::string("ok \xff"))), "\"ok \xEF\xBF\xBD\""); }

}  // namespace
