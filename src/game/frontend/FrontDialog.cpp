// The shared steps of the front-end's message-box dialogs.
#include "game/frontend/FrontDialog.h"

#include <cstdio>

#include "framework/FenGameWnd.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMessage.h"
#include "base/rez/RezMgr.h"
#include "game/app/StateMgr.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

// Small helpers through which a message-box dialog picks its box picture, refreshes the screen
// beneath it and hands its result to the game window.
extern CVex g_Vex;

// The set name is cut to fit room. Name and frame are stored even when there is no image manager
// to load from.
void FrontDialog_UseGameBox(char* boxSet, size_t room, int& boxFrame, const char* set, int frame, const char* folder) {
  std::snprintf(boxSet, room, "%s", set);
  boxFrame = frame;
  CImageMgr* images = g_Vex.IsValid() ? g_Vex.GetImageMgr() : nullptr;
  if (images && !images->GetImage(set, frame)) images->LoadImage(set, frame, &g_RezMgr, folder);
}

void FrontDialog_RepaintUnder() {
  // The cast gives null when nothing is saved, and then nothing is repainted.
  if (auto* under = dynamic_cast<CBaseState*>(g_StateMgr.GetSaveState())) under->OnRePaint(true);
}

// Posting only queues the command, so its handler runs after the caller has returned.
void FrontDialog_Post(DWORD command, LONG value) { ::PostMessage(g_hWnd, WM_COMMAND, WPARAM(command), value); }
