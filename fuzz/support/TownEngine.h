// The game's engine started headless for the town harnesses: the memory display device without
// sound, the town's behaviours, the two map frames and the map title the map picture draws into,
// and an archive holding the one small background the harnesses' towns use. With it a town's map
// block loads as it does in the game, so what a snapshot holds after the map is reached too.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "base/rez/RezMgr.h"
#include "base/rez/RezPack.h"
#include "devices/display/DDraw.h"
#include "devices/display/ImageWriters.h"
#include "game/mapview/MapDisplay.h"
#include "game/screenkit/Logics.h"
#include "game/town/MapGlobals.h"
#include "game/town/MapMgr.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

extern CVex g_Vex;

inline constexpr int kFuzzTownWidth = 64;
inline constexpr int kFuzzTownHeight = 48;
inline constexpr const char* kFuzzTownBackground = "BACKGROUND01";

// Ends what FuzzTown_StartEngine started: the map's sprites and pictures, the engine and the
// archive. Run at exit, before the static objects the engine refers to are destroyed.
inline void FuzzTown_StopEngine() {
  g_MapMgr.Term();
  g_pTownEngine = nullptr;
  g_Vex.Term();
  g_RezMgr.Close();
}

// Once per process, ended at exit; traps when the engine or its pictures cannot be made.
inline void FuzzTown_StartEngine() {
  static bool started = false;
  if (started) return;
  started = true;
  std::atexit(FuzzTown_StopEngine);
  DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
  CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
  static int window;
  if (!g_Vex.Init(reinterpret_cast<HWND>(&window), kFuzzTownWidth, kFuzzTownHeight, 32, VEXF_WINDOWED))
    __builtin_trap();
  AddLogics(&g_Vex);
  g_pTownEngine = &g_Vex;
  CImageMgr* images = g_Vex.GetImageMgr();
  for (int n = 0; n < 2; ++n) {
    if (!images->AddImage(kFuzzTownWidth, kFuzzTownHeight, "GAME_DUMMY_MAPS", n, 0)) __builtin_trap();
    if (!images->AddImage(8, 8, "GAME_MAP_TITLE", n, 0)) __builtin_trap();
  }
  ImageRgba picture{DWORD(kFuzzTownWidth), DWORD(kFuzzTownHeight)};
  for (DWORD y = 0; y < picture.height; ++y)
    for (DWORD x = 0; x < picture.width; ++x) {
      BYTE* p = picture.At(x, y);
      p[0] = BYTE(x * 4);
      p[1] = BYTE(y * 4);
      p[2] = 200;
      p[3] = 255;
    }
  std::vector<BYTE> png;
  if (!ImageWrite_Png(picture, PngKind::Rgb, false, png)) __builtin_trap();
  CRezPackItem item;
  item.name = kFuzzTownBackground;
  item.dwType = RezFormat_StrToType("PNG");
  item.data.assign(png.begin(), png.end());
  CRezPackDir backgrounds, pictures, maps, root;
  backgrounds.name = "BACKGROUNDS";
  backgrounds.items.push_back(item);
  pictures.name = "IMAGES";
  pictures.dirs.push_back(backgrounds);
  maps.name = "MAPS";
  maps.dirs.push_back(pictures);
  root.dirs.push_back(maps);
  static std::vector<BYTE> archive;
  std::string error;
  if (!RezPack_Build(root, "", archive, error) || !g_RezMgr.OpenFromMemory(archive.data(), archive.size()))
    __builtin_trap();
}

// The map picture of the town over its background, as a level's start makes it.
inline void FuzzTown_InitMapPicture() {
  if (!g_MapMgr.GetMapDisplay()->Init(kFuzzTownBackground, "NORMAL")) __builtin_trap();
}
