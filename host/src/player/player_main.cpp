// OstrelPlayer: plays the game folder beside it in a window of its own. It serves "game/" with the
// preview server on 127.0.0.1 (a port the system chooses) and shows it in a web view whose page
// may only ask to quit, to go fullscreen and to open an https address.
//
//   <folder>/OstrelPlayer, <folder>/shell.config.json, <folder>/game/index.html

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "bridge/secret.hpp"
#include "player/player.hpp"
#include "player_scripts.hpp"
#include "preview/runtime.hpp"
#include "preview/server.hpp"

namespace fs = std::filesystem;
using namespace ostrel;

namespace {

// Lets unique_ptr release strings GLib hands over, such as the copy from jsc_value_to_string, with
// g_free instead of delete.
struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using OwnedString = std::unique_ptr<char, GFreeDeleter>;

// The folder holding this executable; the current folder when the system does not say.
fs::path own_folder() {
  std::error_code ec;
  // On Linux /proc/self/exe resolves to the running executable, so the folder is found whatever
  // the working directory. If that fails the current folder is used, and if that fails too an
  // empty path comes back, leaving "game" relative.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) return exe.parent_path();
  return fs::current_path(ec);
}

std::optional<std::string> read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A modal alert, waited for. Without a display there is nobody to show it to, and standard
// error already has the message.
void show_alert(const std::string& message) {
  // fail can run before main has initialised GTK, so the alert initialises it itself; with no
  // display it returns and the caller still exits.
  if (!gtk_init_check()) return;
  const std::string text = player::escape_alert_text(message);
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", player::kAlertTitle);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), player::kAlertTitle);
  // A private loop makes the call block: run returns only once the response handler has destroyed
  // the dialog and quit the loop.
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, int, gpointer l) {
                     gtk_window_destroy(GTK_WINDOW(d));
                     g_main_loop_quit(static_cast<GMainLoop*>(l));
                   }),
                   loop);
  gtk_window_present(GTK_WINDOW(dialog));
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
}

[[noreturn]] void fail(const std::string& message) {
  // Written to standard error first, so the message survives when no alert can be shown; std::exit
  // then ends with status 1 without unwinding the stack.
  std::cerr << message << std::endl;
  show_alert(message);
  std::exit(1);
}

// Only the first occurrence of each placeholder is replaced, and a placeholder absent from the
// script is passed over.
std::string with_values(std::string script, const std::string& origin, const std::string& secret) {
  for (const auto& [placeholder, value] :
       {std::pair<std::string_view, const std::string&>{"@@PAGE_ORIGIN@@", origin}, {"@@BRIDGE_SECRET@@", secret}}) {
    const auto at = script.find(placeholder);
    if (at != std::string::npos) script.replace(at, placeholder.size(), value);
  }
  return script;
}

// The game's window: one web view on the player's own page.
class GameWindow {
 public:
  // Builds all the view needs before the view exists: an ephemeral session, a content manager with
  // the "ostrelPlayer" reply handler and the bridge script carrying the origin and a fresh secret.
  // Then come the view with its policy handlers, and the window. `loop` must outlive the window,
  // because destroying the window quits it.
  GameWindow(const player::PlayerConfig& config, std::string origin, GMainLoop* loop)
      : origin_(std::move(origin)), secret_(bridge::random_secret()), loop_(loop) {
    // Nothing is kept between runs: the page's origin carries a new port every time.
    WebKitNetworkSession* session = webkit_network_session_new_ephemeral();
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "ostrelPlayer", nullptr);
    g_signal_connect(content, "script-message-with-reply-received::ostrelPlayer",
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer self) -> gboolean {
                       static_cast<GameWindow*>(self)->on_message(value, reply);
                       // Returning TRUE keeps the reply for on_message, which answers it on every
                       // path, either with an error or with null.
                       return TRUE;
                     }),
                     this);
    const std::string script = with_values(player::page::kBridgeScript, origin_, secret_);
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);

    view_ = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, "user-content-manager", content, nullptr));
    g_object_unref(content);
    g_object_unref(session);
    // The game's console messages on standard output, where a player reporting a problem finds them.
    webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view_), TRUE);
    g_signal_connect(view_, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer self) -> gboolean {
                       return static_cast<GameWindow*>(self)->decide_policy(decision, type);
                     }),
                     this);
    g_signal_connect(view_, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer) {
                       g_warning("the game's web process ended");
                     }),
                     nullptr);

    window_ = GTK_WINDOW(gtk_window_new());
    gtk_window_set_title(window_, config.title.c_str());
    gtk_window_set_default_size(window_, config.width, config.height);
    gtk_window_set_child(window_, GTK_WIDGET(view_));
    // Any route that destroys the window ends the loop in main; a page calling window.close() gets
    // here through the view's "close" signal.
    g_signal_connect_swapped(window_, "destroy", G_CALLBACK(g_main_loop_quit), loop_);
    g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_window_destroy), window_);
    // Loaded only after decide-policy is connected, so even the first navigation passes
    // classify_navigation.
    webkit_web_view_load_uri(view_, (origin_ + "/").c_str());
    gtk_window_present(window_);
  }

  int exit_code() const { return exit_code_; }

 private:
  void on_message(JSCValue* value, WebKitScriptMessageReply* reply) {
    const char* uri = webkit_web_view_get_uri(view_);
    // A page off the origin, about:blank included, is refused before its message is parsed,
    // whatever secret it sends.
    if (!uri || !player::is_own_page(uri, origin_)) {
      return webkit_script_message_reply_return_error_message(reply, "the bridge is not available to this page");
    }
    if (!jsc_value_is_string(value)) {
      return webkit_script_message_reply_return_error_message(reply, "malformed bridge message");
    }
    OwnedString text{jsc_value_to_string(value)};
    const player::PageRequest request = player::read_page_request(text.get(), secret_);
    if (const auto* refused = std::get_if<player::Refused>(&request)) {
      return webkit_script_message_reply_return_error_message(reply, refused->reason.c_str());
    }
    if (const auto* open = std::get_if<player::OpenExternalRequest>(&request)) {
      GError* error = nullptr;
      // On failure GLib fills error, whose message is returned to the page; the error is freed
      // before the reply.
      if (!g_app_info_launch_default_for_uri(open->url.c_str(), nullptr, &error)) {
        const std::string reason = "cannot open " + open->url + ": " + error->message;
        g_error_free(error);
        return webkit_script_message_reply_return_error_message(reply, reason.c_str());
      }
    } else if (const auto* screen = std::get_if<player::FullscreenRequest>(&request)) {
      if (screen->fullscreen) gtk_window_fullscreen(window_);
      else gtk_window_unfullscreen(window_);
    }
    JSCValue* done = jsc_value_new_null(jsc_value_get_context(value));
    webkit_script_message_reply_return_value(reply, done);
    g_object_unref(done);
    // Answered first, so the page's promise settles before the window goes.
    if (const auto* quit = std::get_if<player::ExitRequest>(&request)) {
      // Destroying the window fires "destroy", which quits the loop, after which main reads
      // exit_code_.
      exit_code_ = quit->code;
      gtk_window_destroy(window_);
    }
  }

  bool decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    // Only navigations and new-window requests are judged; returning false leaves every other
    // decision to WebKit's default handling.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      return false;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A new-window request counts as user-initiated even without a recorded gesture, so a new
    // window asked for an https address opens in the system browser.
    const bool user_initiated =
        type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || webkit_navigation_action_is_user_gesture(action);
    switch (player::classify_navigation(uri ? uri : "", origin_, user_initiated)) {
      case player::Navigation::allow:
        // The game has one window; a new one it asks for is not opened.
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) webkit_policy_decision_ignore(decision);
        else webkit_policy_decision_use(decision);
        return true;
      case player::Navigation::open_externally:
        webkit_policy_decision_ignore(decision);
        // The failure is only logged; the page receives no answer either way.
        if (!g_app_info_launch_default_for_uri(uri, nullptr, nullptr)) g_warning("cannot open %s", uri);
        return true;
      case player::Navigation::refuse:
        webkit_policy_decision_ignore(decision);
        return true;
    }
    return false;
  }

  const std::string origin_;
  // Fresh for each window, baked into the injected script and compared on every message by
  // read_page_request.
  const std::string secret_;
  GMainLoop* loop_;
  WebKitWebView* view_ = nullptr;
  GtkWindow* window_ = nullptr;
  // Stays 0 unless the page asks to exit with a code; closing the window any other way leaves it
  // 0.
  int exit_code_ = 0;
};

}  // namespace

// The game folder is checked and the config read before any server starts, the server is bound
// before GTK is needed, and it is stopped only after the main loop returns.
int main() {
  // The server's workers run until the window closes; an exception escaping one of them would
  // otherwise end the process without a word.
  std::set_terminate([] {
    std::cerr << player::kServerCrashed << std::endl;
    _exit(1);
  });

  const fs::path folder = own_folder();
  const fs::path game = folder / "game";
  std::error_code ec;
  if (!fs::is_regular_file(game / "index.html", ec)) fail(player::kMissingGame);
  const player::PlayerConfig config = player::parse_config(read_text(folder / "shell.config.json"));

  // Port 0 has the system pick a free port, which page_origin then builds into the page's origin.
  auto listener = preview::bind_loopback_listener(0);
  if (!listener.ok()) fail(player::kServerFailed + listener.error());
  preview::Runtime runtime{2};
  auto started = preview::PreviewServer::start(runtime, std::move(listener).value(), game);
  if (!started.ok()) fail(player::kServerFailed + started.error());
  const std::shared_ptr<preview::PreviewServer> server = std::move(started).value();

  if (!gtk_init_check()) fail("Cannot open a window: no display");
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  int status = 0;
  // Any std::exception while building or running the window goes through fail, so it is shown and
  // ends with status 1.
  try {
    GameWindow window(config, player::page_origin(server->port()), loop);
    g_main_loop_run(loop);
    status = window.exit_code();
  } catch (const std::exception& e) {
    fail(e.what());
  }
  g_main_loop_unref(loop);
  // Stopped only after the loop, so the server answers for as long as the game runs; paths through
  // fail exit without stopping it.
  server->stop();
  return status;
}
