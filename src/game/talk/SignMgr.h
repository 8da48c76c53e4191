// The level boards that open and close every level: the board kinds (what each paints and which
// buttons it adds), the manager that shows one at a time and turns its button into the command
// that moves the level on once the board has gone, the pass board's confetti and the star burst,
// and the behaviours that animate them.
#pragma once

#include "base/platform/WinTypes.h"

class CDynamic;
class CImage;
class CImageSet;
class CSprite;
class CLogic;
class CFenGuiCtrl;
class CTalkItem;
struct FenFontInfo_struct;

// Board button commands.
constexpr int kSignCmdIntroContinue = 19501, kSignCmdPassContinue = 19502, kSignCmdGiftContinue = 19504,
              kSignCmdReplay = 19506, kSignCmdQuit = 19507, kSignCmdRateContinue = 19508,
              kSignCmdPassport = 19509, kSignCmdMainMenu = 19510, kSignCmdNextCampaign = 19511;
// Sprite ids of the boards and their celebrations.
constexpr DWORD kSignSpriteId = 5801, kSignPersonId = 5802, kSignBlinkId = 5803, kSignConfettiId = 5806,
                kStarBurstId = 201, kRatingStarsId = 16402, kTipArrowId = 1305, kRatingSplashId = 1701;
// Where a docked board's centre stands.
constexpr int kSignDockX = 512, kSignDockY = 321;
// Where the advisor's face stands on a board: its centre's offset from the board's centre, and the
// half width of its portrait.
constexpr int kSignFaceDX = 246, kSignFaceDY = -83, kSignFaceHalfWidth = 80;
// The board's buttons follow the board with their centres this far below the board's centre.
constexpr int kSignButtonDY = 227;

class CSignBase {
 public:
  CSignBase() = default;
  virtual ~CSignBase() = default;
  CSignBase(const CSignBase&) = delete;
  CSignBase& operator=(const CSignBase&) = delete;

  virtual bool Init() { Term(); return true; }
  virtual void Term() { Clear(); }
  virtual void Clear() {}
  virtual int GetType() const = 0;
  virtual CImageSet* GetImageSet();
  virtual CImage* GetImage();
  // Adds the board's buttons to the play screen's controls; false when one could not be added.
  virtual bool AddGuiButtons() { return true; }
  virtual bool CleanImage();
  // Paints the board's picture: a clean board, the header, then what the kind adds.
  virtual bool DrawImage();
  virtual bool DrawHeaderGraphic();
  virtual bool DrawFooterGraphic(const char* set, int frame);
  virtual bool DrawTalkTopicText(const char* topic);
  virtual bool DrawSourceImageToSign(const char* set, int frame, int x, int y, bool keyed);
  virtual bool DrawTextToSign(const char* text, int fontAdj);
  virtual bool DrawTextToSign(const char* text, const RECT& rect, int fontAdj);
  virtual RECT GetTextRect() const;
  virtual void GetFontInfo(FenFontInfo_struct& info) const;
  virtual bool OnRestore() { return DrawImage(); }
  virtual bool OnScreenChange() { return DrawImage(); }
  virtual bool OnSignCommand(int) { return false; }
  virtual void PlayFallSound();
  virtual bool AddGuiButton(int id, int x, int y, const char* set, bool disabled);
  bool DrawEndlessPassText();

 private:
  // The line the board shows: a redraw (a display change) paints the same one again, though its
  // topic would hand out the next.
  const void* m_pShownTopic = nullptr;
  const CTalkItem* m_pShownItem = nullptr;
};

class CSignIntro : public CSignBase {
 public:
  int GetType() const override { return 1; }
  bool DrawImage() override;
  bool AddGuiButtons() override;
};

class CSignFail : public CSignBase {
 public:
  int GetType() const override { return 2; }
  bool DrawImage() override;
  bool AddGuiButtons() override;
  void PlayFallSound() override;
};

class CSignPass : public CSignBase {
 public:
  int GetType() const override { return 3; }
  bool DrawImage() override;
  bool AddGuiButtons() override;
  void PlayFallSound() override;
};

class CSignGift : public CSignBase {
 public:
  int GetType() const override { return 4; }
  bool DrawImage() override;
  bool AddGuiButtons() override;
};

class CSignRate : public CSignBase {
 public:
  ~CSignRate() override { RemoveRatingSprites(); }
  int GetType() const override { return 5; }
  bool Init() override;
  void Term() override;
  bool DrawImage() override;
  bool AddGuiButtons() override;
  bool AddRatingSprite(DWORD id, int x, int y);
  void AddRatingSprites();
  void RemoveRatingSprites();
};

// The end board of a career track. Only the expert track's ends the campaign; every other track's
// board says which track comes next, the one its Next track button starts.
class CSignEnd : public CSignBase {
 public:
  static constexpr int kLastTrack = 4;
  static int NextTrack(int track) { return track == 7 ? 3 : track + 1; }
  int GetType() const override { return 6; }
  bool DrawImage() override;
  bool AddGuiButtons() override;
};

class CSignMgr {
 public:
  CSignMgr() { Clear(); }
  ~CSignMgr() { Term(); }
  CSignMgr(const CSignMgr&) = delete;
  CSignMgr& operator=(const CSignMgr&) = delete;

  bool Init() { Term(); return true; }
  void Term();
  void Clear();

  // Shows a board of type 1..6 after the delay; false for another type, while a board is up, or
  // when the board cannot be made.
  bool StartSign(int type, DWORD delayMs);
  void EndSign();
  void Update();
  // The board buttons 19501..19599; true when one set the command to follow the board.
  bool OnCommand(int id);
  void SetFinalCommand(DWORD id, LONG value);
  void PostFinalCommand();
  // The board sprite has faded out: the final command goes, the input comes back.
  bool OnSignGone();
  void ForceRemoveSign();
  bool IsSignActive() const { return m_bSignActive; }
  CSignBase* GetCurSign() const { return m_pSign; }
  int GetCurSignType() const { return m_pSign ? m_pSign->GetType() : 0; }
  bool OnRestore() { return !m_pSign || m_pSign->OnRestore(); }
  bool OnScreenChange() { return !m_pSign || m_pSign->OnScreenChange(); }

  bool StartConfetti();
  void EndConfetti(bool removeNow);
  bool IsDoingConfetti() const { return m_bConfetti; }
  bool ExistConfettiSprites() const;
  void DoStarBurst();
  CSprite* AddStarBurstSprite(int x0, int y0, int x1, int y1, int z, int apexY, DWORD startMs, DWORD endMs,
                              const char* set);

  // The block of the snapshot is empty: no board is ever part of a save.
  BYTE* Save(BYTE* out, const BYTE* end) const { return out && end && out <= end ? out : nullptr; }
  const BYTE* Load(const BYTE* in, const BYTE* end) { return in && end && in <= end ? in : nullptr; }

  // The button that moves the level on from a board of the type: Continue, Replay on the fail
  // board, Main menu on the end board.
  static int ContinueButton(int type);
  // Return and Space press the board's Continue, as they press a message box's default button,
  // once the button is there and lit; true when they did.
  bool OnKeyDown(int key);
  // The board could not add its buttons: it leaves as if its Continue had been pressed.
  void OnButtonsMissing();

  // Where the final and immediate commands go: the play screen's poster (the game window).
  static void Post(DWORD id, LONG value);

 private:
  static CSignBase* CreateSign(int type);

  bool m_bSignActive;
  CSignBase* m_pSign;
  DWORD m_dwFinalCommand;
  LONG m_lFinalValue;
  bool m_bConfetti;
};

extern CSignMgr g_SignMgr;

// The board behaviours, registered by name.
int SignLogic(CDynamic* dynamic);
int SignPersonLogic(CDynamic* dynamic);
int SignPersonBlinkLogic(CDynamic* dynamic);
int SignButtonLogic(CDynamic* dynamic);
int SignRatingLogic(CDynamic* dynamic);
int SignConfettiLogic(CDynamic* dynamic);
int SignBalloonLogic(CDynamic* dynamic);
int SignStarBurstLogic(CDynamic* dynamic);
// The pointer arrow that hints and boards share.
int TipArrowLogic(CDynamic* dynamic);

// A behaviour's wait on the game clock: the behaviour does nothing until ms from now have passed.
void SignLogic_Delay(CLogic* logic, DWORD ms);
// True while the wait runs; the first call after it ends clears it.
bool SignLogic_IsWaiting(CLogic* logic);

// The board's fall: a bouncing curve from the board's y onto the dock line, in the logic's object.
bool SetupBounceProjectile(CSprite* sprite, CLogic* logic);
void FollowParentSprite(CSprite* parent, CSprite* child, int dx, int dy);
CLogic* DoRatingSplash(int x, int y, DWORD delayMs);
// Three splashes across a control that has just become usable, 100 ms apart.
void DoButtonEnableSplash(CFenGuiCtrl* control);
// True when this frame's raw left press landed inside the control.
bool IsClickInButton(CFenGuiCtrl* control);
// An arrow (sprite 1305, Z 9100) beside the point on the side it points from; null without its picture.
CSprite* AddTipArrowSprite(int x, int y, int direction, bool dismissOnClick, DWORD delayMs);
// The same placement at a Z of the caller's.
CSprite* AddTipArrowSpriteAtZ(int x, int y, int direction, bool dismissOnClick, DWORD delayMs, int z);
