/*
 * Checks how download_folder picks a folder: a non-empty configured path wins, and a null or empty
 * one falls back to home.
 */
#include "app/downloads.hpp"

#include <gtest/gtest.h>

#include "temp_tree.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::app::download_folder;

TEST(DownloadFolder, PrefersTheConfiguredFolderThenTheUsualOneThenHome) {
  ostrel::testing::TempTree tree;
  const fs::path home = tree.dir("home");
  const fs::path configured = tree.dir("elsewhere/Téléchargements");

  EXPECT_EQ(download_folder(configured.c_str(), home), configured);
  // No user-dirs file, no ~/Downloads: home, never the working folder.
  EXPECT_EQ(download_folder(nullptr, home), home);
  EXPECT_EQ(download_folder("", home), home);
  // This folder is created only now, so the earlier null and empty calls saw no Downloads folder;
  // from here on it is chosen over home.
  const fs::path usual = tree.dir("home/Downloads");
  EXPECT_EQ(download_folder(nullptr, home), usual);
}

}  // namespace
