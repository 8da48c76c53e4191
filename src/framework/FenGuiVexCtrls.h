// The controls that show themselves with the sprite engine: buttons, toggles and sliders
// painted as stamps from an image set, and the sprite button every screen uses, whose sprite
// follows the control and fades it in and out; their clicks play the engine's named sounds.
#pragma once

#include "framework/FenGuiButtonCtrl.h"
#include "framework/FenGuiRadioCtrl.h"
#include "framework/FenGuiSliderCtrl.h"

class CVex;
class CImageSet;
class CSprite;
class CDynamic;

// Frames of an image set for each look.
constexpr int kFenVexFrameNormal = 1;
constexpr int kFenVexFramePressed = 2;  // a toggle's "on"; a slider's track
constexpr int kFenVexFrameDisabled = 3;
constexpr int kFenVexFrameHilited = 4;

// Names of the interface sounds in the engine's sound registry.
constexpr const char* kFenVexClickSound = "GAME_BUTTONCLICK";
constexpr const char* kFenVexGrowSound = "GAME_BUTTONGROW";
// The behaviour name the sprite buttons' sprites run under.
constexpr const char* kFenSpriteButtonLogicName = "FenGuiSpriteButtonLogic";

// How long a sprite button fades in, waits before fading out, and fades out, in ms.
constexpr DWORD kFenSpriteFadeInMs = 650;
constexpr DWORD kFenSpriteFadeOutDelayMs = 250;
constexpr DWORD kFenSpriteFadeOutMs = 650;

// Linear value between two times, clamped to the values at either end; 32-bit arithmetic.
int FenGui_ScaleToRange(int startTime, int endTime, int startValue, int endValue, int time);
// The sprite button's behaviour: keeps the sprite on its control and plays the fades.
int FenGui_SpriteButtonLogic(CDynamic* object);

class CFenGuiVex32ButtonCtrl : public CFenGuiButtonCtrl {
 public:
  CFenGuiVex32ButtonCtrl() { CFenGuiVex32ButtonCtrl::Clear(); }
  ~CFenGuiVex32ButtonCtrl() override { CFenGuiVex32ButtonCtrl::Term(); }

  using CFenGuiButtonCtrl::Init;
  void Term() override { Clear(); }
  void Clear() override;
  bool Draw() override;
  bool PlayGuiSound(int kind) override;
  // Placed by its centre; its size is the set's first frame. False without an engine, a set
  // or a first frame, or when the base refuses.
  virtual bool Init(int id, int centerX, int centerY, int command, CVex* vex, CImageSet* set, int sound,
                    int flags);
  virtual bool Init(int id, int centerX, int centerY, int command, CVex* vex, const char* setName, int sound,
                    int flags);

  CVex* GetVex() const { return m_pVex; }
  CImageSet* GetImageSet() const { return m_pImageSet; }
  // The frame the current look shows (pressed ends any flashing).
  int ChooseFrame();

 protected:
  CVex* m_pVex = nullptr;
  CImageSet* m_pImageSet = nullptr;
};

class CFenGuiVex32RadioCtrl : public CFenGuiRadioCtrl {
 public:
  CFenGuiVex32RadioCtrl() { CFenGuiVex32RadioCtrl::Clear(); }
  ~CFenGuiVex32RadioCtrl() override { CFenGuiVex32RadioCtrl::Term(); }

  using CFenGuiRadioCtrl::Init;
  void Term() override { Clear(); }
  void Clear() override;
  bool Draw() override;
  bool PlayGuiSound(int kind) override;
  virtual bool Init(int id, int centerX, int centerY, int offCommand, int onCommand, CVex* vex, CImageSet* set,
                    int sound, int flags);
  virtual bool Init(int id, int centerX, int centerY, int offCommand, int onCommand, CVex* vex,
                    const char* setName, int sound, int flags);

  CVex* GetVex() const { return m_pVex; }
  CImageSet* GetImageSet() const { return m_pImageSet; }
  int ChooseFrame();

 protected:
  CVex* m_pVex = nullptr;
  CImageSet* m_pImageSet = nullptr;
};

// A tab: a press on a tab that is already on is taken without starting a press.
class CFenGuiVex32RadioCtrlNoUp : public CFenGuiVex32RadioCtrl {
 public:
  bool OnLButtonDown(WORD flags, int x, int y) override;
};

class CFenGuiVex32SliderCtrl : public CFenGuiSliderCtrl {
 public:
  CFenGuiVex32SliderCtrl() { CFenGuiVex32SliderCtrl::Clear(); }
  ~CFenGuiVex32SliderCtrl() override { CFenGuiVex32SliderCtrl::Term(); }

  using CFenGuiSliderCtrl::Init;
  // Removes the thumb sprite when it made one.
  void Term() override;
  void Clear() override;
  bool Draw() override;
  // Sliders are silent.
  bool PlayGuiSound(int) override { return false; }
  // The rectangle covers the track widened by half the thumb (the set's first frame). In
  // stamp mode the track frame is painted at the track image position under the thumb;
  // otherwise the thumb is a sprite.
  virtual bool Init(int id, int downCommand, int moveCommand, int upCommand, CVex* vex, CImageSet* set,
                    int startX, int startY, int endX, int endY, int minimum, int maximum, int value,
                    int trackImageX, int trackImageY, bool stampMode, HWND window, int sound,
                    int flags);
  virtual bool Init(int id, int downCommand, int moveCommand, int upCommand, CVex* vex, const char* setName,
                    int startX, int startY, int endX, int endY, int minimum, int maximum, int value,
                    int trackImageX, int trackImageY, bool stampMode, HWND window, int sound,
                    int flags);

  CSprite* GetThumbSprite() const;

 protected:
  CVex* m_pVex = nullptr;
  CImageSet* m_pImageSet = nullptr;
  CSprite* m_pThumbSprite = nullptr;  // borrowed from the engine's object list
  unsigned long m_dwThumbBrand = 0;
  int m_nTrackImageX = 0;
  int m_nTrackImageY = 0;
  bool m_bStampMode = false;
};

class CFenGuiVex32SpriteButtonCtrl : public CFenGuiButtonCtrl {
 public:
  CFenGuiVex32SpriteButtonCtrl() { CFenGuiVex32SpriteButtonCtrl::Clear(); }
  ~CFenGuiVex32SpriteButtonCtrl() override { CFenGuiVex32SpriteButtonCtrl::Term(); }

  using CFenGuiButtonCtrl::Init;
  // Marks the sprite for removal and unhooks its behaviour from this control.
  void Term() override;
  void Clear() override;
  bool Draw() override;
  bool PlayGuiSound(int kind) override;
  // Makes the sprite at the centre with depth z, running the sprite-button behaviour; with
  // kFenGuiFadeIn the sprite stays hidden until its fade starts.
  virtual bool Init(int id, int centerX, int centerY, int z, int command, CVex* vex, CImageSet* set, int flags);
  virtual bool Init(int id, int centerX, int centerY, int z, int command, CVex* vex, const char* setName,
                    int flags);
  // The same with a behaviour of the caller's, which finds the control in the behaviour's
  // first pointer slot; nothing is registered and the fade-in flag has no effect here.
  virtual bool Init(int id, int centerX, int centerY, int z, int command, CVex* vex, const char* setName,
                    char* logicName, int flags);

  // Found again by brand each time: null once the sprite has gone.
  CSprite* GetSprite() const;
  void SetImageSet(CImageSet* set) { m_pImageSet = set; }
  CVex* GetVex() const { return m_pVex; }
  CImageSet* GetImageSet() const { return m_pImageSet; }
  int ChooseFrame();

 protected:
  bool Create(int id, int centerX, int centerY, int z, int command, CVex* vex, CImageSet* set,
              const char* logicName, bool registerOwn, int flags);

  CVex* m_pVex = nullptr;
  CImageSet* m_pImageSet = nullptr;
  unsigned long m_dwBrand = 0;
};
