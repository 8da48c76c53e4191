// The real GTK dialogs of the shipped interface file, driven through their widgets on a display.
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/platform/Dialog.h"
#include "base/platform/DialogBackend.h"
#include "base/platform/WinConst.h"

namespace {

// Only the address of this variable is used, as an instance handle that is not null.
int g_nInstance = 0;
HINSTANCE const kInst = &g_nInstance;
const char* const kInterfaceFile = ARDV_SOURCE_DIR "/content/ui/main.ui";

// Matches the id a window was given in the interface file. Hidden windows are passed over, so a
// null result also serves as proof that a dialog is gone from the screen. The caller gets a
// borrowed pointer.
GtkWidget* FindToplevel(const char* name) {
  GtkWidget* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) {
    GtkWidget* w = GTK_WIDGET(l->data);
    const char* id = GTK_IS_BUILDABLE(w) ? gtk_buildable_get_name(GTK_BUILDABLE(w)) : nullptr;
    if (id && !std::strcmp(id, name) && gtk_widget_get_visible(w)) found = w;
  }
  // The list belongs to the caller but the widgets in it do not, so only the list is freed.
  g_list_free(all);
  return found;
}

// Depth-first search by widget name: control 1002 is the widget called "ctl:1002". The first match
// ends the search, and null means that no widget below the root has the name.
GtkWidget* FindControl(GtkWidget* root, int id) {
  const std::string name = "ctl:" + std::to_string(id);
  if (!std::strcmp(gtk_widget_get_name(root), name.c_str())) return root;
  GtkWidget* found = nullptr;
  if (GTK_IS_CONTAINER(root)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    for (GList* l = children; l && !found; l = l->next) found = FindControl(GTK_WIDGET(l->data), id);
    g_list_free(children);
  }
  return found;
}

// Plays the player's steps on the visible window, one per main-loop tick, with a
// watchdog that closes the window should a dialog fail to end.
class Player {
 public:
  // Only the pointer is kept, so the name must outlive the player. The tests pass string literals.
  explicit Player(const char* window) : m_sWindow(window) {}
  // Both timers carry this object as their data, so they must not outlive it.
  ~Player() { Stop(); }
  void Add(std::function<void(GtkWidget* window)> step) { m_Steps.push_back(std::move(step)); }
  void Click(int id) {
    // The control is looked up when the step runs, since the window does not exist yet while the
    // script is being written. The ASSERT leaves only this lambda; the dialog goes on until a
    // later step or the watchdog closes it.
    Add([id](GtkWidget* w) {
      GtkWidget* c = FindControl(w, id);
      ASSERT_NE(c, nullptr) << id;
      gtk_button_clicked(GTK_BUTTON(c));
    });
  }
  // Called by Proc during WM_INITDIALOG. The timers fire from the main loop that the modal dialog
  // runs, which is how steps get a turn while DialogBox has not yet returned.
  void Start() {
    m_nTick = g_timeout_add(5, Tick, this);
    m_nWatchdog = g_timeout_add_seconds(20, Watchdog, this);
  }
  // Clearing the ids makes a second call harmless: Run stops the player, and the destructor then
  // does so again. Removing a source that is already gone would make GLib complain.
  void Stop() {
    if (m_nTick) g_source_remove(m_nTick);
    if (m_nWatchdog) g_source_remove(m_nWatchdog);
    m_nTick = m_nWatchdog = 0;
  }
  size_t StepsLeft() const { return m_Steps.size(); }

 private:
  static gboolean Tick(gpointer data) {
    auto* self = static_cast<Player*>(data);
    GtkWidget* w = FindToplevel(self->m_sWindow);
    // The dialog is initialised before it is on screen, so ticks are spent waiting until it is
    // mapped. Steps that send events need its GdkWindow.
    if (!w || !gtk_widget_get_mapped(w)) return G_SOURCE_CONTINUE;
    if (self->m_Steps.empty()) {
      // Returning G_SOURCE_REMOVE destroys the source, so its id is forgotten first; otherwise
      // Stop would try to remove it again.
      self->m_nTick = 0;
      return G_SOURCE_REMOVE;
    }
    // The step leaves the queue before it runs, because it may close the window or let the main
    // loop turn again, and it must not be played twice. StepsLeft therefore counts steps that
    // never started.
    auto step = std::move(self->m_Steps.front());
    self->m_Steps.pop_front();
    step(w);
    return G_SOURCE_CONTINUE;
  }
  static gboolean Watchdog(gpointer data) {
    auto* self = static_cast<Player*>(data);
    ADD_FAILURE() << "dialog " << self->m_sWindow << " did not end";
    // Closing the window counts as Cancel, so DialogBox returns and the test fails instead of
    // hanging. The timer stays alive and tries again after another 20 seconds.
    if (GtkWidget* w = FindToplevel(self->m_sWindow)) gtk_window_close(GTK_WINDOW(w));
    return G_SOURCE_CONTINUE;
  }

  const char* m_sWindow;
  std::deque<std::function<void(GtkWidget*)>> m_Steps;
  guint m_nTick = 0;
  guint m_nWatchdog = 0;
};

// One WM_COMMAND as the procedure received it: the control's id and the part that was hit.
struct Hit {
  WPARAM id;
  LPARAM part;
  bool operator==(const Hit&) const = default;
};
std::vector<Hit> g_Hits;
// DialogBox takes a plain function pointer, which cannot capture anything, so each test puts its
// behaviour here and Proc forwards to it. SetUp clears it between tests.
std::function<INT(HWND, UINT, WPARAM, LPARAM)> g_Body;
Player* g_pPlayer = nullptr;
int g_nCalls = 0;

// Starts the player once the dialog is initialised, logs control hits, ends on Cancel.
INT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  ++g_nCalls;
  if (m == WM_COMMAND) g_Hits.push_back({w, l});
  // The body runs before the player is started and before Cancel ends the dialog. Its
  // WM_INITDIALOG settings are therefore in place for the first step, and it can still read the
  // controls on Cancel.
  const INT handled = g_Body ? g_Body(h, m, w, l) : 0;
  if (m == WM_INITDIALOG && g_pPlayer) g_pPlayer->Start();
  if (m == WM_COMMAND && w == IDCANCEL) {
    EndDialog(h, IDCANCEL);
    return 1;
  }
  return handled;
}

class DialogGtkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // The accessibility bridge keeps its bus connection for the life of the process.
    setenv("NO_AT_BRIDGE", "1", 1);
    // A null backend selects the real GTK dialogs instead of a scripted one.
    Dialog_SetBackend(nullptr);
    Dialog_SetInterfaceFile(kInterfaceFile);
    g_Hits.clear();
    g_Body = nullptr;
    g_pPlayer = nullptr;
    g_nCalls = 0;
  }
  void TearDown() override {
    g_pPlayer = nullptr;
    Dialog_SetInterfaceFile("");
  }
  // Plays one dialog to its end. The player is stopped as soon as DialogBox returns, so that no
  // timer fires into a later dialog. Steps left over mean that the dialog ended earlier than the
  // script expected.
  INT Run(const char* window, Player& player) {
    g_pPlayer = &player;
    const INT result = DialogBox(kInst, window, nullptr, Proc);
    player.Stop();
    EXPECT_EQ(player.StepsLeft(), 0u);
    EXPECT_EQ(FindToplevel(window), nullptr) << "the window outlived its dialog";
    return result;
  }
};

TEST_F(DialogGtkTest, GtkStartsWithTheFirstDialogAndKeepsTheLocale) {
  // GTK is started once per process, so this can only be observed if no other test has opened a
  // dialog before it.
  if (gdk_display_get_default()) GTEST_SKIP() << "an earlier dialog of this process started GTK";
  // Copied into a string because a later setlocale call may overwrite the buffer it returns. GTK's
  // own start-up normally sets the locale from the environment, which is what the comparison
  // guards against.
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  // An unknown window is enough: the call fails with -1, but GTK has been started by then.
  EXPECT_EQ(DialogBox(kInst, "NO_SUCH_WINDOW", nullptr, Proc), -1);
  EXPECT_NE(gdk_display_get_default(), nullptr);
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale);
}

TEST_F(DialogGtkTest, EveryWindowHoldsTheControlsItsCallersUse) {
  std::vector<INT> goals = {1, 2, 3, 2031, 1038, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1052, 1053, 1056};
  // Adds five blocks of 28 controls each, from 2101 (n = 1, k = 1) to 2555 (n = 5, k = 55).
  for (int n = 1; n <= 5; ++n)
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 50, 51, 52, 53, 54, 55})
      goals.push_back(2000 + 100 * n + k);
  const struct {
    const char* window;
    std::vector<INT> ids;
  } windows[] = {
      {"STARTUP_OPTIONS", {1, 2, 1002, 1004, 1006, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015}},
      {"GET_NUMBER", {1, 2, 1001, 1002}},
      {"GET_STRING", {1, 2, 1001, 2021}},
      {"SIMPLE_DIALOG", {1, 2}},
      {"WEB_CLICK_DIALOG", {1, 2}},
      {"LEVEL_GOALS", goals},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.window);
    g_Hits.clear();
    // The body refers to the loop's current window, which is fine because its dialog ends within
    // the same iteration. It answers 0 to everything; Proc itself ends the dialog on Cancel.
    g_Body = [&](HWND h, UINT m, WPARAM, LPARAM) -> INT {
      if (m == WM_INITDIALOG) {
        for (INT id : w.ids) EXPECT_NE(GetDlgItem(h, id), nullptr) << id;
      }
      return 0;
    };
    Player player(w.window);
    player.Click(IDCANCEL);
    EXPECT_EQ(Run(w.window, player), IDCANCEL);
    // Exactly one hit is expected, so building and filling the window must not send any of its
    // own.
    EXPECT_EQ(g_Hits, (std::vector<Hit>{{IDCANCEL, kDialogPartButton}}));
  }
}

TEST_F(DialogGtkTest, NumberPromptReadsWhatThePlayerTyped) {
  g_Body = [](HWND h, UINT m, WPARAM w, LPARAM) -> INT {
    if (m == WM_INITDIALOG) {
      Dialog_SetTitle(h, "Pick a number");
      SetDlgItemText(h, 1001, "How many?");
      return 1;
    }
    if (m == WM_COMMAND && w == IDOK) {
      // The number is read while the dialog is still running and handed on as its result, so the
      // typed "-42" comes back from DialogBox as -42.
      EndDialog(h, GetDlgItemInt(h, 1002, nullptr, FALSE));
      return 1;
    }
    return 0;
  };
  Player player("GET_NUMBER");
  player.Add([](GtkWidget* w) {
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(w)), "Pick a number");
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(FindControl(w, 1001))), "How many?");
    gtk_entry_set_text(GTK_ENTRY(FindControl(w, 1002)), "-42");
  });
  player.Click(IDOK);
  EXPECT_EQ(Run("GET_NUMBER", player), -42);
}

TEST_F(DialogGtkTest, ComboBoxesByValueAndHiddenControls) {
  const DialogComboItem items[] = {{"Money", 1}, {"House Appeal", 26}, {"Techs", 31}};
  INT chosen = 0;
  g_Body = [&](HWND h, UINT m, WPARAM w, LPARAM) -> INT {
    if (m == WM_INITDIALOG) {
      // Filled and selected by the program: no hit reaches the procedure.
      EXPECT_TRUE(Dialog_FillComboBox(h, 2101, items, 3));
      EXPECT_TRUE(Dialog_SelectComboValue(h, 2101, 26));
      // Box 2201 was never filled, so there is no entry with the value 5 to select.
      EXPECT_FALSE(Dialog_SelectComboValue(h, 2201, 5));
      EXPECT_FALSE(Dialog_FillComboBox(h, 2103, items, 3));  // an entry holds no list
      EXPECT_TRUE(Dialog_ShowControl(h, 2103, FALSE));
      EXPECT_FALSE(Dialog_IsControlShown(h, 2103));
      return 1;
    }
    if (m == WM_COMMAND && w == 2101) {
      EXPECT_TRUE(Dialog_GetComboValue(h, 2101, &chosen));
      return 0;
    }
    if (m == WM_COMMAND && w == IDOK) {
      EndDialog(h, IDOK);
      return 1;
    }
    return 0;
  };
  Player player("LEVEL_GOALS");
  player.Add([](GtkWidget* w) {
    // The entry's value is stored as its GTK id in text form, so selecting 26 makes "26" the
    // active id.
    EXPECT_STREQ(gtk_combo_box_get_active_id(GTK_COMBO_BOX(FindControl(w, 2101))), "26");
    EXPECT_FALSE(gtk_widget_get_visible(FindControl(w, 2103)));
    gtk_combo_box_set_active(GTK_COMBO_BOX(FindControl(w, 2101)), 2);  // the player picks "Techs"
  });
  player.Click(IDOK);
  EXPECT_EQ(Run("LEVEL_GOALS", player), IDOK);
  // Position 2 was picked and 31 is read: the procedure sees the entry's value, not its place in
  // the list.
  EXPECT_EQ(chosen, 31);
  EXPECT_EQ(g_Hits, (std::vector<Hit>{{2101, kDialogPartMenu}, {IDOK, kDialogPartButton}}));
}

TEST_F(DialogGtkTest, CheckBoxesRadiosAndTheCloseBox) {
  std::vector<std::pair<INT, int16_t>> values;
  g_Body = [&](HWND h, UINT m, WPARAM w, LPARAM) -> INT {
    if (m == WM_INITDIALOG) {
      SetCheckBoxValue(h, 1002, 0);
      SetCheckBoxValue(h, 1004, 1);
      // Values above 2 become 2, the mixed state, which GTK shows as an inconsistent check box.
      SetCheckBoxValue(h, 1010, 5);
      SetCheckBoxValue(h, 1009, 1);
      SetDlgItemText(h, 1014, "Open the folder");
      return 1;
    }
    // Proc calls the body before EndDialog, so the controls can still be read here.
    if (m == WM_COMMAND && w == IDCANCEL)
      for (INT id : {1002, 1004, 1008, 1009, 1010}) values.push_back({id, GetDialogControlValue(h, id)});
    return 0;  // hits of check boxes and radios do not end the dialog
  };
  Player player("STARTUP_OPTIONS");
  player.Add([](GtkWidget* w) {
    // What the program set sent no control hits.
    EXPECT_TRUE(g_Hits.empty());
    EXPECT_TRUE(gtk_toggle_button_get_inconsistent(GTK_TOGGLE_BUTTON(FindControl(w, 1010))));
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(FindControl(w, 1004))));
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(FindControl(w, 1014))), "Open the folder");
  });
  player.Click(1008);
  player.Click(1002);  // the radio it switches off reports nothing
  player.Click(1009);
  // The window's close box arrives as a hit of the Cancel button, as the last entry of the hits
  // shows.
  player.Add([](GtkWidget* w) { gtk_window_close(GTK_WINDOW(w)); });
  EXPECT_EQ(Run("STARTUP_OPTIONS", player), IDCANCEL);
  const std::vector<Hit> hits = {
      {1008, kDialogPartCheckBox}, {1002, kDialogPartCheckBox}, {1009, kDialogPartCheckBox}, {IDCANCEL, kDialogPartButton}};
  EXPECT_EQ(g_Hits, hits);
  // 1002 was switched on by its click, which took 1004 from 1 to 0 in the same radio group. 1008
  // went from 0 to 1, 1009 from 1 to 0, and 1010 kept its mixed state.
  const std::vector<std::pair<INT, int16_t>> expected = {{1002, 1}, {1004, 0}, {1008, 1}, {1009, 0}, {1010, 2}};
  EXPECT_EQ(values, expected);
}

// Sends the window a pointer or key event as the display would.
void SendEvent(GtkWidget* window, GdkEventType type, int x, int y, guint buttonOrKey, guint state) {
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  gint ox = 0, oy = 0;
  gdk_window_get_origin(gdkWindow, &ox, &oy);
  GdkEvent* event = gdk_event_new(type);
  // gdk_event_free drops a reference to the window, so the event needs one of its own.
  event->any.window = GDK_WINDOW(g_object_ref(gdkWindow));
  if (type == GDK_MOTION_NOTIFY) {
    event->motion.x = x, event->motion.y = y;
    event->motion.x_root = ox + x, event->motion.y_root = oy + y;
    event->motion.state = state;
  } else if (type == GDK_KEY_PRESS) {
    event->key.keyval = buttonOrKey;
  } else {
    event->button.x = x, event->button.y = y;
    event->button.x_root = ox + x, event->button.y_root = oy + y;
    event->button.button = buttonOrKey;
    event->button.state = state;
  }
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  // Delivers the event directly, without the display's queue, so the handlers have finished when
  // this returns.
  gtk_widget_event(window, event);
  gdk_event_free(event);
}

TEST_F(DialogGtkTest, PointerMessagesAndEscape) {
  struct Mouse {
    UINT message;
    WPARAM keys;
    LPARAM position;
    bool operator==(const Mouse&) const = default;
  };
  std::vector<Mouse> mouse;
  g_Body = [&](HWND, UINT m, WPARAM w, LPARAM l) -> INT {
    // The range test relies on the pointer messages having consecutive values, with the button
    // press between move and release.
    if (m >= kDialogMouseMove && m <= kDialogLButtonUp) mouse.push_back({m, w, l});
    return 1;
  };
  Player player("WEB_CLICK_DIALOG");
  player.Add([](GtkWidget* w) {
    SendEvent(w, GDK_MOTION_NOTIFY, 10, 20, 0, GDK_SHIFT_MASK);
    // GDK reports the buttons as they were before the event, while the message tells how they are
    // after it. This press has state 0 yet must report the left button, and the release below has
    // GDK_BUTTON1_MASK set yet must report only Control.
    SendEvent(w, GDK_BUTTON_PRESS, 11, 21, 1, 0);
    SendEvent(w, GDK_BUTTON_PRESS, 11, 21, 3, 0);  // not the left button
    SendEvent(w, GDK_BUTTON_RELEASE, 12, 22, 1, GDK_BUTTON1_MASK | GDK_CONTROL_MASK);
    SendEvent(w, GDK_KEY_PRESS, 0, 0, GDK_KEY_Escape, 0);
  });
  EXPECT_EQ(Run("WEB_CLICK_DIALOG", player), IDCANCEL);
  const std::vector<Mouse> expected = {
      {kDialogMouseMove, kDialogKeyShift, MAKELONG(10, 20)},
      {kDialogLButtonDown, kDialogKeyLButton, MAKELONG(11, 21)},
      {kDialogLButtonUp, kDialogKeyControl, MAKELONG(12, 22)},
  };
  EXPECT_EQ(mouse, expected);
  EXPECT_EQ(g_Hits, (std::vector<Hit>{{IDCANCEL, kDialogPartButton}}));
}

TEST_F(DialogGtkTest, ControlBoundsMatchTheMouseCoordinates) {
  RECT atInit = {}, shown = {};
  bool initOk = false;
  std::vector<LPARAM> moves;
  g_Body = [&](HWND h, UINT m, WPARAM, LPARAM l) -> INT {
    // Bounds must be available already at initialisation, when the window has not been shown; the
    // checks after the run compare them with those read on screen.
    if (m == WM_INITDIALOG) initOk = Dialog_GetControlBounds(h, 1003, &atInit);  // before the window shows
    if (m == kDialogMouseMove) {
      moves.push_back(l);
      EXPECT_TRUE(Dialog_GetControlBounds(h, 1003, &shown));
      EXPECT_TRUE(Dialog_SetCursor(h, "pointer"));
      // A name the cursor theme does not know still succeeds, and the step below finds a cursor
      // set on the window.
      EXPECT_TRUE(Dialog_SetCursor(h, "no-such-cursor-name"));
    }
    return 0;
  };
  Player player("WEB_CLICK_DIALOG");
  player.Add([&](GtkWidget* w) {
    // Aims at the middle of the control. The rectangle is captured by reference and read only when
    // the step runs, after WM_INITDIALOG has filled it.
    SendEvent(w, GDK_MOTION_NOTIFY, (atInit.left + atInit.right) / 2, (atInit.top + atInit.bottom) / 2, 0, 0);
    EXPECT_NE(gdk_window_get_cursor(gtk_widget_get_window(w)), nullptr);
  });
  player.Add([](GtkWidget* w) { gtk_window_close(GTK_WINDOW(w)); });
  EXPECT_EQ(Run("WEB_CLICK_DIALOG", player), IDCANCEL);
  ASSERT_TRUE(initOk);
  EXPECT_LT(atInit.left, atInit.right);
  EXPECT_LT(atInit.top, atInit.bottom);
  EXPECT_GT(atInit.top, 0);  // the label stands below the first one
  EXPECT_EQ(shown.left, atInit.left);
  EXPECT_EQ(shown.top, atInit.top);
  EXPECT_EQ(shown.right, atInit.right);
  EXPECT_EQ(shown.bottom, atInit.bottom);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], MAKELONG((atInit.left + atInit.right) / 2, (atInit.top + atInit.bottom) / 2));
}

TEST_F(DialogGtkTest, WindowsThatCannotBeBuilt) {
  // The process id keeps test runs at the same time from sharing a folder.
  const auto dir = std::filesystem::temp_directory_path() / ("dialog_gl_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The elements are left open, so the parser must reject the file even though the wanted id
  // appears in it.
  std::ofstream(dir / "damaged.ui") << "<interface><object class=\"GtkWindow\" id=\"GET_NUMBER\"><child>";
  std::ofstream(dir / "empty.ui") << "";

  const struct {
    std::string file;
    const char* window;
  } cases[] = {
      {kInterfaceFile, "NO_SUCH_WINDOW"},
      {kInterfaceFile, "TEXT_STARTUP_HELP"},  // an object, but not a window
      {(dir / "damaged.ui").string(), "GET_NUMBER"},
      {(dir / "empty.ui").string(), "GET_NUMBER"},
      {(dir / "absent.ui").string(), "GET_NUMBER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " " + c.window);
    Dialog_SetInterfaceFile(c.file.c_str());
    Player closer(c.window);  // should the window be built after all, it is closed again
    closer.Add([](GtkWidget* w) { gtk_window_close(GTK_WINDOW(w)); });
    g_pPlayer = &closer;
    EXPECT_EQ(DialogBox(kInst, c.window, nullptr, Proc), -1);
  }
  // None of the five cases may send the procedure a message, not even WM_DESTROY.
  EXPECT_EQ(g_nCalls, 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
