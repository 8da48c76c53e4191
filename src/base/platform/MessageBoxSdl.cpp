// The alert backend over SDL_ShowMessageBox.
#include "base/platform/MessageBox.h"

#include <SDL.h>

namespace {
class SdlAlertBackend final : public IAlertBackend {
 public:
  int ShowAlert(const AlertRequest& request) override {
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    // Plain and Note both keep the information look.
    if (request.kind == AlertKind::Stop) flags = SDL_MESSAGEBOX_ERROR;
    if (request.kind == AlertKind::Caution) flags = SDL_MESSAGEBOX_WARNING;

    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    // The id, not the place in the array, tells the buttons apart: Yes/No is stored as No with id
    // 2, then Yes with id 1.
    if (!request.cancelButton.empty())
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, request.cancelButton.c_str()};
    Uint32 defaultFlags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // A lone button takes Escape as well as Return, so the keyboard can still dismiss the alert
    // either way.
    if (request.cancelButton.empty()) defaultFlags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons[count++] = {defaultFlags, 1, request.defaultButton.c_str()};

    // Both branches are strings of the request, so the pointers handed to SDL stay valid for the
    // whole call.
    const std::string& message = request.text.empty() ? request.caption : request.text;
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.window = nullptr;
    data.title = request.caption.c_str();
    data.message = message.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    int hit = -1;
    // The 0 lets the default chain go on to its next box.
    if (SDL_ShowMessageBox(&data, &hit) != 0) return 0;
    // Closing the alert without a button counts as its cancel button, or OK when alone.
    if (hit != 1 && hit != 2) hit = request.cancelButton.empty() ? 1 : 2;
    return hit;
  }
};
}  // namespace

IAlertBackend& MessageBox_SdlBackend() {
  static SdlAlertBackend backend;
  return backend;
}
