// How the title and its behaviours post and send commands to the game window; tests route them to
// a queue of their own.
#pragma once

#include "base/platform/WinTypes.h"

struct STitlePoster {
  // Null: the game window's command queue (post) or its handlers at once (send).
  void (*post)(DWORD command, LONG value) = nullptr;
  void (*send)(DWORD command, LONG value) = nullptr;
};
extern STitlePoster g_TitlePoster;

void Title_PostCommand(DWORD command, LONG value);
void Title_SendCommand(DWORD command, LONG value);
