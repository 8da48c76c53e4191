// The play engine of LogicFixture with what a talking character needs: the "Comic" font, faces,
// blinks and bubbles made in memory at their content sizes, and talk topics in the talk stand-in.
#pragma once

#include <string>

#include "../screenkit/LogicFixture.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/talk/TalkFixture.h"
#include "game/app/GameText.h"
#include "devices/display/DDrawTestUtil.h"
#include "devices/display/DirectSurf.h"
#include "vex/ImageSet.h"
#include "vex/Image.h"

class PersonFixture : public LogicFixture {
 protected:
  void SetUp() override {
    LogicFixture::SetUp();
    ASSERT_TRUE(CFenFont::InitFreeTypeLibrary());
    if (!g_FenText.GetFont("Comic")) {
      ASSERT_NE(g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Comic", false, 0, true, false,
                                   3000),
                nullptr);
    }
    for (const char* face : {"GAME_PEOPLE_MAYOR01", "GAME_PEOPLE_MAYOR03", "GAME_PEOPLE_WORKER"}) {
      AddSet(face, 0, 4, 160, 200);
      AddSet((std::string(face) + "_BLINKS").c_str(), 0, 4, 160, 200);
    }
    AddBubble("GAME_BAR_OPP_BUBBLES_SMALL", 268, 90);
    AddBubble("GAME_BAR_OPP_BUBBLES_LARGE", 414, 152);
    AddBubble("GAME_BAR_OPP_BUBBLES_WORKER", 364, 100);
    AddBubble("TRAVEL_BUBBLE", 443, 92);
    g_bRawLeftClick = false;
  }
  void TearDown() override {
    g_Person.Term();
    g_Worker.Term();
    g_TalkMgr.Term();
    g_bRawLeftClick = false;
    LogicFixture::TearDown();
  }

  // Frame 0 a dark blue rounded-ish box on the colour key (black); frame 1 is made by the drawing.
  static void AddBubble(const char* name, int w, int h) {
    CImage* image = g_Vex.GetImageMgr()->AddImage(w, h, name, 0, 0);
    ASSERT_NE(image, nullptr);
    image->GetSurface()->Fill(0xFF203060);
  }

  static std::string Text(size_t n) { return std::string(n, 'a'); }

  // Runs the character and every sprite of the engine once at time t.
  static void Frame(DWORD t) {
    At(t);
    g_Person.Update();
    g_Worker.Update();
    CDynamicMgr* dynamics = g_Vex.GetDynamicMgr();
    std::vector<CDynamic*> all;
    for (CDynamic* d = dynamics->GetFirstSprite(); d; d = dynamics->GetNextSprite()) all.push_back(d);
    for (CDynamic* d : all)
      if (!d->IsFlagSet(OBJF_REMOVE)) d->UpdateLogic();
  }
  static CSprite* Sprite(DWORD id) {
    CDynamicMgr* dynamics = g_Vex.GetDynamicMgr();
    for (CDynamic* d = dynamics->GetFirstSprite(); d; d = dynamics->GetNextSprite())
      if (d->GetID() == id && !d->IsFlagSet(OBJF_REMOVE)) return static_cast<CSprite*>(d);
    return nullptr;
  }
};
