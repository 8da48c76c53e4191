// The scripted dialog backend: plays the test's steps as the player's actions.
#include "base/platform/DialogScript.h"

#include <algorithm>

namespace {

// Queues player actions as closures that a window's modal loop later pops and runs one by one.
// BuildWindow copies a defined layout into a live Window and opens a Record for it; the steps then
// change that window's control state directly or call its installed event handler. All windows
// share the backend's one queue, so a dialog opened inside a step consumes the steps that follow.
// The backend must outlive its windows, because they write into m_Shown until they are destroyed.
int IndexOf(const CDialogScriptBackend::Control& c, int32_t value) {
  for (size_t i = 0; i < c.items.size(); ++i)
    if (c.items[i].second == value) return int(i);
  return -1;
}

}  // namespace

class CDialogScriptBackend::Window : public CDialogWindow {
 public:
  Window(CDialogScriptBackend& owner, std::vector<CDialogScriptBackend::Control> controls, size_t record)
      : m_Owner(owner), m_nRecord(record) {
    for (auto& c : controls) m_Controls.push_back(std::make_unique<Ctl>(c));
  }
  // Control states reach the record only here, so Record::Find returns null for a window that is
  // still alive.
  ~Window() override {
    auto& controls = m_Owner.m_Shown[m_nRecord].controls;
    for (auto& c : m_Controls) controls.push_back(c->state);
  }

  bool InstallHandler(CDialogEvents* events) override {
    if (m_Owner.m_bFailInstall) return false;
    m_pEvents = events;
    return true;
  }
  void RemoveHandler() override { m_pEvents = nullptr; }
  CDialogControl* FindControl(uint32_t signature, int32_t id) override {
    for (auto& c : m_Controls)
      if (c->state.signature == signature && c->state.id == id) return c.get();
    return nullptr;
  }
  bool OwnsControl(const CDialogControl* control) const override {
    return std::any_of(m_Controls.begin(), m_Controls.end(), [&](const auto& c) { return c.get() == control; });
  }
  void SetTitle(const char* utf8) override { m_Owner.m_Shown[m_nRecord].title = utf8; }
  void SetCursor(const char* name) override { m_Owner.m_Shown[m_nRecord].cursors.push_back(name); }
  void RunModal() override {
    m_bEnded = false;
    m_Owner.m_Shown[m_nRecord].shown = true;
    while (!m_bEnded) {
      // An empty queue ends the loop without EndModal, and ranDry tells that exit apart from a
      // normal close.
      if (m_Owner.m_Steps.empty()) {
        m_Owner.m_Shown[m_nRecord].ranDry = true;
        return;
      }
      // The step leaves the queue before it runs: it may open a nested dialog, whose loop would
      // otherwise play the same step again.
      auto step = std::move(m_Owner.m_Steps.front());
      m_Owner.m_Steps.pop_front();
      step(*this);
    }
  }
  // Only raises the flag; the step in progress finishes before RunModal tests it.
  void EndModal() override { m_bEnded = true; }

  // The first control with the id, whatever its signature.
  CDialogScriptBackend::Control* Find(int32_t id) {
    for (auto& c : m_Controls)
      if (c->state.id == id) return &c->state;
    return nullptr;
  }
  CDialogEvents* Events() { return m_pEvents; }

 private:
  struct Ctl : CDialogControl {
    explicit Ctl(CDialogScriptBackend::Control c) : state(std::move(c)) {}
    int32_t GetText(std::string& out) override {
      if (!state.hasText) return kDialogErrDataNotSupported;
      out = state.text;
      return kDialogNoErr;
    }
    int32_t SetText(const char* utf8) override {
      if (!state.hasText) return kDialogErrDataNotSupported;
      state.text = utf8;
      return kDialogNoErr;
    }
    int16_t GetValue() override { return state.value; }
    void SetValue(int16_t value) override { state.value = value; }
    void SetEnabled(bool enabled) override { state.enabled = enabled; }
    bool SetItems(const std::vector<std::pair<std::string, int32_t>>& items) override {
      if (!state.isCombo) return false;
      state.items = items;
      // The old position referred to the replaced list, so nothing is selected until a new choice
      // is made.
      state.selected = -1;
      return true;
    }
    bool SelectValue(int32_t value) override {
      if (!state.isCombo) return false;
      // A value that no item has also clears the earlier selection, since IndexOf then gives -1.
      state.selected = IndexOf(state, value);
      return state.selected >= 0;
    }
    bool GetSelectedValue(int32_t& value) override {
      if (!state.isCombo || state.selected < 0 || state.selected >= int(state.items.size())) return false;
      value = state.items[size_t(state.selected)].second;
      return true;
    }
    void SetVisible(bool visible) override { state.visible = visible; }
    bool IsVisible() override { return state.visible; }
    bool GetBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) override {
      if (!state.hasBounds) return false;
      left = state.left, top = state.top, right = state.right, bottom = state.bottom;
      return true;
    }
    CDialogScriptBackend::Control state;
  };

  CDialogScriptBackend& m_Owner;
  // An index rather than a pointer, because a nested BuildWindow appends to m_Shown and may move
  // the records.
  size_t m_nRecord;
  std::vector<std::unique_ptr<Ctl>> m_Controls;
  CDialogEvents* m_pEvents = nullptr;
  bool m_bEnded = false;
};

const CDialogScriptBackend::Control* CDialogScriptBackend::Record::Find(int32_t id) const {
  for (const auto& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

void CDialogScriptBackend::DefineWindow(const std::string& name, std::vector<Control> controls) {
  m_Windows[name] = std::move(controls);
}

void CDialogScriptBackend::DefineText(const std::string& name, const std::string& text) { m_Texts[name] = text; }

// The id is looked up when the step plays; an unknown one changes nothing but still uses up the
// step. No event is raised.
void CDialogScriptBackend::Type(int32_t id, const std::string& text) {
  m_Steps.push_back([id, text](Window& w) {
    if (Control* c = w.Find(id)) c->text = text;
  });
}

void CDialogScriptBackend::Set(int32_t id, int16_t value) {
  m_Steps.push_back([id, value](Window& w) {
    if (Control* c = w.Find(id)) c->value = value;
  });
}

void CDialogScriptBackend::Hit(int32_t id, int32_t part) {
  m_Steps.push_back([id, part](Window& w) {
    if (w.Events()) w.Events()->OnControlHit(&w, id, part);
  });
}

void CDialogScriptBackend::Choose(int32_t id, int32_t value) {
  m_Steps.push_back([id, value](Window& w) {
    Control* c = w.Find(id);
    if (!c || !c->isCombo) return;
    // Stored before the hit is reported, so the handler already reads the new choice. With item
    // values 10, 20 and 30, choosing 20 selects position 1; choosing 25 selects -1 and the hit is
    // still sent.
    c->selected = IndexOf(*c, value);
    if (w.Events()) w.Events()->OnControlHit(&w, id, kDialogPartMenu);
  });
}

void CDialogScriptBackend::Command(uint32_t commandId) {
  m_Steps.push_back([commandId](Window& w) {
    if (w.Events()) w.Events()->OnCommandProcess(&w, commandId);
  });
}

void CDialogScriptBackend::Mouse(uint32_t message, uint32_t keys, int32_t x, int32_t y) {
  m_Steps.push_back([=](Window& w) {
    if (w.Events()) w.Events()->OnMouse(&w, message, keys, x, y);
  });
}

void CDialogScriptBackend::Call(std::function<void(HWND)> step) {
  // The handle is really a CDialogWindow pointer. Converting to the base first fixes which address
  // it carries, so it must be cast back to CDialogWindow*, not to Window*.
  m_Steps.push_back([step = std::move(step)](Window& w) { step(reinterpret_cast<HWND>(static_cast<CDialogWindow*>(&w))); });
}

std::unique_ptr<CDialogWindow> CDialogScriptBackend::BuildWindow(const char* name) {
  auto it = m_Windows.find(name);
  if (it == m_Windows.end()) return nullptr;
  // Added before the window so that size() - 1 is its index. An unknown name returns earlier and
  // leaves no record.
  m_Shown.push_back(Record{name, "", false, false, {}, {}});
  return std::make_unique<Window>(*this, it->second, m_Shown.size() - 1);
}

bool CDialogScriptBackend::LoadText(const char* name, std::string& out) {
  auto it = m_Texts.find(name);
  if (it == m_Texts.end()) return false;
  out = it->second;
  return true;
}
