// The desktop host: one GTK window holding a web view that shows the editor.
//
// The editor's files are served over the application-private scheme "ostrel://app/" from the
// built editor folder.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "embed/mime_type.hpp"

namespace {

constexpr const char* kScheme = "ostrel";
constexpr const char* kStartUrl = "ostrel://app/index.html";

// Answers one request of the app scheme with a file of the built editor. Unknown paths answer
// the editor's index page so the single-page application can route them itself.
void serve_app_file(WebKitURISchemeRequest* request, gpointer) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path{OSTREL_EDITOR_DIST}.lexically_normal();
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";

  fs::path file = (root / path.substr(1)).lexically_normal();
  const auto relative = file.lexically_relative(root);
  std::error_code ec;
  if (relative.empty() || *relative.begin() == ".." || !fs::is_regular_file(file, ec)) {
    file = root / "index.html";
    path = "/index.html";
  }

  std::ifstream in(file, std::ios::binary);
  if (!in) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "missing editor file %s", path.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto size = static_cast<gssize>(body.size());
  GBytes* bytes = g_bytes_new_take(g_memdup2(body.data(), body.size()), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);

  const std::string type{ostrel::embed::mime_type(path)};
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  // fetch() only sees a type that is also sent as a header.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);

  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void on_activate(GtkApplication* app, gpointer) {
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, kScheme, serve_app_file, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  // The editor is an ES module graph; module scripts load only from CORS-enabled schemes.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_title(GTK_WINDOW(window), "Project Ostrel");
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 700);

  GtkWidget* view = webkit_web_view_new();
  webkit_settings_set_enable_write_console_messages_to_stdout(
      webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), TRUE);
  gtk_window_set_child(GTK_WINDOW(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), kStartUrl);
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int main(int argc, char** argv) {
  GtkApplication* app = gtk_application_new("dev.ostrel.editor", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), nullptr);
  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  g_object_unref(app);
  return status;
}
