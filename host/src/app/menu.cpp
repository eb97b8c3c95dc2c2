// The menu bar. Edit items run the web view's own editing commands; their shortcuts are shown
// but left to the web view, which already handles them and lets the page see the keys first
// (the code editor and text fields keep their own undo).

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>

#include "app/identity.hpp"
#include "app/main_window.hpp"
#include "app/reference_pages.hpp"
#include "bridge/url_policy.hpp"

namespace ostrel::app {

namespace {

// One menu entry: a label whose underscore marks the mnemonic, a detailed action name with its
// app. or win. prefix, and optional shortcut text.
struct Item {
  const char* label;
  const char* action;
  const char* accel;  // shown only
};

// Returns a new menu that the caller owns; add_submenu takes that reference, so sections are built
// inline in its argument list.
GMenu* section(std::initializer_list<Item> items) {
  GMenu* menu = g_menu_new();
  for (const auto& item : items) {
    GMenuItem* entry = g_menu_item_new(item.label, item.action);
    // A null accel leaves the entry without a shortcut label; the attribute binds no key.
    if (item.accel) g_menu_item_set_attribute(entry, "accel", "s", item.accel);
    g_menu_append_item(menu, entry);
    // g_menu_append_item copies the item's attributes and links, so the local item can be
    // released.
    g_object_unref(entry);
  }
  return menu;
}

// Takes ownership of every section it receives and unrefs each after appending; the bar then holds
// the only reference to the new submenu.
void add_submenu(GMenu* bar, const char* label, std::initializer_list<GMenu*> sections) {
  GMenu* menu = g_menu_new();
  for (GMenu* part : sections) {
    g_menu_append_section(menu, nullptr, G_MENU_MODEL(part));
    g_object_unref(part);
  }
  g_menu_append_submenu(bar, label, G_MENU_MODEL(menu));
  g_object_unref(menu);
}

WebKitWebView* view_of(gpointer data) { return WEBKIT_WEB_VIEW(data); }

void edit(gpointer view, const char* command) { webkit_web_view_execute_editing_command(view_of(view), command); }

void zoom(gpointer view, double factor) {
  WebKitWebView* v = view_of(view);
  // A factor of 0 resets to 1.0; any other multiplies the current level, so two zoom-ins from 1.0
  // give 1.21 and a zoom-out then gives 1.1.
  webkit_web_view_set_zoom_level(v, factor == 0 ? 1.0 : webkit_web_view_get_zoom_level(v) * factor);
}

// The help section: one item per reference page, each running "win.reference" with its URL.
GMenu* reference_section() {
  GMenu* menu = g_menu_new();
  for (const auto& page : kReferencePages) {
    // The URL is the app origin followed by the page path, the form that open_reference receives.
    const std::string url = std::string(bridge::kAppOrigin) + std::string(page.path);
    GMenuItem* entry = g_menu_item_new(std::string(page.title).c_str(), nullptr);
    // The string target must match the "s" parameter type of win.reference registered in
    // install_menu; the item takes the floating variant.
    g_menu_item_set_action_and_target_value(entry, "win.reference", g_variant_new_string(url.c_str()));
    g_menu_append_item(menu, entry);
    g_object_unref(entry);
  }
  return menu;
}

}  // namespace

// Actions first, menu model second: each item names an action such as app.quit or win.undo, which
// must be registered on the application or this window under that name to run.
void install_menu(GtkApplication* app, GtkApplicationWindow* window, MainWindow& owner) {
  WebKitWebView* view = owner.view();
  // GActionEntry needs plain C callbacks, hence captureless lambdas turned into function pointers
  // with unary plus; what each callback acts on arrives as the user data of its add call.
  static const GActionEntry app_actions[] = {
      {"quit",
       +[](GSimpleAction*, GVariant*, gpointer app) { g_application_quit(G_APPLICATION(app)); },
       nullptr,
       nullptr,
       nullptr,
       {}},
  };
  g_action_map_add_action_entries(G_ACTION_MAP(app), app_actions, G_N_ELEMENTS(app_actions), app);
  static const char* const quit_keys[] = {"<Control>q", nullptr};
  // Unlike the edit items, quit gets a real key binding; the key array is null-terminated.
  gtk_application_set_accels_for_action(app, "app.quit", quit_keys);

  static const GActionEntry view_actions[] = {
      {"undo",
       +[](GSimpleAction*, GVariant*, gpointer v) { edit(v, WEBKIT_EDITING_COMMAND_UNDO); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"redo",
       +[](GSimpleAction*, GVariant*, gpointer v) { edit(v, WEBKIT_EDITING_COMMAND_REDO); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"cut",
       +[](GSimpleAction*, GVariant*, gpointer v) { edit(v, WEBKIT_EDITING_COMMAND_CUT); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"copy",
       +[](GSimpleAction*, GVariant*, gpointer v) { edit(v, WEBKIT_EDITING_COMMAND_COPY); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"paste",
       +[](GSimpleAction*, GVariant*, gpointer v) { edit(v, WEBKIT_EDITING_COMMAND_PASTE); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"select-all",
       +[](GSimpleAction*, GVariant*, gpointer v) { edit(v, WEBKIT_EDITING_COMMAND_SELECT_ALL); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"reload",
       +[](GSimpleAction*, GVariant*, gpointer v) { webkit_web_view_reload(view_of(v)); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"zoom-in", +[](GSimpleAction*, GVariant*, gpointer v) { zoom(v, 1.1); }, nullptr, nullptr, nullptr, {}},
      {"zoom-out", +[](GSimpleAction*, GVariant*, gpointer v) { zoom(v, 1 / 1.1); }, nullptr, nullptr, nullptr, {}},
      {"zoom-reset", +[](GSimpleAction*, GVariant*, gpointer v) { zoom(v, 0); }, nullptr, nullptr, nullptr, {}},
  };
  // Registered on the window's action map, so these are win. actions, but their user data is the
  // web view, which the callbacks act on.
  g_action_map_add_action_entries(G_ACTION_MAP(window), view_actions, G_N_ELEMENTS(view_actions), view);

  static const GActionEntry window_actions[] = {
      {"minimize",
       +[](GSimpleAction*, GVariant*, gpointer w) { gtk_window_minimize(GTK_WINDOW(w)); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"maximize",
       +[](GSimpleAction*, GVariant*, gpointer w) {
         GtkWindow* win = GTK_WINDOW(w);
         // Toggles: the item maximizes a normal window and restores a maximized one.
         gtk_window_is_maximized(win) ? gtk_window_unmaximize(win) : gtk_window_maximize(win);
       },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"fullscreen",
       +[](GSimpleAction*, GVariant*, gpointer w) {
         GtkWindow* win = GTK_WINDOW(w);
         gtk_window_is_fullscreen(win) ? gtk_window_unfullscreen(win) : gtk_window_fullscreen(win);
       },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"about",
       +[](GSimpleAction*, GVariant*, gpointer w) {
         // The logo uses the bundle identifier as an icon name, the same name main sets as the
         // default window icon.
         gtk_show_about_dialog(GTK_WINDOW(w), "program-name", kProductName, "version", kVersion, "logo-icon-name",
                               kBundleId, nullptr);
       },
       nullptr,
       nullptr,
       nullptr,
       {}},
  };
  g_action_map_add_action_entries(G_ACTION_MAP(window), window_actions, G_N_ELEMENTS(window_actions), window);
  static const GActionEntry main_actions[] = {
      {"reference",
       +[](GSimpleAction*, GVariant* url, gpointer owner) {
         // open_reference's false result for a URL that is no reference page is ignored.
         static_cast<MainWindow*>(owner)->open_reference(g_variant_get_string(url, nullptr));
       },
       "s",
       nullptr,
       nullptr,
       {}},
  };
  // owner is stored as a raw pointer in the action, so the MainWindow must outlive this window's
  // actions.
  g_action_map_add_action_entries(G_ACTION_MAP(window), main_actions, G_N_ELEMENTS(main_actions), &owner);
  // Window-level shortcuts that no page needs for itself.
  static const char* const fullscreen_keys[] = {"F11", nullptr};
  // F11 is bound for real; the menu's F11 text only shows it.
  gtk_application_set_accels_for_action(app, "win.fullscreen", fullscreen_keys);

  GMenu* bar = g_menu_new();
  add_submenu(
      bar, "_Project Ostrel",
      {section({{"About Project Ostrel", "win.about", nullptr}}), section({{"_Quit", "app.quit", "<Control>q"}})});
  add_submenu(bar, "_Edit",
              {section({{"_Undo", "win.undo", "<Control>z"}, {"_Redo", "win.redo", "<Control><Shift>z"}}),
               section({{"Cu_t", "win.cut", "<Control>x"},
                        {"_Copy", "win.copy", "<Control>c"},
                        {"_Paste", "win.paste", "<Control>v"}}),
               section({{"Select _All", "win.select-all", "<Control>a"}})});
  add_submenu(bar, "_View",
              {section({{"_Reload", "win.reload", nullptr}}),
               section({{"Zoom _In", "win.zoom-in", nullptr},
                        {"Zoom _Out", "win.zoom-out", nullptr},
                        {"_Actual Size", "win.zoom-reset", nullptr}}),
               section({{"_Full Screen", "win.fullscreen", "F11"}})});
  // The item labelled _Zoom toggles maximize, not the web view's zoom.
  add_submenu(bar, "_Window", {section({{"_Minimise", "win.minimize", nullptr}, {"_Zoom", "win.maximize", nullptr}})});
  add_submenu(bar, "_Help", {reference_section(), section({{"About Project Ostrel", "win.about", nullptr}})});
  // The application takes its own reference to the bar, so the local one is released next.
  gtk_application_set_menubar(app, G_MENU_MODEL(bar));
  g_object_unref(bar);
  gtk_application_window_set_show_menubar(window, TRUE);
}

}  // namespace ostrel::app
