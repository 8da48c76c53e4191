// Palettes on the game's 32-bit display: the device makes none, so every add fails and leaves
// the registry unchanged, and selecting does nothing; the registry itself replaces, finds and
// removes by name and by pointer, clearing the active palette with it.
#include <gtest/gtest.h>

#include "ImageTestUtil.h"
#include "vex/Pal.h"
#include "vex/PalMgr.h"

namespace {

// A registry whose active palette a test can choose; nothing in the engine makes one active.
class ActivePalMgr : public CPalMgr {
 public:
  using CPalMgr::CPalMgr;
  void Activate(CPal* palette) { m_pActive = palette; }
};

using Palettes = ImageTest;

TEST_F(Palettes, AddsFailOnThe32BitDisplayAndLeaveTheRegistryAlone) {
  CPalMgr* palettes = vex.GetPalMgr();
  BYTE rgb[768] = {};
  EXPECT_EQ(palettes->AddPalette(rgb, "grey", 0), nullptr);
  EXPECT_EQ(palettes->AddPalette("missing.pal", "file", 0), nullptr);
  EXPECT_EQ(palettes->GetNumPalettes(), 0);
  EXPECT_EQ(vex.GetActivePalette(), nullptr);

  archive.Add("PALS/TITLE.PCX", std::string(900, '\0')).Add("PALS/TITLE.PNG", SolidPng(2, 2, kMagenta));
  ASSERT_TRUE(archive.Open(rez));
  CRezItm* pcx = rez.GetRezFromPath("PALS\\TITLE", CRezMgr::StrToType("PCX"));
  CRezItm* png = rez.GetRezFromPath("PALS\\TITLE", CRezMgr::StrToType("PNG"));
  ASSERT_NE(pcx, nullptr);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(palettes->AddPaletteFromPcx(png, nullptr, 0), nullptr);
  EXPECT_FALSE(png->IsLoaded()) << "an item of another type is not loaded";
  EXPECT_EQ(palettes->AddPaletteFromPcx(pcx, nullptr, 0), nullptr) << "the device makes no palette";
  EXPECT_EQ(palettes->AddPalette(pcx, "raw", 0), nullptr);
  EXPECT_FALSE(pcx->IsLoaded()) << "the raw form unloads its item in both outcomes";
  EXPECT_EQ(palettes->GetNumPalettes(), 0);

  CPal direct(&vex, 0, 0);
  EXPECT_EQ(direct.Init(rgb, 1), 0);
  EXPECT_FALSE(direct.IsValid());
  EXPECT_EQ(direct.Select(), 1) << "a 32-bit view page takes no palette and that is success";
}

TEST_F(Palettes, TheRegistryReplacesFindsAndRemovesClearingTheActivePalette) {
  ActivePalMgr palettes(&vex, 0, 0);
  CPal* first = palettes.Register(new CPal(&vex, 0, 0), "Title");
  CPal* second = palettes.Register(new CPal(&vex, 1, 0), "Title");
  EXPECT_EQ(palettes.GetNumPalettes(), 1);
  EXPECT_EQ(palettes.GetPalette("Title"), second) << "an equal name replaces the entry";
  EXPECT_NE(first, second);
  EXPECT_EQ(palettes.GetPalette("title"), nullptr) << "names are compared exactly";
  CPal* other = palettes.Register(new CPal(&vex, 2, 0), "Other");

  palettes.Activate(second);
  EXPECT_EQ(palettes.RemovePalette("Title"), 1);
  EXPECT_EQ(palettes.GetActivePalette(), nullptr);
  EXPECT_EQ(palettes.RemovePalette("Title"), 0);

  palettes.Activate(other);
  EXPECT_EQ(palettes.RemovePalette(other), 1);
  EXPECT_EQ(palettes.GetActivePalette(), nullptr);
  CPal loose(&vex, 9, 0);
  palettes.Activate(&loose);
  EXPECT_EQ(palettes.RemovePalette(&loose), 0) << "not registered";
  EXPECT_EQ(palettes.GetActivePalette(), nullptr) << "but no longer active";

  palettes.Register(new CPal(&vex, 3, 0), "A");
  palettes.Register(new CPal(&vex, 4, 0), "B");
  palettes.RemovePalettes();
  EXPECT_EQ(palettes.GetNumPalettes(), 0);
}

}  // namespace
