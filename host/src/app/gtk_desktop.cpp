/*
 * Implements the bridge's desktop services with GTK, GIO and WebKit, around one shared map from
 * label to top-level window. add_window fills the map and hooks each window's destroy signal to
 * remove its entry, so create_window, close_window and list_windows see closed windows vanish
 * without erasing anything themselves. The folder chooser answers later through a callback held on
 * the heap, which the response handler frees. reveal and open_url hand work to the file manager or
 * default handler and turn failures into runtime_error through throw_gerror.
 */
#include "app/gtk_desktop.hpp"

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace ostrel::app {

namespace {

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GString_ = std::unique_ptr<char, GFreeDeleter>;

// Frees the passed GError before throwing; a null error, as from a call that failed without
// setting one, gives the text unknown error.
[[noreturn]] void throw_gerror(GError* error, const std::string& what) {
  std::string message = what + ": " + (error ? error->message : "unknown error");
  g_clear_error(&error);
  throw std::runtime_error(message);
}

// A style class that paints a window in `colour` ("#rgb" or "#rrggbb", checked by the bridge),
// registered with the display the first time it is asked for.
std::string background_class(const std::string& colour) {
  static std::set<std::string> registered;
  // Drops the leading '#', so "#223" gives the class ostrel-background-223 and "#202030" gives
  // ostrel-background-202030.
  std::string name = "ostrel-background-" + colour.substr(1);
  // insert's second is true only on the first request for a name, so each colour's CSS provider is
  // added to the display once per process.
  if (registered.insert(name).second) {
    GtkCssProvider* provider = gtk_css_provider_new();
    const std::string css = "window." + name + " { background-color: " + colour + "; }";
    gtk_css_provider_load_from_data(provider, css.c_str(), static_cast<gssize>(css.size()));
    gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(provider),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
  }
  return name;
}

}  // namespace

GtkDesktop::GtkDesktop(GtkApplication* app, WebKitWebContext* context, WebKitNetworkSession* session)
    : app_(app), context_(context), session_(session) {}

void GtkDesktop::add_window(const std::string& label, GtkWindow* window) {
  windows_[label] = window;
  struct Forget {
    GtkDesktop* desktop;
    std::string label;
  };
  // The Forget record belongs to the signal connection: the destroy-notify deletes it when the
  // closure goes away, so the handler never reads a freed record.
  g_signal_connect_data(
      window, "destroy", G_CALLBACK(+[](GtkWindow* destroyed, Forget* forget) {
        auto& windows = forget->desktop->windows_;
        // Erases only when the stored pointer is still this window: add_window overwrites a label,
        // so a destroyed older window must not remove its newer namesake.
        if (auto it = windows.find(forget->label); it != windows.end() && it->second == destroyed) windows.erase(it);
      }),
      new Forget{this, label}, [](gpointer data, GClosure*) { delete static_cast<Forget*>(data); }, GConnectFlags{});
}

GtkWindow* GtkDesktop::window(const std::string& label) const {
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

void GtkDesktop::pick_folder(std::function<void(std::optional<std::string>)> done) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      "Choose a folder", window("main"), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Choose", "_Cancel");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  // A std::function cannot travel in a gpointer, so it moves to the heap; the response handler
  // adopts it with unique_ptr and frees it after the call.
  auto* callback = new std::function<void(std::optional<std::string>)>(std::move(done));
  g_signal_connect(chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, gpointer data) {
                     std::unique_ptr<std::function<void(std::optional<std::string>)>> done(
                         static_cast<std::function<void(std::optional<std::string>)>*>(data));
                     std::optional<std::string> folder;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
                       if (file) {
                         // g_file_get_path gives null for a file without a local path, which
                         // leaves folder empty, the same as a cancel.
                         if (GString_ path{g_file_get_path(file)}) folder = path.get();
                         g_object_unref(file);
                       }
                     }
                     // The chooser was created with a reference owned here; it is released once
                     // the answer has been read.
                     g_object_unref(dialog);
                     (*done)(folder);
                   }),
                   callback);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void GtkDesktop::reveal(const std::vector<fs::path>& paths) {
  if (paths.empty()) return;
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  for (const auto& path : paths) {
    GString_ uri{g_filename_to_uri(path.c_str(), nullptr, nullptr)};
    if (uri) g_variant_builder_add(&uris, "s", uri.get());
  }
  // The freedesktop file-manager interface selects the items; without a file manager on the
  // session bus, open the folder that holds the first one instead.
  GError* error = nullptr;
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    // The call waits up to 5000 ms; passing &uris to g_variant_new ends the builder, so this path
    // needs no clear.
    GVariant* result = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    g_object_unref(bus);
    if (result) {
      g_variant_unref(result);
      return;
    }
  } else {
    // Without a bus the builder was never consumed and must be cleared here.
    g_variant_builder_clear(&uris);
  }
  // Only the first path's folder opens: /home/u/a.png gives the URI for /home/u.
  GString_ folder{g_filename_to_uri(paths.front().parent_path().c_str(), nullptr, nullptr)};
  // When the URI conversion failed, error is still null and the message says unknown error.
  if (!folder || !g_app_info_launch_default_for_uri(folder.get(), nullptr, &error)) {
    throw_gerror(error, "cannot show " + paths.front().string());
  }
}

void GtkDesktop::open_url(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) throw_gerror(error, "cannot open " + url);
}

void GtkDesktop::create_window(const bridge::WindowOptions& options) {
  // Checked before any widget is built, so a refused request leaves nothing behind.
  if (windows_.contains(options.label))
    throw std::runtime_error("a window labelled " + options.label + " is already open");
  // A view of its own with an empty content manager: no bridge, no injected scripts.
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "network-session", session_,
                                            "user-content-manager", content, nullptr));
  g_object_unref(content);
  GtkWidget* window = gtk_window_new();
  gtk_window_set_application(GTK_WINDOW(window), app_);
  gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), options.width, options.height);
  gtk_window_set_child(GTK_WINDOW(window), view);
  // The web process takes seconds to paint its first frame here; until then the view is
  // transparent and the window shows through, so the window takes the game's stage colour.
  if (GdkRGBA background; !options.background.empty() && gdk_rgba_parse(&background, options.background.c_str())) {
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &background);
    gtk_widget_add_css_class(window, background_class(options.background).c_str());
  }
  add_window(options.label, GTK_WINDOW(window));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), options.url.c_str());
  gtk_window_present(GTK_WINDOW(window));
}

std::vector<std::string> GtkDesktop::list_windows() {
  std::vector<std::string> labels;
  for (const auto& [label, window] : windows_) labels.push_back(label);
  return labels;
}

void GtkDesktop::close_window(const std::string& label) {
  GtkWindow* target = window(label);
  if (!target) throw std::runtime_error("no window labelled " + label);
  // No erase here: destroy runs the handler set in add_window, which removes the entry.
  gtk_window_destroy(target);
}

void GtkDesktop::set_dark_theme(bool dark) {
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

}  // namespace ostrel::app
