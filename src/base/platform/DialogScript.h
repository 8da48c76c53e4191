// A dialog backend without a display: windows defined by the test, a script of the
// player's actions played inside the modal loop, and a record of every dialog shown.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/platform/Dialog.h"
#include "base/platform/DialogBackend.h"

class CDialogScriptBackend : public CDialogBackend {
 public:
  struct Control {
    int32_t id = 0;
    uint32_t signature = 0;
    bool hasText = true;  // false: reading the text answers kDialogErrDataNotSupported
    std::string text;
    int16_t value = 0;
    bool enabled = true;
    // Where the control lies in the window; a control without bounds has no layout yet.
    bool hasBounds = false;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool visible = true;
    // A combo box: its (text, value) items and the selected position (-1 none).
    bool isCombo = false;
    std::vector<std::pair<std::string, int32_t>> items;
    int selected = -1;
  };
  struct Record {
    std::string name;
    std::string title;
    bool shown = false;   // the modal loop ran
    bool ranDry = false;  // the script ended while the dialog was still open
    std::vector<Control> controls;  // as they stood when the window closed
    std::vector<std::string> cursors;  // every cursor the program set over the window, in order
    const Control* Find(int32_t id) const;
  };

  // Dialog windows and text resources that the scripted interface file holds.
  void DefineWindow(const std::string& name, std::vector<Control> controls);
  void DefineText(const std::string& name, const std::string& text);
  void FailHandlerInstall(bool fail) { m_bFailInstall = fail; }

  // The script, played in order by the modal loops (nested dialogs take their steps from it too).
  void Type(int32_t id, const std::string& text);  // the player edits a field
  void Set(int32_t id, int16_t value);             // the player changes a value without a hit
  void Hit(int32_t id, int32_t part = kDialogPartButton);
  // The player picks the combo item with the value (none when no item has it) and the box reports it.
  void Choose(int32_t id, int32_t value);
  void Command(uint32_t commandId);
  void Mouse(uint32_t message, uint32_t keys, int32_t x, int32_t y);
  void Call(std::function<void(HWND hDlg)> step);  // anything else, with the running dialog

  const std::vector<Record>& Shown() const { return m_Shown; }
  size_t StepsLeft() const { return m_Steps.size(); }

  std::unique_ptr<CDialogWindow> BuildWindow(const char* name) override;
  bool LoadText(const char* name, std::string& out) override;

 private:
  class Window;
  std::map<std::string, std::vector<Control>> m_Windows;
  std::map<std::string, std::string> m_Texts;
  std::deque<std::function<void(Window&)>> m_Steps;
  std::vector<Record> m_Shown;
  bool m_bFailInstall = false;
};

// Installs a backend for one scope and restores the previous one after.
class CDialogBackendScope {
 public:
  explicit CDialogBackendScope(CDialogBackend* backend) : m_pPrevious(Dialog_GetBackend()) { Dialog_SetBackend(backend); }
  ~CDialogBackendScope() { Dialog_SetBackend(m_pPrevious); }
  CDialogBackendScope(const CDialogBackendScope&) = delete;
  CDialogBackendScope& operator=(const CDialogBackendScope&) = delete;

 private:
  CDialogBackend* m_pPrevious;
};
