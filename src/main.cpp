// The program entry of Ardenvale 4: Sunward.
#include <SDL.h>

#include "base/platform/HeapPolicy.h"
#include "game/app/GameApp.h"
#include "vex/Vex.h"

// The game's one sprite engine.
CVex g_Vex;

int main(int argc, char** argv) {
  HeapPolicy_KeepLargeBlocks();
  const int result = GameMain(argc, argv);
  SDL_Quit();
  return result;
}
