// The start-up options dialog as the shipped interface file builds it with GTK, clicked
// through its widgets on a display.
#include "framework/StartupOptions.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/platform/BrowseWeb.h"
#include "base/platform/Dialog.h"
#include "base/platform/DialogBackend.h"
#include "base/platform/PrivateProfile.h"
#include "base/platform/WinConst.h"

namespace fs = std::filesystem;

namespace {

// Plays a user's clicks on the real GTK window while DoStartupDialog is blocked in it. The test
// queues closures in g_Steps and starts a timer before the call; PlayStep then takes one closure
// per tick from inside the main loop, and a second timer guards against a dialog that stays open.
// Problems met in the callbacks go to g_Failures and are checked once the dialog has returned,
// together with the stored options and the URLs in g_Opened. Environment variables point the store
// and the data folder at a temporary folder, and must be set before the dialog runs.
std::vector<std::string> g_Opened;
// Records the URL instead of opening it, so the folder button starts no outside program.
int RecordingOpener(const char* url) {
  g_Opened.push_back(url);
  return 0;
}

// Searches depth first, a parent before its children, and stops at the first match; null when
// there is none. GTK hands over the child list but not the widgets in it, so just the list is
// freed.
GtkWidget* FindByName(GtkWidget* root, const std::string& name) {
  if (name == gtk_widget_get_name(root)) return root;
  GtkWidget* found = nullptr;
  if (GTK_IS_CONTAINER(root)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    for (GList* l = children; l && !found; l = l->next) found = FindByName(GTK_WIDGET(l->data), name);
    g_list_free(children);
  }
  return found;
}

// The texts the player reads on the window's buttons and boxes (a mnemonic shows no underscore).
void CollectButtonTexts(GtkWidget* root, std::vector<std::string>& out) {
  if (GTK_IS_BUTTON(root)) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(root));
    if (child && GTK_IS_LABEL(child)) out.push_back(gtk_label_get_text(GTK_LABEL(child)));
  }
  if (GTK_IS_CONTAINER(root)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    for (GList* l = children; l; l = l->next) CollectButtonTexts(GTK_WIDGET(l->data), out);
    g_list_free(children);
  }
}

// Matches the builder id, which is null for windows not built from an interface file. The mapped
// test holds the clicks back until the window is really on screen.
GtkWidget* VisibleStartupWindow() {
  GtkWidget* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) {
    GtkWidget* w = GTK_WIDGET(l->data);
    const char* id = GTK_IS_BUILDABLE(w) ? gtk_buildable_get_name(GTK_BUILDABLE(w)) : nullptr;
    if (id && !std::strcmp(id, "STARTUP_OPTIONS") && gtk_widget_get_mapped(w)) found = w;
  }
  g_list_free(all);
  return found;
}

// The player's clicks, one per main-loop tick once the window is on screen; a watchdog
// closes the window should the dialog not end.
std::deque<std::function<void(GtkWidget*)>> g_Steps;
std::vector<std::string> g_Failures;
std::map<int, bool> g_ActiveBeforeClicks;
// Source id of the PlayStep timer; zero once the last step has been taken, so the test does not
// remove a source that is already gone.
guint g_nTick = 0;

gboolean PlayStep(gpointer) {
  GtkWidget* w = VisibleStartupWindow();
  if (!w) return G_SOURCE_CONTINUE;
  auto step = std::move(g_Steps.front());
  // Popped before it runs, so a step that turns the main loop again cannot be played twice.
  g_Steps.pop_front();
  if (g_Steps.empty()) g_nTick = 0;
  step(w);
  return g_nTick ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

// Stays installed after firing, so the test can still remove it by its id.
gboolean Watchdog(gpointer) {
  g_Failures.push_back("the dialog did not end");
  if (GtkWidget* w = VisibleStartupWindow()) gtk_window_close(GTK_WINDOW(w));
  return G_SOURCE_CONTINUE;
}

// Only queues the click: the window does not exist yet, so the control is looked up when the step
// runs. A missing control is noted and the later steps still play.
void Click(int id) {
  g_Steps.push_back([id](GtkWidget* w) {
    GtkWidget* c = FindByName(w, "ctl:" + std::to_string(id));
    if (!c) {
      g_Failures.push_back("no control " + std::to_string(id));
      return;
    }
    gtk_button_clicked(GTK_BUTTON(c));
  });
}

TEST(StartupOptionsGtk, ClicksOnTheRealWindowReachTheStore) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  // Keeps GTK from starting its accessibility bridge, so it has to be set before GTK is.
  setenv("NO_AT_BRIDGE", "1", 1);
  const fs::path root = fs::temp_directory_path() / ("ardv_startup_gl_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  Dialog_SetBackend(nullptr);
  Dialog_SetInterfaceFile(ARDV_SOURCE_DIR "/content/ui/main.ui");
  Utils_SetUrlOpener(RecordingOpener);
  WritePrivateProfileInt("Internal", "EnableSleep", 1, "x.ini");

  // Goes first in the queue, since the clicks below change these toggles. A missing control counts
  // as off.
  g_Steps.push_back([](GtkWidget* w) {
    // What the stored options and the defaults put on screen.
    for (int id : {1002, 1004, 1010, 1015}) {
      GtkWidget* c = FindByName(w, "ctl:" + std::to_string(id));
      g_ActiveBeforeClicks[id] = c && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c));
    }
    std::vector<std::string> texts;
    CollectButtonTexts(w, texts);
    // Without this the underscore check would pass on an empty list.
    if (texts.size() < 4) g_Failures.push_back("too few button texts found");
    for (const std::string& text : texts)
      if (text.find('_') != std::string::npos) g_Failures.push_back("the player reads \"" + text + "\"");
  });
  Click(1004);  // windowed
  Click(1010);  // 16-bit colour in full screen
  Click(1014);  // opens the user-data folder; the dialog stays
  Click(1008);
  // Has to be last: it ends the dialog, and steps queued behind it would find no window.
  Click(IDOK);
  g_nTick = g_timeout_add(5, PlayStep, nullptr);
  const guint watchdog = g_timeout_add_seconds(20, Watchdog, nullptr);
  const INT result = DoStartupDialog();
  g_source_remove(watchdog);
  if (g_nTick) g_source_remove(g_nTick);

  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(g_Failures, std::vector<std::string>{});
  EXPECT_TRUE(g_Steps.empty());
  const std::map<int, bool> shown = {{1002, true}, {1004, false}, {1010, false}, {1015, true}};
  EXPECT_EQ(g_ActiveBeforeClicks, shown);
  const struct {
    const char* section;
    const char* key;
    int value;
  } stored[] = {
      {"Display", "FullScreen", 0},      {"Display", "FullScreen32Bit", 0}, {"Internal", "EnableLogging", 1},
      {"Internal", "EnableSleep", 1},    {"Audio", "DisableAllAudio", 0},
  };
  // The default -1 differs from both 0 and 1, so a key that was not stored fails.
  for (const auto& s : stored) EXPECT_EQ(GetPrivateProfileInt(s.section, s.key, -1, "x.ini"), s.value) << s.key;
  const std::string folder = (root / "data" / "ARDENVALE4").string() + "/";
  // Exactly one URL: the folder button was pressed once and the clicks after it still arrived.
  EXPECT_EQ(g_Opened, (std::vector<std::string>{Utils_BrowsableURL(folder.c_str())}));

  Utils_SetUrlOpener(nullptr);
  Dialog_SetInterfaceFile("");
  fs::remove_all(root);
}

}  // namespace
