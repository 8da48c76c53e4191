// A walk on a track's first level by a player who builds: into the level by the campaign picker,
// then a lot of the player's picked (bought first when they own none), Build house, Bungalow, by
// clicks alone; a long line of the advisor clicked away, the Money & Goals tab looked at while the
// tutorial keeps its lots closed.
#pragma once

#include <string>

#include "game/bar/Bar.h"
#include "game/bar/BarTab.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/town/MapGlobals.h"
#include "game/town/MapMgr.h"
#include "game/town/MapPlot.h"
#include "game/walk/GameWalk.h"

namespace builder_walk {

constexpr DWORD kPlay = 4, kMenu = 6, kAwardCeremony = 51, kCampaigns = 52;
constexpr int kPlayCareer = 24201, kIntroContinue = 19501, kAwardContinue = 42032;
constexpr int kBuyLot = 3041, kConstructHouse = 3045, kBungalow = 3061;
constexpr int kPlaying = 2;

class BuilderWalk : public SteppedGameWalk {
 protected:
  void IntoTrack(int column, int track) {
    ASSERT_NO_FATAL_FAILURE(NewProfileFromTheTitle("Kim"));
    ASSERT_TRUE(Press(kPlayCareer));
    ASSERT_TRUE(Reach(kCampaigns));
    Frames(40);
    ASSERT_NO_FATAL_FAILURE(ClickPlayOnTrackColumn(column));
    ASSERT_TRUE(Reach(kPlay, 1500));
    ASSERT_EQ(track, g_nTrack);
    ASSERT_TRUE(FramesUntil([] { return ButtonFor(kIntroContinue) != nullptr; }, 600));
    Frames(60);
    ASSERT_TRUE(Press(kIntroContinue));
    ASSERT_TRUE(FramesUntil([] { return SubState() == kPlaying; }, 600)) << "sub-state " << SubState();
    clock.msPerFrame = 100;
  }
  // Frames, passing an award ceremony with its Continue when one comes up.
  void Play(int frames) {
    for (int i = 0; i < frames; ++i) {
      Frame();
      if (Current() == kAwardCeremony && ButtonFor(kAwardContinue)) {
        Press(kAwardContinue);
        Reach(kPlay, 600);
      }
    }
  }
  static CMapPlot* Find(bool (*wanted)(CMapPlot&)) {
    for (int i = 0; i < g_MapMgr.GetNumPlots(); ++i)
      if (CMapPlot* p = g_MapMgr.GetPlot(i); wanted(*p)) return p;
    return nullptr;
  }
  // Where the player stands, for a failure's message.
  static std::string Where() {
    return std::string("advisor says \"") + (g_Person.IsTalking() ? g_Person.GetTopicName() : "") + "\", Build house " +
           (Enabled(kConstructHouse) ? "lit" : "not lit") + ", Bungalow " + (Enabled(kBungalow) ? "lit" : "not lit") +
           ", tab " + std::to_string(g_Bar.GetCurrentTabType()) + ", menu " + std::to_string(g_Bar.GetCurMenuType());
  }
  bool PressIfLit(int command) {
    if (Current() != kPlay || !Enabled(command) || !Press(command)) return false;
    Play(6);
    return true;
  }
  // The player's clicks until a Bungalow is going up on a lot of theirs; that lot.
  CMapPlot* StartABungalow() {
    for (int turn = 0; turn < 1500; ++turn) {
      if (CMapPlot* going = Find([](CMapPlot& p) { return p.GetOwner() == 1 && p.GetJobType() == kJobConstruct; }))
        return going;
      if (Current() == kPlay && !PressIfLit(kBungalow) && !PressIfLit(kConstructHouse)) {
        CMapPlot* lot = Find([](CMapPlot& p) {
          return p.GetOwner() == 1 && p.IsEmpty() && p.GetState() == kPlotNormal && !p.IsNoSelect();
        });
        if (lot && g_MapMgr.GetSelectedPlot() != lot) {
          Click(lot->GetMapX(), lot->GetMapY());
        } else if (!lot) {
          CMapPlot* forSale =
              Find([](CMapPlot& p) { return p.GetOwner() != 1 && p.IsEmpty() && p.CanPlayerBuyPlot(); });
          if (forSale) {
            if (g_MapMgr.GetSelectedPlot() != forSale) Click(forSale->GetMapX(), forSale->GetMapY());
            else PressIfLit(kBuyLot);
          }
        }
        // Nothing to build on yet (the tutorial opens its lots step by step): the player looks at
        // the Money & Goals tab, as the tutorial's first steps ask.
        if (!lot && turn % 20 == 10 && g_Bar.GetCurMenuType() != 1)
          for (int tries = 0; tries < 4 && g_Bar.GetCurMenuType() != 1; ++tries)
            if (CBarTab* money = g_Bar.GetTab(kBarTabMoney)) {
              Click(money->GetHeaderX(), money->GetHeaderY());
              Play(8);
            }
        // A long line clicked away, as a player does who has read it.
        if (g_Person.IsTalking() && g_Person.GetTalkCurTime() > 3000 && turn % 5 == 0) {
          int x = 0, y = 0;
          CPerson::GetBubblePos(g_Person.GetTalkBubbleSize(), x, y);
          Click(x, y);
        }
      }
      Play(5);
    }
    return nullptr;
  }
};

}  // namespace builder_walk
