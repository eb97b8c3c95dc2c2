#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <map>
#include <string>

#include "bridge/bridge.hpp"

namespace ostrel::app {

// The bridge's native services on GTK: folder chooser, file manager, system URL handler and
// the top-level windows, each known by its label.
class GtkDesktop : public bridge::Desktop {
 public:
  GtkDesktop(GtkApplication* app, WebKitWebContext* context, WebKitNetworkSession* session);

  // Records a window under `label`; it leaves the list when it is destroyed.
  void add_window(const std::string& label, GtkWindow* window);
  GtkWindow* window(const std::string& label) const;

  void pick_folder(std::function<void(std::optional<std::string>)> done) override;
  void reveal(const std::vector<std::filesystem::path>& paths) override;
  void open_url(const std::string& url) override;
  void create_window(const bridge::WindowOptions& options) override;
  std::vector<std::string> list_windows() override;
  void close_window(const std::string& label) override;
  void set_dark_theme(bool dark) override;

 private:
  GtkApplication* app_;
  WebKitWebContext* context_;
  WebKitNetworkSession* session_;
  std::map<std::string, GtkWindow*> windows_;
};

}  // namespace ostrel::app
