/*
 * Tests the bridge's path rules. is_within compares paths by whole components. PathScope resolves
 * a requested path to its canonical form only when the result lands inside one of its roots, and
 * throws Refused otherwise. The fixture builds two roots in a temporary tree, next to look-alike
 * folders and symlinks that cross between the roots and out of them. resolve follows links fully,
 * while resolve_entry keeps the last component as named, so a link itself can be acted on.
 */
#include "bridge/path_scope.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "temp_tree.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::bridge::is_within;
using ostrel::bridge::PathScope;
using ostrel::bridge::Refused;

// A shared string prefix is not enough: "/home/alice2" is outside "/home/al" because the component
// differs. A trailing slash on the outer path is ignored, and "/" contains every absolute path.
TEST(IsWithin, ComparesWholeComponents) {
  struct Case {
    const char *inner, *outer;
    bool within;
  } cases[] = {
      {"/home/al", "/home/al", true},
      {"/home/al/doc.txt", "/home/al", true},
      {"/home/al/a/b/c", "/home/al/", true},
      {"/home/alice2", "/home/al", false},
      {"/home/al2/x", "/home/al", false},
      {"/home", "/home/al", false},
      {"/anything", "/", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_within(c.inner, c.outer), c.within) << c.inner << " in " << c.outer;
}

// Two roots ("home" and "tmp") beside folders that are not roots, with links between them.
class PathScopeTest : public ::testing::Test {
 protected:
  ostrel::testing::TempTree tree;
  fs::path home = tree.dir("home/al");
  fs::path temp = tree.dir("tmp");
  // Roots are home and temp, and temp is also the second argument. Everything else under tree lies
  // outside both roots.
  PathScope scope{{home, temp}, temp};

  // to-outside and secret-link lead out of home, and to-project leads from temp into home. They
  // are made here because they point at folders the member initialisers created.
  void SetUp() override {
    tree.dir("home/alice2");
    tree.file("home/alice2/secret.txt", "x");
    tree.file("outside/secret.txt", "x");
    tree.file("home/al/project/project.json", "{}");
    fs::create_directory_symlink(tree / "outside", home / "to-outside");
    fs::create_directory_symlink(home / "project", temp / "to-project");
    fs::create_symlink(tree / "outside/secret.txt", home / "secret-link");
  }

  // The canonical form, or nothing when refused.
  std::optional<std::string> resolve(const std::string& path) {
    try {
      return scope.resolve(path).string();
    } catch (const Refused&) {
      return std::nullopt;
    }
  }
};

TEST_F(PathScopeTest, ResolvesInsideAndRefusesOutside) {
  const std::string h = home.string(), t = temp.string(), r = tree.root().string();
  struct Case {
    std::string path;
    std::optional<std::string> expected;
  } cases[] = {
      {h, h},
      {h + "/", h},
      {h + "/project/project.json", h + "/project/project.json"},
      {h + "/./project//project.json", h + "/project/project.json"},
      {t + "/to-project/project.json", h + "/project/project.json"},  // a link between roots
      {h + "/new/folder/file.txt", h + "/new/folder/file.txt"},       // not there yet
      {r + "/outside/secret.txt", std::nullopt},
      {r + "/home/alice2/secret.txt", std::nullopt},  // shares a prefix with the root
      {h + "/../alice2/secret.txt", std::nullopt},
      {h + "/project/../../alice2/secret.txt", std::nullopt},
      {h + "/new/../../alice2/x", std::nullopt},     // ".." after a folder that does not exist
      {h + "/to-outside/secret.txt", std::nullopt},  // a link inside home pointing out
      {h + "/to-outside/not-yet.txt", std::nullopt},
      {h + "/secret-link", std::nullopt},
      {r + "/home", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"", std::nullopt},
      {h + std::string("/a\0b", 4), std::nullopt},
  };
  // A path that does not exist yet passes when its normalised location is inside. ".." is applied
  // to the literal path, so "new/../../alice2" still escapes although new is missing. An empty
  // path and one with an embedded NUL are refused.
  for (const auto& c : cases) EXPECT_EQ(resolve(c.path), c.expected) << c.path;
}

TEST_F(PathScopeTest, RefusalNamesThePath) {
  try {
    scope.resolve("/etc/passwd");
    FAIL() << "not refused";
  } catch (const Refused& e) {
    // The message carries the path as it was requested.
    EXPECT_STREQ(e.what(), "path not allowed: /etc/passwd");
  }
}

TEST_F(PathScopeTest, RelativePathsAreTakenFromTheWorkingFolder) {
  const fs::path before = fs::current_path();
  // This changes the working folder of the whole process. EXPECT does not return on failure, so
  // the restore at the end always runs.
  fs::current_path(home);
  EXPECT_EQ(resolve("project/project.json"), (home / "project/project.json").string());
  EXPECT_EQ(resolve("../alice2"), std::nullopt);
  fs::current_path(before);
}

TEST_F(PathScopeTest, EntriesAreTheLinksThemselves) {
  // Removing or renaming a link inside home acts on the link, which is inside.
  EXPECT_EQ(scope.resolve_entry((home / "to-outside").string()), home / "to-outside");
  EXPECT_EQ(scope.resolve_entry((temp / "to-project/project.json").string()), home / "project/project.json");
  // ...but where the entry lives still has to be inside. A root covers itself.
  EXPECT_THROW(scope.resolve_entry((home / "to-outside/secret.txt").string()), Refused);
  // A root counts as inside itself. The look-alike alice2, "project/.." and "/" all throw Refused.
  EXPECT_EQ(scope.resolve_entry(home.string()), home);
  EXPECT_THROW(scope.resolve_entry((tree / "home/alice2").string()), Refused);
  EXPECT_THROW(scope.resolve_entry((home / "project/..").string()), Refused);
  EXPECT_THROW(scope.resolve_entry("/"), Refused);
}

TEST(PathScopeForUser, CoversHomeAndTheTemporaryFolder) {
  // Comparisons use weakly canonical forms, so links inside the system temp or home path do not
  // make contained paths look outside.
  const fs::path own_temp = fs::weakly_canonical(g_get_tmp_dir()) / "ostrel-own";
  const PathScope scope = PathScope::for_user(own_temp);
  // for_user takes the given folder as temp_dir and covers it, the system temporary folder and the
  // user's home, but not system folders such as /usr/share.
  EXPECT_EQ(scope.temp_dir(), own_temp);
  EXPECT_TRUE(scope.contains(scope.temp_dir() / "x"));
  EXPECT_TRUE(scope.contains(fs::weakly_canonical(g_get_tmp_dir()) / "x"));
  EXPECT_TRUE(scope.contains(fs::weakly_canonical(g_get_home_dir()) / "Documents/p"));
  EXPECT_FALSE(scope.contains("/usr/share"));
}

}  // namespace
