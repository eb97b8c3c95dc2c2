#pragma once

#include <filesystem>

namespace ostrel::bridge {

// The host's own temporary folder: made fresh at start with an unpredictable name inside the
// system temporary folder, open to this user alone (mode 0700), and removed with everything in
// it when the host ends. The system folder is shared by every user of the machine; a fixed name
// there could be taken first by another user, with a link to a folder of theirs or of ours, and
// the preview would unpack into it and serve it.
class PrivateTempFolder {
 public:
  // Throws std::system_error when the folder cannot be made.
  explicit PrivateTempFolder(const std::filesystem::path& parent);
  ~PrivateTempFolder();
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace ostrel::bridge
