// The desktop host: one GTK window whose web view shows the editor compiled into this program,
// with the bridge that gives the editor files, dialogs and windows under the access policy.
//
//   ostrel [--automation]
//
// --automation (or OSTREL_AUTOMATION=1) lets WebKit's WebDriver drive the window in tests.

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/identity.hpp"
#include "app/main_window.hpp"
#include "app/startup.hpp"
#include "bridge/commands.hpp"
#include "bridge/private_temp.hpp"
#include "preview/preview_service.hpp"

namespace {

using namespace ostrel;

bridge::PrivateTempFolder private_temp_or_die() {
  try {
    return bridge::PrivateTempFolder(g_get_tmp_dir());
  } catch (const std::exception& e) {
    app::die(std::string("ostrel: ") + e.what());
  }
}

struct Host {
  // Where previews unpack; declared first, so it goes last, after the server serving it stopped.
  bridge::PrivateTempFolder temp = private_temp_or_die();
  // The preview server's runtime and state live as long as the host.
  preview::PreviewService preview;
  app::AppContext* context = nullptr;
  bridge::CommandDispatcher commands;
  app::MainWindowOptions options;
  std::unique_ptr<app::MainWindow> main_window;
};

bool take_flag(int& argc, char** argv, const char* flag) {
  bool found = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) found = true;
    else argv[kept++] = argv[i];
  }
  argc = kept;
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  Host host;
  host.options.automation =
      take_flag(argc, argv, "--automation") || g_strcmp0(std::getenv("OSTREL_AUTOMATION"), "1") == 0;

  // 1. The application.
  GtkApplication* application = gtk_application_new(app::kBundleId, G_APPLICATION_NON_UNIQUE);

  // 2-4. Host state and the own commands; the file, dialog and opener operations are the
  // bridge's table and become live with the main window.
  host.preview.register_commands(host.commands, host.temp.path());

  // 5. The context: the embedded editor and the access policy.
  app::AppContext context = app::build_context_or_die<app::AppContext>([temp = host.temp.path()] {
    return app::AppContext{embed::AssetTable(embed::embedded_files()), bridge::PathScope::for_user(temp)};
  });
  host.context = &context;

  // 6. The window, once GTK is up.
  g_signal_connect(application, "activate", G_CALLBACK(+[](GtkApplication* app, Host* h) {
                     // Found in the compiled-in resources under the application's base path.
                     gtk_window_set_default_icon_name(app::kBundleId);
                     if (!h->main_window)
                       h->main_window = std::make_unique<app::MainWindow>(app, *h->context, h->commands, h->options);
                   }),
                   &host);

  // A termination request closes the window like the user would, so the web view's storage is
  // flushed to disk before the process ends.
  for (const int signal : {SIGTERM, SIGINT}) {
    g_unix_signal_add(
        signal,
        +[](gpointer app) -> gboolean {
          g_application_quit(G_APPLICATION(app));
          return G_SOURCE_CONTINUE;
        },
        application);
  }

  // 7. The event loop, until the main window closes.
  const int status = g_application_run(G_APPLICATION(application), argc, argv);
  host.main_window.reset();
  g_object_unref(application);
  return status;
}
