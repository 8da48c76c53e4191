// One full line of a speech bubble (the bubble copied, the line laid out and drawn into it) beside
// drawing the same text into the same rectangle with the text layer's drawing state alone.
#include <benchmark/benchmark.h>

#include <string>

#include "SideBySide.h"
#include "devices/display/DDraw.h"
#include "devices/display/DDrawBackend.h"
#include "devices/display/DirectSurf.h"
#include "framework/FenFont.h"
#include "framework/FenText.h"
#include "base/fen/FenInfo.h"
#include "framework/FenTextDraw.h"
#include "game/play/Person.h"
#include "game/app/GameText.h"
#include "game/town/MapGlobals.h"
#include "vex/Image.h"
#include "vex/ImageMgr.h"
#include "vex/Vex.h"

CVex g_Vex;

namespace {

struct Bubble {
  bool ok = false;
  CImage* frame = nullptr;
  CTalkTopic topic;
  CTalkItem line;

  Bubble() {
    DDraw_SetDeviceKind(DDrawDeviceKind::Memory);
    CVex::SetSoundDeviceFactory([]() -> CDirectSoundMgrStreamRez* { return nullptr; });
    static int window;
    if (!g_Vex.Init(reinterpret_cast<HWND>(&window), 1024, 768, 32, VEXF_WINDOWED)) return;
    g_pTownEngine = &g_Vex;
    if (!CFenFont::InitFreeTypeLibrary() ||
        !g_FenText.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Comic", false, 0, true, false, 3000))
      return;
    CImage* blank = g_Vex.GetImageMgr()->AddImage(414, 152, "GAME_BAR_OPP_BUBBLES_LARGE", 0, 0);
    if (!blank) return;
    blank->GetSurface()->Fill(0x203060);
    // A full line: the 511 bytes a line holds, in words.
    std::string text;
    while (text.size() < 500) text += "Build a house, paint it and rent it out. ";
    line.Init(text.c_str(), 0);
    // A large-bubble topic, read as a talk file would give it.
    static constexpr char kTalk[] = "[Bench]\ntext1=Bench\nBubbleSize=large\n";
    CFenInfo info;
    if (!info.LoadFromBuf(kTalk, int32_t(sizeof kTalk - 1)) || !topic.Init(&info, info.GetFirstType())) return;
    if (!g_Person.Init(1, false)) return;
    g_Person.SetAlwaysAppear();
    if (!g_Person.StartTalking(&topic, &line, 0, true)) return;
    frame = g_Vex.GetImageMgr()->GetImage("GAME_BAR_OPP_BUBBLES_LARGE", 1);
    ok = frame != nullptr;
  }
  ~Bubble() {
    g_Person.Term();
    g_FenText.Term();
    g_pTownEngine = nullptr;
    g_Vex.Term();
    DDraw_PurgeReleased();
  }
  void DrawBubble() { benchmark::DoNotOptimize(g_Person.DrawTalkTextToBubbleImage()); }
  void DrawTextAlone() {
    CFenDrawTextFenFontDirSurf dc;
    dc.Init(frame->GetSurface(), &g_FenText);
    dc.SetFont("Comic");
    dc.SetFontSize(1200 / 64);
    dc.SetRect(17, 5, 396, 147);
    dc.SetTextFormat(FENDT_LEFT | FENDT_WORDBREAK);
    dc.SetShadowOffset(1, 1);
    dc.SetShadowOpacity(228);
    benchmark::DoNotOptimize(dc.Draw(line.GetString()));
  }
};

void BM_BubbleLineOverTextAlone(benchmark::State& state) {
  Bubble bubble;
  if (!bubble.ok) {
    state.SkipWithError("no engine, font or bubble");
    return;
  }
  sidebyside::RunInTurn(
      state, "bubble_over_text", [&] { bubble.DrawTextAlone(); }, [&] { bubble.DrawBubble(); });
}

}  // namespace

BENCHMARK(BM_BubbleLineOverTextAlone)->Unit(benchmark::kMillisecond);
