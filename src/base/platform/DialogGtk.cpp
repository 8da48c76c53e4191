// The GTK 3 dialog backend: windows from the GtkBuilder interface file, controls found
// by the "ctl:" widget names it documents, and a nested main loop as the modal loop.
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/platform/Dialog.h"
#include "base/platform/DialogBackend.h"
#include "base/platform/MessageBox.h"

namespace {

// Set by Dialog_SetInterfaceFile. While it is not empty, the search in Dialog_FindInterfaceFile is
// skipped.
std::string s_sInterfaceFile;

// GTK starts on the first window built, never earlier: it needs a display, and the
// game may run without ever showing a dialog. The C locale stays the game's.
bool StartGtk() {
  // The outcome of the first attempt is kept for the whole run, so after a failure later calls
  // answer false at once without trying the display again.
  static bool tried = false;
  static bool started = false;
  if (!tried) {
    tried = true;
    // Has an effect only before GTK is initialised, hence its place ahead of gtk_init_check.
    gtk_disable_setlocale();
    started = gtk_init_check(nullptr, nullptr);
  }
  return started;
}

// "ctl:<id>" (signature 0) or "ctl:<four characters>:<id>".
bool ParseControlName(const char* name, uint32_t& signature, int32_t& id) {
  if (!name || std::strncmp(name, "ctl:", 4) != 0) return false;
  const char* p = name + 4;
  signature = 0;
  // More than five characters means that something follows the second colon. "ctl:1111:7" leaves
  // "1111:7", which gives signature 0x31313131 with the first character in the top byte, and id 7;
  // "ctl:7" gives signature 0 and id 7.
  if (std::strlen(p) > 5 && p[4] == ':') {
    signature = (uint32_t(uint8_t(p[0])) << 24) | (uint32_t(uint8_t(p[1])) << 16) | (uint32_t(uint8_t(p[2])) << 8) |
                uint32_t(uint8_t(p[3]));
    p += 5;
  }
  char* end = nullptr;
  const long value = std::strtol(p, &end, 10);
  // The number must fill the rest of the name and fit 32 bits: "ctl:12x" and "ctl:" name no
  // control.
  if (end == p || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  id = static_cast<int32_t>(value);
  return true;
}

// GTK takes UTF-8 only; anything else is shown with replacement characters.
std::string ValidText(const char* text) {
  if (g_utf8_validate(text, -1, nullptr)) return text;
  gchar* valid = g_utf8_make_valid(text, -1);
  std::string out = valid;
  g_free(valid);
  return out;
}

class CGtkDialogWindow;

// Wraps one widget of a dialog. The window owns this object and GTK's widget tree owns the widget,
// so neither is freed here, and a control must not be used after its window is gone.
class CGtkControl : public CDialogControl {
 public:
  CGtkControl(CGtkDialogWindow& owner, GtkWidget* widget, uint32_t signature, int32_t id)
      : m_Owner(owner), m_pWidget(widget), m_nSignature(signature), m_nId(id) {}

  int32_t GetText(std::string& out) override;
  int32_t SetText(const char* utf8) override;
  int16_t GetValue() override;
  void SetValue(int16_t value) override;
  void SetEnabled(bool enabled) override { gtk_widget_set_sensitive(m_pWidget, enabled); }
  bool SetItems(const std::vector<std::pair<std::string, int32_t>>& items) override;
  bool SelectValue(int32_t value) override;
  bool GetSelectedValue(int32_t& value) override;
  void SetVisible(bool visible) override { gtk_widget_set_visible(m_pWidget, visible); }
  bool IsVisible() override { return gtk_widget_get_visible(m_pWidget); }
  bool GetBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) override;

  CGtkDialogWindow& Owner() { return m_Owner; }
  GtkWidget* Widget() const { return m_pWidget; }
  uint32_t Signature() const { return m_nSignature; }
  int32_t Id() const { return m_nId; }

 private:
  CGtkDialogWindow& m_Owner;
  GtkWidget* m_pWidget;
  uint32_t m_nSignature;
  int32_t m_nId;
};

class CGtkDialogWindow : public CDialogWindow {
 public:
  // Controls are gathered once, here. A widget added to the window later would not be found by
  // FindControl.
  explicit CGtkDialogWindow(GtkWidget* window) : m_pWindow(window) { Collect(window); }
  ~CGtkDialogWindow() override {
    if (m_pLoop) g_main_loop_unref(m_pLoop);
    // GTK itself holds a top-level window until it is destroyed, so dropping the builder did not
    // free it and this call must. This dialog's loop has ended by now, so the pending events are
    // worked off below to let the window really disappear from the screen.
    gtk_widget_destroy(m_pWindow);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }

  bool InstallHandler(CDialogEvents* events) override {
    m_pEvents = events;
    // A second call only swaps the receiver. Connecting the signals again would report each click
    // twice.
    if (m_bConnected) return true;
    m_bConnected = true;
    gtk_widget_add_events(m_pWindow, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(m_pWindow, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(m_pWindow, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(m_pWindow, "motion-notify-event", G_CALLBACK(OnPointer), this);
    g_signal_connect(m_pWindow, "button-press-event", G_CALLBACK(OnPointer), this);
    g_signal_connect(m_pWindow, "button-release-event", G_CALLBACK(OnPointer), this);
    // The signals keep raw pointers to the controls. These stay valid because each control has its
    // own heap allocation and the list does not change after construction.
    for (auto& c : m_Controls) {
      GtkWidget* w = c->Widget();
      // Check boxes and radio buttons are GtkButtons too, so this one branch connects them all and
      // OnClicked tells them apart.
      if (GTK_IS_BUTTON(w))
        g_signal_connect(w, "clicked", G_CALLBACK(OnClicked), c.get());
      else if (GTK_IS_COMBO_BOX(w))
        g_signal_connect(w, "changed", G_CALLBACK(OnChanged), c.get());
    }
    return true;
  }
  // The signals stay connected; Hit and OnPointer test for the null receiver and then report
  // nothing.
  void RemoveHandler() override { m_pEvents = nullptr; }

  CDialogControl* FindControl(uint32_t signature, int32_t id) override {
    // With a repeated (signature, id) pair the first one met in the widget tree wins.
    for (auto& c : m_Controls)
      if (c->Signature() == signature && c->Id() == id) return c.get();
    return nullptr;
  }
  bool OwnsControl(const CDialogControl* control) const override {
    for (auto& c : m_Controls)
      if (c.get() == control) return true;
    return false;
  }
  void SetTitle(const char* utf8) override { gtk_window_set_title(GTK_WINDOW(m_pWindow), ValidText(utf8).c_str()); }
  void SetCursor(const char* name) override {
    // The cursor belongs to the GdkWindow, which exists only after realizing. This lets a
    // procedure set a cursor during WM_INITDIALOG, before the window is shown.
    if (!gtk_widget_get_realized(m_pWindow)) gtk_widget_realize(m_pWindow);
    GdkWindow* window = gtk_widget_get_window(m_pWindow);
    if (!window) return;
    GdkDisplay* display = gtk_widget_get_display(m_pWindow);
    GdkCursor* cursor = gdk_cursor_new_from_name(display, name);
    if (!cursor) cursor = gdk_cursor_new_from_name(display, kDialogCursorArrow);
    gdk_window_set_cursor(window, cursor);  // null: the parent's, the arrow
    if (cursor) g_object_unref(cursor);
  }

  // A window that was never shown has no layout: lay it out at its natural size, the
  // size it will be shown at (the dialogs do not resize), so that controls have bounds
  // while the dialog initialises.
  void EnsureLayout() {
    // A mapped window has been laid out by GTK already. The flag limits the work to one pass, so
    // content changed after the first query does not cause a second layout here.
    if (gtk_widget_get_mapped(m_pWindow) || m_bLaidOut) return;
    m_bLaidOut = true;
    GtkRequisition natural;
    gtk_widget_get_preferred_size(m_pWindow, nullptr, &natural);
    GtkAllocation allocation = {0, 0, natural.width, natural.height};
    gtk_widget_size_allocate(m_pWindow, &allocation);
  }
  GtkWidget* Toplevel() const { return m_pWindow; }

  void RunModal() override {
    gtk_window_set_modal(GTK_WINDOW(m_pWindow), TRUE);
    gtk_window_set_position(GTK_WINDOW(m_pWindow), GTK_WIN_POS_CENTER);
    gtk_widget_show(m_pWindow);
    gtk_window_present(GTK_WINDOW(m_pWindow));
    if (!m_pLoop) m_pLoop = g_main_loop_new(nullptr, FALSE);
    // Blocks here while GTK delivers events; the dialog procedure is called from the signal
    // handlers inside this loop. It returns after EndModal has quit the loop.
    g_main_loop_run(m_pLoop);
    // Hidden but not destroyed, so the procedure can still read the controls during WM_DESTROY.
    gtk_widget_hide(m_pWindow);
  }
  void EndModal() override {
    // Acts only while the loop runs; a call before RunModal leaves no mark.
    if (m_pLoop && g_main_loop_is_running(m_pLoop)) g_main_loop_quit(m_pLoop);
  }

  // Changes made by the program are not the player's: they send no control hits.
  struct Quiet {
    // A count and not a flag, so that when guards overlap, hits stay off until the last one is
    // gone.
    explicit Quiet(CGtkDialogWindow& w) : window(w) { ++window.m_nQuiet; }
    ~Quiet() { --window.m_nQuiet; }
    CGtkDialogWindow& window;
  };

 private:
  void Collect(GtkWidget* widget) {
    uint32_t signature = 0;
    int32_t id = 0;
    // A widget without a name of its own answers with its class name, such as "GtkBox". That lacks
    // the prefix, so it is passed over, but its children are still searched.
    if (ParseControlName(gtk_widget_get_name(widget), signature, id))
      m_Controls.push_back(std::make_unique<CGtkControl>(*this, widget, signature, id));
    if (GTK_IS_CONTAINER(widget)) {
      // forall also visits the internal children of compound widgets, which foreach would leave
      // out. The lambda captures nothing, as a C callback requires, so the window travels in the
      // data pointer.
      gtk_container_forall(
          GTK_CONTAINER(widget), [](GtkWidget* child, gpointer self) { static_cast<CGtkDialogWindow*>(self)->Collect(child); },
          this);
    }
  }

  void Hit(int32_t id, int32_t part) {
    // Button, list, close-box and Escape hits pass through this gate, which holds them back
    // without a receiver or while the program itself is changing a control.
    if (m_pEvents && m_nQuiet == 0) m_pEvents->OnControlHit(this, id, part);
  }

  static void OnClicked(GtkButton* button, gpointer data) {
    auto* c = static_cast<CGtkControl*>(data);
    GtkWidget* w = GTK_WIDGET(button);
    CGtkDialogWindow& self = c->Owner();
    // Needed besides the test in Hit: setting a check box from the program also emits "clicked",
    // and going on would clear the mixed state that SetValue has just set.
    if (self.m_nQuiet) return;
    if (GTK_IS_TOGGLE_BUTTON(w)) {
      // A radio button that the group switched off was not the one the player hit.
      if (GTK_IS_RADIO_BUTTON(w) && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w))) return;
      // A click on a mixed box settles it to on or off. This is done before the hit is reported,
      // so a procedure that reads the value at once gets 0 or 1 and not 2.
      gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(w), FALSE);
      self.Hit(c->Id(), kDialogPartCheckBox);
    } else {
      self.Hit(c->Id(), kDialogPartButton);
    }
  }
  static void OnChanged(GtkComboBox*, gpointer data) {
    auto* c = static_cast<CGtkControl*>(data);
    c->Owner().Hit(c->Id(), kDialogPartMenu);
  }
  // The close box and Escape act as the Cancel button.
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<CGtkDialogWindow*>(data)->Hit(IDCANCEL_ID, kDialogPartButton);
    // TRUE keeps GTK from destroying the window by itself. The dialog closes only if its procedure
    // answers the Cancel hit with non-zero.
    return TRUE;
  }
  static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    // FALSE passes other keys on to GTK, so typing in fields and moving the focus still work.
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    static_cast<CGtkDialogWindow*>(data)->Hit(IDCANCEL_ID, kDialogPartButton);
    return TRUE;
  }
  static gboolean OnPointer(GtkWidget* widget, GdkEvent* event, gpointer data) {
    auto* self = static_cast<CGtkDialogWindow*>(data);
    if (!self->m_pEvents) return FALSE;
    uint32_t message = 0;
    // Screen positions are used because an event's own x and y are relative to the GdkWindow that
    // received it, which may be a child's and not the dialog's.
    double xRoot = 0, yRoot = 0;
    GdkModifierType state = GdkModifierType(0);
    if (event->type == GDK_MOTION_NOTIFY) {
      message = kDialogMouseMove;
      xRoot = event->motion.x_root;
      yRoot = event->motion.y_root;
      state = GdkModifierType(event->motion.state);
    } else if ((event->type == GDK_BUTTON_PRESS || event->type == GDK_BUTTON_RELEASE) && event->button.button == 1) {
      message = event->type == GDK_BUTTON_PRESS ? kDialogLButtonDown : kDialogLButtonUp;
      xRoot = event->button.x_root;
      yRoot = event->button.y_root;
      state = GdkModifierType(event->button.state);
    } else {
      return FALSE;
    }
    gint ox = 0, oy = 0;
    // Subtracting the window's origin gives dialog coordinates: with the window at (300, 200), a
    // pointer at (340, 260) is reported as (40, 60).
    gdk_window_get_origin(gtk_widget_get_window(widget), &ox, &oy);
    uint32_t keys = 0;
    // GDK gives the button state as it was just before the event. A press therefore does not yet
    // show its own button, which is added here, and a release still shows it, which the next line
    // takes away.
    if ((state & GDK_BUTTON1_MASK) || message == kDialogLButtonDown) keys |= kDialogKeyLButton;
    if (message == kDialogLButtonUp) keys &= ~uint32_t(kDialogKeyLButton);
    if (state & GDK_SHIFT_MASK) keys |= kDialogKeyShift;
    if (state & GDK_CONTROL_MASK) keys |= kDialogKeyControl;
    self->m_pEvents->OnMouse(self, message, keys, int32_t(xRoot) - ox, int32_t(yRoot) - oy);
    // FALSE lets GTK go on handling the event, so reporting it takes nothing away from the
    // widgets.
    return FALSE;
  }

  // The id reported for the close box and Escape. It is sent even if the dialog has no control
  // with this id.
  static constexpr int32_t IDCANCEL_ID = 2;

  GtkWidget* m_pWindow;
  std::vector<std::unique_ptr<CGtkControl>> m_Controls;
  CDialogEvents* m_pEvents = nullptr;
  GMainLoop* m_pLoop = nullptr;
  bool m_bConnected = false;
  bool m_bLaidOut = false;
  int m_nQuiet = 0;

  friend class CGtkControl;
};

bool CGtkControl::GetBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
  // During WM_INITDIALOG the window is not shown yet and its widgets have no sizes; this gives
  // them their layout before it is measured.
  m_Owner.EnsureLayout();
  if (!gtk_widget_get_visible(m_pWidget)) return false;
  if (!gtk_widget_get_realized(m_pWidget)) gtk_widget_realize(m_pWidget);  // coordinates need it
  gint x = 0, y = 0;
  // Maps the widget's own top left corner into the window. When GTK cannot relate the two, the
  // outputs are left untouched.
  if (!gtk_widget_translate_coordinates(m_pWidget, m_Owner.Toplevel(), 0, 0, &x, &y)) return false;
  left = x;
  top = y;
  // One past the last pixel: x = 10 with a width of 80 gives 90, and the last column is 89.
  right = x + gtk_widget_get_allocated_width(m_pWidget);
  bottom = y + gtk_widget_get_allocated_height(m_pWidget);
  return true;
}

int32_t CGtkControl::GetText(std::string& out) {
  GtkWidget* w = m_pWidget;
  if (GTK_IS_COMBO_BOX_TEXT(w)) {
    // This text is a new copy that must be freed, and it is null when nothing is chosen. The
    // entry, label and button texts below belong to their widgets and must not be freed.
    gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(w));
    out = text ? text : "";
    g_free(text);
  } else if (GTK_IS_ENTRY(w)) {
    out = gtk_entry_get_text(GTK_ENTRY(w));
  } else if (GTK_IS_LABEL(w)) {
    out = gtk_label_get_text(GTK_LABEL(w));
  } else if (GTK_IS_BUTTON(w)) {
    const gchar* label = gtk_button_get_label(GTK_BUTTON(w));
    out = label ? label : "";
  } else if (GTK_IS_TEXT_VIEW(w)) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(w));
    GtkTextIter begin, end;
    gtk_text_buffer_get_bounds(buffer, &begin, &end);
    // FALSE leaves out text that is marked invisible in the buffer.
    gchar* text = gtk_text_buffer_get_text(buffer, &begin, &end, FALSE);
    out = text;
    g_free(text);
  } else {
    return kDialogErrDataNotSupported;
  }
  return kDialogNoErr;
}

int32_t CGtkControl::SetText(const char* utf8) {
  // Writing into the entry of a combo box makes the box emit "changed", which would otherwise
  // reach the procedure as a choice by the player.
  CGtkDialogWindow::Quiet quiet(m_Owner);
  const std::string text = ValidText(utf8);
  GtkWidget* w = m_pWidget;
  // Only a combo box with an entry can take free text, and it goes into that child. One without an
  // entry falls through to the "not supported" status, although GetText can read its choice.
  if (GTK_IS_COMBO_BOX(w) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(w)))
    w = gtk_bin_get_child(GTK_BIN(w));
  if (GTK_IS_ENTRY(w))
    gtk_entry_set_text(GTK_ENTRY(w), text.c_str());
  else if (GTK_IS_LABEL(w))
    gtk_label_set_text(GTK_LABEL(w), text.c_str());
  else if (GTK_IS_BUTTON(w))
    gtk_button_set_label(GTK_BUTTON(w), text.c_str());
  else if (GTK_IS_TEXT_VIEW(w))
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(w)), text.c_str(), -1);
  else
    return kDialogErrDataNotSupported;
  gtk_widget_queue_draw(m_pWidget);
  return kDialogNoErr;
}

int16_t CGtkControl::GetValue() {
  GtkWidget* w = m_pWidget;
  if (GTK_IS_TOGGLE_BUTTON(w)) {
    // Asked first, because GTK keeps the mixed look apart from the on/off state, and a mixed box
    // may be either underneath.
    if (gtk_toggle_button_get_inconsistent(GTK_TOGGLE_BUTTON(w))) return 2;
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w)) ? 1 : 0;
  }
  // GTK counts from 0 with -1 for no choice. Adding 1 makes 0 mean no choice and 1 the first item.
  if (GTK_IS_COMBO_BOX(w)) return static_cast<int16_t>(gtk_combo_box_get_active(GTK_COMBO_BOX(w)) + 1);
  if (GTK_IS_SPIN_BUTTON(w)) {
    const int v = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(w));
    // Held within 16 bits so that a large number does not change sign: 40000 is reported as 32767.
    return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
  }
  return 0;
}

void CGtkControl::SetValue(int16_t value) {
  CGtkDialogWindow::Quiet quiet(m_Owner);
  GtkWidget* w = m_pWidget;
  if (GTK_IS_TOGGLE_BUTTON(w)) {
    // Value 2 is the mixed state of a check box.
    gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(w), value >= 2);
    // The mixed state leaves the on/off state beneath it as it was.
    if (value < 2) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), value == 1);
  } else if (GTK_IS_COMBO_BOX(w)) {
    // The reverse of GetValue: 3 selects index 2, and 0 or less clears the choice.
    gtk_combo_box_set_active(GTK_COMBO_BOX(w), value > 0 ? value - 1 : -1);
  } else if (GTK_IS_SPIN_BUTTON(w)) {
    // GTK holds the number within the spin button's own range, so GetValue may answer something
    // other than what was set.
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(w), value);
  }
  gtk_widget_queue_draw(w);
}

// A text combo box keeps each item's value as its id string, so the value survives any order.
bool CGtkControl::SetItems(const std::vector<std::pair<std::string, int32_t>>& items) {
  if (!GTK_IS_COMBO_BOX_TEXT(m_pWidget)) return false;
  // Emptying and refilling the list can emit "changed", so the guard has to stand before the first
  // of these calls.
  CGtkDialogWindow::Quiet quiet(m_Owner);
  GtkComboBoxText* combo = GTK_COMBO_BOX_TEXT(m_pWidget);
  gtk_combo_box_text_remove_all(combo);
  for (const auto& [text, value] : items)
    gtk_combo_box_text_append(combo, std::to_string(value).c_str(), ValidText(text.c_str()).c_str());
  gtk_combo_box_set_active(GTK_COMBO_BOX(combo), -1);
  return true;
}

bool CGtkControl::SelectValue(int32_t value) {
  if (!GTK_IS_COMBO_BOX(m_pWidget)) return false;
  CGtkDialogWindow::Quiet quiet(m_Owner);
  GtkComboBox* combo = GTK_COMBO_BOX(m_pWidget);
  // The value is looked up as text: 7 matches the first item whose id is "7". If none does, the
  // old choice is cleared rather than kept.
  if (gtk_combo_box_set_active_id(combo, std::to_string(value).c_str())) return true;
  gtk_combo_box_set_active(combo, -1);
  return false;
}

bool CGtkControl::GetSelectedValue(int32_t& value) {
  if (!GTK_IS_COMBO_BOX(m_pWidget)) return false;
  const gchar* id = gtk_combo_box_get_active_id(GTK_COMBO_BOX(m_pWidget));
  // Null when nothing is selected, or when the selected item carries no id.
  if (!id) return false;
  char* end = nullptr;
  const long v = std::strtol(id, &end, 10);
  // Ids may also come from the interface file and need not be numbers. Such an id counts as no
  // value, and the output is left alone.
  if (end == id || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// Text resources are GtkTextBuffer objects of the interface file, read without GTK.
struct TextSearch {
  const char* name = nullptr;
  bool inObject = false;
  bool inText = false;
  bool found = false;
  std::string text;
};

void TextStart(GMarkupParseContext*, const gchar* element, const gchar** names, const gchar** values, gpointer data,
               GError**) {
  auto* s = static_cast<TextSearch*>(data);
  const char* cls = nullptr;
  const char* id = nullptr;
  const char* prop = nullptr;
  // The names and values run in parallel, and the name array ends with a null. An attribute that
  // is absent leaves its pointer null, which the tests below allow for.
  for (int i = 0; names[i]; ++i) {
    if (!std::strcmp(names[i], "class")) cls = values[i];
    if (!std::strcmp(names[i], "id")) id = values[i];
    if (!std::strcmp(names[i], "name")) prop = values[i];
  }
  // Class and id must both match, so a window or control that has the same id as the wanted text
  // is not taken for it.
  if (!std::strcmp(element, "object") && cls && id && !std::strcmp(cls, "GtkTextBuffer") && !std::strcmp(id, s->name)) {
    s->inObject = true;
    s->found = true;
  } else if (s->inObject && !std::strcmp(element, "property") && prop && !std::strcmp(prop, "text")) {
    s->inText = true;
  }
}

void TextEnd(GMarkupParseContext*, const gchar* element, gpointer data, GError**) {
  auto* s = static_cast<TextSearch*>(data);
  if (!std::strcmp(element, "property")) s->inText = false;
  if (!std::strcmp(element, "object")) s->inObject = false;
}

void TextBody(GMarkupParseContext*, const gchar* text, gsize length, gpointer data, GError**) {
  auto* s = static_cast<TextSearch*>(data);
  // Appended and not assigned, so that text arriving in several pieces is joined. The parser has
  // already turned entities into characters, such as &amp; into &.
  if (s->inText) s->text.append(text, length);
}

// Reads the whole interface file through the parser; false, with a message on stderr,
// when it cannot be read or is not well-formed. GtkBuilder alone would build the
// windows of a cut-off file.
bool ParseInterfaceFile(const std::string& file, const GMarkupParser& parser, void* data) {
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  bool parsed = false;
  if (g_file_get_contents(file.c_str(), &contents, &length, &error)) {
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, GMarkupParseFlags(0), data, nullptr);
    // The second call is the one that notices a file ending with elements still open. It is
    // skipped when the first has failed, so the error is not set twice.
    parsed = g_markup_parse_context_parse(context, contents, gssize(length), &error) &&
             g_markup_parse_context_end_parse(context, &error);
    g_markup_parse_context_free(context);
    g_free(contents);
  }
  if (!parsed) std::fprintf(stderr, "ERROR - interface file %s: %s\n", file.c_str(), error ? error->message : "unreadable");
  if (error) g_error_free(error);
  return parsed;
}

class CGtkDialogBackend : public CDialogBackend {
 public:
  std::unique_ptr<CDialogWindow> BuildWindow(const char* name) override {
    const std::string file = Dialog_FindInterfaceFile();
    // With no callbacks set, the parser only checks that the file is well-formed.
    const GMarkupParser wellFormed = {};
    // The file is checked before GTK is started, so a missing or broken interface file is reported
    // without needing a display.
    if (file.empty() || !ParseInterfaceFile(file, wellFormed, nullptr) || !StartGtk()) return nullptr;
    GtkBuilder* builder = gtk_builder_new();
    // A null-terminated list with one name: only this window and its children are built, not the
    // other dialogs of the file.
    gchar* ids[] = {const_cast<gchar*>(name), nullptr};
    GError* error = nullptr;
    std::unique_ptr<CDialogWindow> result;
    if (gtk_builder_add_objects_from_file(builder, file.c_str(), ids, &error)) {
      GObject* object = gtk_builder_get_object(builder, name);
      // The wrapper takes the window over, and its destructor destroys it. A widget that is not a
      // window cannot run as a dialog, so it is destroyed and the result stays null.
      if (object && GTK_IS_WINDOW(object)) result = std::make_unique<CGtkDialogWindow>(GTK_WIDGET(object));
      else if (object && GTK_IS_WIDGET(object)) gtk_widget_destroy(GTK_WIDGET(object));
    }
    if (error) g_error_free(error);
    g_object_unref(builder);
    return result;
  }

  bool LoadText(const char* name, std::string& out) override {
    const std::string file = Dialog_FindInterfaceFile();
    if (file.empty()) return false;
    const GMarkupParser parser = {TextStart, TextEnd, TextBody, nullptr, nullptr};
    TextSearch search;
    search.name = name;
    const bool parsed = ParseInterfaceFile(file, parser, &search);
    // A resource that exists but is empty succeeds with an empty text; only a missing name or a
    // file that does not parse gives false.
    if (!parsed || !search.found) return false;
    out = std::move(search.text);
    return true;
  }
};

// A GTK message dialog: the alert when SDL's own box cannot be shown (it needs a helper program
// that may be missing). 0 when GTK cannot start either.
class CGtkAlertBackend final : public IAlertBackend {
 public:
  int ShowAlert(const AlertRequest& request) override {
    if (!StartGtk()) return 0;
    // Any kind not matched below is shown as plain information.
    GtkMessageType type = GTK_MESSAGE_INFO;
    if (request.kind == AlertKind::Stop) type = GTK_MESSAGE_ERROR;
    if (request.kind == AlertKind::Caution) type = GTK_MESSAGE_QUESTION;
    if (request.kind == AlertKind::Note) type = GTK_MESSAGE_WARNING;
    const std::string caption = ValidText(request.caption.c_str());
    GtkWidget* dialog =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s", caption.c_str());
    if (!dialog) return 0;
    // The second text is left out when it would only repeat the caption.
    if (!request.text.empty() && request.text != request.caption) {
      const std::string text = ValidText(request.text.c_str());
      gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
    }
    // The response numbers are this method's return values: 2 for the cancel button, which is
    // added only if it has a label, and 1 for the default button.
    if (!request.cancelButton.empty())
      gtk_dialog_add_button(GTK_DIALOG(dialog), ValidText(request.cancelButton.c_str()).c_str(), 2);
    gtk_dialog_add_button(GTK_DIALOG(dialog), ValidText(request.defaultButton.c_str()).c_str(), 1);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), 1);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    // Runs its own loop until the alert is answered. Closing the box gives one of GTK's negative
    // responses, which the last step turns into 2, or into 1 when there is no cancel button.
    int hit = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();
    // Closing the alert without a button counts as its cancel button, or OK when alone.
    if (hit != 1 && hit != 2) hit = request.cancelButton.empty() ? 1 : 2;
    return hit;
  }
};

}  // namespace

IAlertBackend& MessageBox_GtkBackend() {
  // Built on the first call and kept until the program exits, so callers may hold on to the
  // reference.
  static CGtkAlertBackend backend;
  return backend;
}

CDialogBackend* Dialog_GetGtkBackend() {
  static CGtkDialogBackend backend;
  return &backend;
}

void Dialog_SetInterfaceFile(const char* path) { s_sInterfaceFile = path ? path : ""; }

std::string Dialog_FindInterfaceFile() {
  namespace fs = std::filesystem;
  // A path set by the program is returned unchecked; if it is wrong, the error appears when the
  // file is read, and no other place is tried.
  if (!s_sInterfaceFile.empty()) return s_sInterfaceFile;
  // Tried in order, and the first regular file wins, so the environment variable comes before the
  // installed data and the working folder comes last.
  std::vector<fs::path> candidates;
  if (const char* data = std::getenv("ARDENVALE4_DATA"); data && *data) candidates.push_back(fs::path(data) / "main.ui");
  std::error_code ec;
  // The link leads to the running program. If it cannot be read, the two places beside the
  // executable are left out and the search goes on.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    candidates.push_back(exe.parent_path() / "data" / "main.ui");
    candidates.push_back(exe.parent_path() / ".." / "share" / "ardenvale4" / "main.ui");
  }
  candidates.push_back(fs::path("main.ui"));
  // The error code overload answers false for a path that is missing or cannot be read, where the
  // other one could throw.
  for (const auto& p : candidates)
    if (fs::is_regular_file(p, ec)) return p.string();
  return {};
}
