#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>

#include "app/gtk_desktop.hpp"
#include "bridge/bridge.hpp"
#include "bridge/file_server.hpp"
#include "embed/asset_table.hpp"

namespace ostrel::app {

// What start-up builds before any window exists.
struct AppContext {
  embed::AssetTable assets;
  bridge::PathScope paths;
};

struct MainWindowOptions {
  // Lets WebKit's WebDriver drive the window: the view is created for automation and the
  // driver, not the host, loads the first page.
  bool automation = false;
};

// The window "main": the web view that shows the embedded editor, its app scheme, the bridge
// and the navigation, download and menu wiring around it.
class MainWindow {
 public:
  MainWindow(GtkApplication* app, const AppContext& context, const bridge::CommandDispatcher& commands,
             MainWindowOptions options);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  WebKitWebView* view() const { return view_; }

  // Shows a reference page in its reader window; false when the URL is not one.
  bool open_reference(const char* url);

 private:
  bool shows_app() const;
  void serve(WebKitURISchemeRequest* request);
  void on_message(JSCValue* value, WebKitScriptMessageReply* reply);
  bool decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  void on_download(WebKitDownload* download);

  const AppContext& context_;
  WebKitWebContext* web_context_;
  WebKitNetworkSession* session_;
  std::unique_ptr<GtkDesktop> desktop_;
  std::unique_ptr<bridge::Bridge> bridge_;
  std::unique_ptr<bridge::FileServer> files_;
  WebKitWebView* view_ = nullptr;
  GtkWindow* window_ = nullptr;
};

// The menu bar: application, edit, view, window and help; edit drives the web view, help opens
// the reference pages.
void install_menu(GtkApplication* app, GtkApplicationWindow* window, MainWindow& owner);

}  // namespace ostrel::app
