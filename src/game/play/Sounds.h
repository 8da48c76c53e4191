// The game's sound cues: short named sounds of the engine's registry played at fixed moments.
#pragma once

// The name of the sound a dialog makes when it opens.
constexpr const char* kSoundDialogPopup = "GAME_DIALOGPOPUP";

// A dialog opens. Silent when the engine has no sound of that name or no sound at all.
void Sounds_DialogPopup();
