#pragma once

namespace ostrel::app {

inline constexpr const char* kProductName = "Project Ostrel";
inline constexpr const char* kVersion = OSTREL_VERSION;
// Keys the web view's persistent storage (local storage, IndexedDB) under the XDG data folder,
// so it must never change between releases.
inline constexpr const char* kBundleId = "dev.ostrel.editor";
inline constexpr const char* kMainLabel = "main";

}  // namespace ostrel::app
