#include "app/main_window.hpp"

#include <string>
#include <utility>

#include "app/downloads.hpp"
#include "app/identity.hpp"
#include "app/reference_pages.hpp"
#include "bridge/url_policy.hpp"
#include "page_scripts.hpp"

namespace fs = std::filesystem;

namespace ostrel::app {

namespace {

constexpr const char* kStartUrl = "ostrel://app/index.html";

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using OwnedString = std::unique_ptr<char, GFreeDeleter>;

// Answers a scheme request. The type goes into the header as well, or fetch() sees none.
void respond(WebKitURISchemeRequest* request, int status, const char* type, GInputStream* body, gint64 size) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, size);
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void respond_text(WebKitURISchemeRequest* request, int status, const std::string& text) {
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  respond(request, status, "text/plain; charset=utf-8", stream, static_cast<gint64>(text.size()));
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// The bridge script learns where the file server is and the secrets; nothing else does.
std::string with_secrets(std::string script, const bridge::Bridge& bridge, const bridge::FileServer& files) {
  for (const auto& [placeholder, value] :
       {std::pair<std::string_view, const std::string&>{"@@FILE_SERVER@@", files.url()},
        {"@@FILE_TOKEN@@", files.token()},
        {"@@BRIDGE_SECRET@@", bridge.secret()}}) {
    const auto at = script.find(placeholder);
    if (at != std::string::npos) script.replace(at, placeholder.size(), value);
  }
  return script;
}

}  // namespace

MainWindow::MainWindow(GtkApplication* app, const AppContext& context, const bridge::CommandDispatcher& commands,
                       MainWindowOptions options)
    : context_(context), web_context_(webkit_web_context_get_default()) {
  // The editor's origin, the same on every run so its local storage and IndexedDB persist.
  webkit_web_context_register_uri_scheme(
      web_context_, std::string(bridge::kAppScheme).c_str(),
      [](WebKitURISchemeRequest* request, gpointer self) { static_cast<MainWindow*>(self)->serve(request); }, this,
      nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(bridge::kAppScheme).c_str());
  // The editor is an ES module graph; module scripts load only from CORS-enabled schemes.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, std::string(bridge::kAppScheme).c_str());

  // One persistent store, keyed by the bundle identifier. (Sessions started by WebDriver keep
  // their own throw-away storage whatever is passed here.)
  if (options.automation) webkit_web_context_set_automation_allowed(web_context_, TRUE);
  OwnedString data{g_build_filename(g_get_user_data_dir(), kBundleId, nullptr)};
  OwnedString cache{g_build_filename(g_get_user_cache_dir(), kBundleId, nullptr)};
  session_ = webkit_network_session_new(data.get(), cache.get());
  // A view driven by WebDriver runs in the automation session's storage, so its downloads are
  // announced there.
  WebKitNetworkSession* download_sessions[] = {
      session_, options.automation ? webkit_web_context_get_network_session_for_automation(web_context_) : nullptr};
  for (WebKitNetworkSession* downloads : download_sessions) {
    if (!downloads) continue;
    g_signal_connect(downloads, "download-started",
                     G_CALLBACK(+[](WebKitNetworkSession*, WebKitDownload* d, gpointer self) {
                       static_cast<MainWindow*>(self)->on_download(d);
                     }),
                     this);
  }

  desktop_ = std::make_unique<GtkDesktop>(app, web_context_, session_);
  // The editor's default theme, until the page tells its stored one (set_theme).
  desktop_->set_dark_theme(true);
  bridge_ = std::make_unique<bridge::Bridge>(context.paths, *desktop_, commands);
  files_ = std::make_unique<bridge::FileServer>(bridge_->scope());

  // The bridge: a message handler with replies plus the global defined before the page's
  // scripts run, both limited to pages of the app origin.
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "ostrel", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::ostrel",
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self) -> gboolean {
                     static_cast<MainWindow*>(self)->on_message(value, reply);
                     return TRUE;
                   }),
                   this);
  // The bridge goes to the top frame only: a srcdoc or blob: frame has the page's origin but
  // must never hold the secret.
  const char* app_pages[] = {"ostrel://app/*", nullptr};
  const std::string bridge_script = with_secrets(bridge::page::kBridgeScript, *bridge_, *files_);
  for (const auto& [source, frames] : {std::pair{bridge_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME},
                                       std::pair{bridge::page::kLinksScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES}}) {
    WebKitUserScript* script =
        webkit_user_script_new(source, frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, app_pages, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "network-session", session_,
                                       "user-content-manager", content, "is-controlled-by-automation",
                                       options.automation ? TRUE : FALSE, nullptr));
  g_object_unref(content);
  webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view_), TRUE);
  g_signal_connect(view_, "decide-policy",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer self) -> gboolean {
                     return static_cast<MainWindow*>(self)->decide_policy(decision, type);
                   }),
                   this);

  g_signal_connect(view_, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
                     g_warning("the editor's web process ended (%s)",
                               reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "crashed"
                               : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory"
                                                                                    : "terminated");
                   }),
                   nullptr);

  GtkWidget* window = gtk_application_window_new(app);
  window_ = GTK_WINDOW(window);
  gtk_window_set_title(window_, kProductName);
  gtk_window_set_default_size(window_, 1200, 700);
  gtk_window_set_resizable(window_, TRUE);
  gtk_window_set_decorated(window_, TRUE);
  gtk_window_set_child(window_, GTK_WIDGET(view_));
  desktop_->add_window(kMainLabel, window_);
  // Closing the editor ends the program, even while a preview window is still open.
  g_signal_connect_swapped(window, "destroy", G_CALLBACK(g_application_quit), app);
  g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_window_destroy), window);
  install_menu(app, GTK_APPLICATION_WINDOW(window), *this);
  // window.open() asks for a view here without a policy decision first; a link with a target
  // goes through decide-policy. The editor never gets a second view of its own.
  g_signal_connect(view_, "create",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction* action, gpointer self) -> GtkWidget* {
                     const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
                     if (uri) static_cast<MainWindow*>(self)->open_reference(uri);
                     return nullptr;
                   }),
                   this);

  if (options.automation) {
    g_signal_connect(web_context_, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                       WebKitApplicationInfo* info = webkit_application_info_new();
                       webkit_application_info_set_name(info, kProductName);
                       webkit_automation_session_set_application_info(session, info);
                       webkit_application_info_unref(info);
                       g_signal_connect(session, "create-web-view",
                                        G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) -> WebKitWebView* {
                                          return static_cast<MainWindow*>(self)->view_;
                                        }),
                                        self);
                     }),
                     this);
  } else {
    webkit_web_view_load_uri(view_, kStartUrl);
  }
  gtk_window_present(window_);
}

bool MainWindow::open_reference(const char* url) {
  const ReferencePage* page = reference_page(url);
  if (!page) return false;
  const std::string label(page->label);
  if (GtkWindow* open = desktop_->window(label)) {
    gtk_window_present(open);
    return true;
  }
  // A view without the bridge, like the preview's: the pages need nothing from the host.
  desktop_->create_window({label, url, std::string(page->title), 960, 760});
  return true;
}

bool MainWindow::shows_app() const {
  const char* uri = webkit_web_view_get_uri(view_);
  return uri && bridge::is_app_url(uri);
}

void MainWindow::serve(WebKitURISchemeRequest* request) {
  if (!bridge::is_app_url(webkit_uri_scheme_request_get_uri(request))) {
    return respond_text(request, 404, "not found");
  }
  OwnedString path{g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr)};
  // A player program this edition does not carry is missing, not the editor's page: the build
  // reports it as such.
  if (path && std::string_view(path.get()).starts_with("/runtime-shells/") && !context_.assets.contains(path.get())) {
    return respond_text(request, 404, "not found");
  }

  const embed::Asset asset = context_.assets.serve(path ? path.get() : "/");
  // The bytes stay in the table's cache; the stream only borrows them.
  auto* keep = new std::shared_ptr<const std::string>(asset.bytes);
  GBytes* bytes = g_bytes_new_with_free_func(
      asset.bytes->data(), asset.bytes->size(),
      [](gpointer p) { delete static_cast<std::shared_ptr<const std::string>*>(p); }, keep);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  respond(request, 200, std::string(asset.content_type).c_str(), stream, static_cast<gint64>(asset.bytes->size()));
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void MainWindow::on_message(JSCValue* value, WebKitScriptMessageReply* reply) {
  // The handler is visible to every frame of this view; the navigation policy keeps foreign
  // pages out, and this check makes sure of it. Frames of the app's own origin are told apart
  // by the secret, which the bridge checks.
  if (!shows_app()) {
    return webkit_script_message_reply_return_error_message(reply, "the bridge is not available to this page");
  }
  if (!jsc_value_is_string(value)) {
    return webkit_script_message_reply_return_error_message(reply, "malformed bridge message");
  }
  OwnedString text{jsc_value_to_string(value)};
  JSCContext* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  webkit_script_message_reply_ref(reply);
  bridge_->handle_message(text.get(), [reply, js](bridge::Outcome outcome) {
    if (outcome.error) {
      webkit_script_message_reply_return_error_message(reply, outcome.error->c_str());
    } else {
      JSCValue* result = jsc_value_new_string(js, bridge::encode_reply(outcome.value).c_str());
      webkit_script_message_reply_return_value(reply, result);
      g_object_unref(result);
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  });
}

bool MainWindow::decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return false;  // responses: WebKit's default (show or download)
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool user_initiated =
      type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || webkit_navigation_action_is_user_gesture(action);
  switch (bridge::classify_navigation(uri ? uri : "", user_initiated)) {
    case bridge::Navigation::allow:
      // New windows of the editor itself are not a thing, except the reference pages' reader
      // windows; everything else loads in place.
      if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        if (uri) open_reference(uri);
      } else {
        webkit_policy_decision_use(decision);
      }
      return true;
    case bridge::Navigation::open_externally:
      webkit_policy_decision_ignore(decision);
      try {
        desktop_->open_url(uri);
      } catch (const std::exception& e) {
        g_warning("%s", e.what());
      }
      return true;
    case bridge::Navigation::refuse:
      g_warning("refused to load %s in the editor window", uri ? uri : "(none)");
      webkit_policy_decision_ignore(decision);
      return true;
  }
  return false;
}

void MainWindow::on_download(WebKitDownload* download) {
  g_signal_connect(
      download, "decide-destination",
      G_CALLBACK(+[](WebKitDownload* d, const char* suggested, gpointer self) -> gboolean {
        auto* window = static_cast<MainWindow*>(self);
        GtkFileChooserNative* chooser =
            gtk_file_chooser_native_new("Save", window->window_, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
        const fs::path downloads = download_folder(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD), g_get_home_dir());
        GFile* folder = g_file_new_for_path(downloads.c_str());
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder, nullptr);
        g_object_unref(folder);
        OwnedString name{g_path_get_basename(suggested && *suggested ? suggested : "download")};
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name.get());
        g_signal_connect(chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, WebKitDownload* d) {
                           GFile* file = response == GTK_RESPONSE_ACCEPT
                                             ? gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog))
                                             : nullptr;
                           OwnedString path{file ? g_file_get_path(file) : nullptr};
                           if (path) {
                             // The dialog has already asked about replacing a file.
                             webkit_download_set_allow_overwrite(d, TRUE);
                             webkit_download_set_destination(d, path.get());
                           } else {
                             webkit_download_cancel(d);
                           }
                           if (file) g_object_unref(file);
                           g_object_unref(dialog);
                           g_object_unref(d);
                         }),
                         g_object_ref(d));
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
        return TRUE;  // answered once the user has chosen
      }),
      this);
}

}  // namespace ostrel::app
