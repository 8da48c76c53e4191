// Shared set-up of the engine tests: an engine on the memory display device with a small
// page, a sound device that plays into a private mixer (or refuses to start), behaviours
// scripted per object id, and reading page pixels back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "devices/sound/SoundMixer.h"
#include "devices/sound/DSMStrm.h"
#include "vex/Dynamic.h"
#include "vex/DynamicMgr.h"
#include "vex/LogicMgr.h"
#include "vex/Vex.h"

// A sound device that never opens the audio output; `refuse` makes its start fail.
class TestSoundDevice : public CDirectSoundMgrStreamRez {
 public:
  static inline bool refuse = false;
  ~TestSoundDevice() override { CDirectSoundMgr::Term(); }
  BOOL Init(HWND window, DWORD level, DWORD flags, CSoundMixer* = nullptr) override {
    if (refuse) return 0;
    return CDirectSoundMgr::Init(window, level, flags, &m_Mixer);
  }

 private:
  CSoundMixer m_Mixer;
};

// Behaviours: every call is logged as (object id, state seen); the script of the object's id,
// when there is one, then runs.
struct Script {
  static inline std::vector<std::pair<DWORD, DWORD>> calls;
  static inline std::map<DWORD, std::function<void(CDynamic*)>> byId;
  static int Run(CDynamic* object) {
    calls.emplace_back(object->GetID(), object->GetLogic()->GetState());
    auto it = byId.find(object->GetID());
    if (it != byId.end()) it->second(object);
    return 1;
  }
  static int Other(CDynamic*) { return 1; }
  static void Reset() {
    calls.clear();
    byId.clear();
  }
  static int CallsOf(DWORD id) {
    int n = 0;
    for (auto& c : calls) n += c.first == id;
    return n;
  }
};

HWND TestWindow();
uint32_t PagePixel(class CVirtPage* page, int x, int y);

class VexTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  void SetUp() override;
  void TearDown() override;
  // Starts the engine windowed on the memory display; true on success.
  bool Start(DWORD flags = VEXF_WINDOWED, int width = kWidth, int height = kHeight);
  CDynamicMgr* Objects() { return vex.GetDynamicMgr(); }
  // One update with a chosen clock delta, as if the clock had been sampled.
  void Step(DWORD delta = 0) {
    CVexObj::s_timeDelta = delta;
    vex.UpdateObjects(0);
  }
  // The ids of the listed objects, in list order.
  std::vector<DWORD> Order();

  CVex vex;
};
