/*
 * Checks PrivateTempFolder. Two folders made under the same parent get distinct paths, prefixed
 * ostrel- and open only to their owner. On destruction each folder takes all of its content with
 * it, and a missing parent makes construction throw std::system_error.
 */
#include "bridge/private_temp.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "temp_tree.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::bridge::PrivateTempFolder;

TEST(PrivateTempFolder, IsFreshAndOursAloneAndGoesWithEverythingInIt) {
  ostrel::testing::TempTree tree;
  tree.file("outside/keep.txt", "x");
  fs::path first_path;
  {
    const PrivateTempFolder first(tree.root());
    const PrivateTempFolder second(tree.root());
    first_path = first.path();
    EXPECT_EQ(first.path().parent_path(), tree.root());
    EXPECT_EQ(first.path().filename().string().rfind("ostrel-", 0), 0u);
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(fs::status(first.path()).permissions() & fs::perms::all, fs::perms::owner_all);

    fs::create_directories(first.path() / "ostrel-preview/assets");
    std::ofstream(first.path() / "ostrel-preview/index.html") << "<p>";
    // The link points outside the folder, so removal must delete the link itself and leave the
    // folder it points to standing.
    fs::create_directory_symlink(tree / "outside", first.path() / "ostrel-preview/link");
  }
  EXPECT_FALSE(fs::exists(first_path));
  // A link inside went, not what it pointed at.
  EXPECT_TRUE(fs::exists(tree / "outside/keep.txt"));
}

TEST(PrivateTempFolder, FailsWhereNoFolderCanBeMade) {
  ostrel::testing::TempTree tree;
  EXPECT_THROW(PrivateTempFolder(tree / "missing/parent"), std::system_error);
}

}  // namespace
