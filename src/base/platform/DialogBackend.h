// The toolkit side of the modal dialogs: building a named window, its controls and the
// modal loop. The GTK backend is the default; tests install a scripted one instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDialogWindow;

// What a backend reports while its modal loop runs; implemented by the dialog core.
class CDialogEvents {
 public:
  virtual ~CDialogEvents() = default;
  // A control of the window was hit (clicked, toggled, chosen).
  virtual void OnControlHit(CDialogWindow* owner, int32_t id, int32_t part) = 0;
  // A command reached the window; true when it was handled.
  virtual bool OnCommandProcess(CDialogWindow* window, uint32_t commandId) = 0;
  // Pointer moves and left-button presses in window coordinates (message 512, 513, 514).
  virtual void OnMouse(CDialogWindow* window, uint32_t message, uint32_t keys, int32_t x, int32_t y) = 0;
};

class CDialogControl {
 public:
  virtual ~CDialogControl() = default;
  // A platform status: 0, or kDialogErrDataNotSupported when the control carries no text.
  virtual int32_t GetText(std::string& out) = 0;
  virtual int32_t SetText(const char* utf8) = 0;
  virtual int16_t GetValue() = 0;
  virtual void SetValue(int16_t value) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // Combo boxes: their (text, value) items, the selection by value (-1 none). False for a
  // control that holds no items, or a value no item has.
  virtual bool SetItems(const std::vector<std::pair<std::string, int32_t>>& /*items*/) { return false; }
  virtual bool SelectValue(int32_t /*value*/) { return false; }
  virtual bool GetSelectedValue(int32_t& /*value*/) { return false; }
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() = 0;
  // Bounds in window coordinates (right and bottom exclusive); false when not known.
  virtual bool GetBounds(int32_t& /*left*/, int32_t& /*top*/, int32_t& /*right*/, int32_t& /*bottom*/) { return false; }
};

class CDialogWindow {
 public:
  virtual ~CDialogWindow() = default;
  virtual bool InstallHandler(CDialogEvents* events) = 0;
  virtual void RemoveHandler() = 0;
  // The control with exactly this (signature, id), or null; owned by the window.
  virtual CDialogControl* FindControl(uint32_t signature, int32_t id) = 0;
  virtual bool OwnsControl(const CDialogControl* control) const = 0;
  virtual void SetTitle(const char* utf8) = 0;
  // The pointer's shape over the window, by cursor name (never null).
  virtual void SetCursor(const char* /*name*/) {}
  // Shows the window with the focus and runs its modal loop until EndModal.
  virtual void RunModal() = 0;
  virtual void EndModal() = 0;
};

class CDialogBackend {
 public:
  virtual ~CDialogBackend() = default;
  // Builds the named window of the interface file, hidden; null when it cannot.
  virtual std::unique_ptr<CDialogWindow> BuildWindow(const char* name) = 0;
  // The named text resource of the interface file; false when missing.
  virtual bool LoadText(const char* name, std::string& out) = 0;
};

// The backend the dialogs use; null restores the GTK backend. Not owned.
void Dialog_SetBackend(CDialogBackend* backend);
CDialogBackend* Dialog_GetBackend();

// The GTK backend. GTK itself starts only when the first window is built.
CDialogBackend* Dialog_GetGtkBackend();
// The interface file the GTK backend reads; empty restores the search: $ARDENVALE4_DATA,
// data/ beside the executable, ../share/ardenvale4/ from it, then the working folder,
// each holding "main.ui".
void Dialog_SetInterfaceFile(const char* path);
std::string Dialog_FindInterfaceFile();
