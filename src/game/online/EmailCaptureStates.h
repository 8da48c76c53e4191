// The e-mail capture: a box that asks once per installation for the player's address and hands it
// to the game's posting service, and a plain add-address box. The facility is switched off in the
// game (g_bDoEmailCapture); nothing opens the add-address box.
#pragma once

#include "game/app/MessageBoxState.h"
#include "game/screenkit/BasicEditCtrl.h"

constexpr DWORD kEmailCaptureStateID = 10;
// The add-address box's id: the game's table of screens has no such state.
constexpr DWORD kAddEmailStateID = 36;

extern bool g_bDoEmailCapture;
extern char g_sEmail[256];
extern bool g_bDidEmailDlg;
extern bool g_bEmailPosted;
extern bool g_bRedundantEmailPost;
extern char g_sEmailServer[1024];
extern char g_sEmailFile[1024];
extern char g_sEmailPostString[1024];
extern char g_sAddEmail[128];

// The post body: the pattern with its first "%s" replaced, as it stands, by the escaped address;
// a pattern without "%s" is sent unchanged. At most 511 characters.
void EmailCapture_MakeBody(const char* pattern, const char* address, char* out, int room);
// Reads the build parameters of the facility (REDUNDANT_EMAIL_POST, EMAIL_SERVER, EMAIL_FILE,
// EMAIL_POST_STRING) from [BUILD].
void EmailCapture_ReadBuildParameters();
// The title's offer at its first start in a run, only while the facility is on.
void EmailCapture_OfferFromTitle();
// Called every frame by the game manager: notes when the queued post is done.
void EmailCapture_Update();

class CEmailCaptureState : public CMessageBoxState {
 public:
  static constexpr int kTextRoom = 81;

  static void Do(bool darken);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void AddGuiControls() override;
  bool BuildBox(bool fullRedraw) override;
  bool OnUpdate() override;
  bool OnKeyDown(int key, LONG data) override;
  using CMessageBoxState::OnKeyDown;
  bool OnChar(int key, LONG data) override;
  using CMessageBoxState::OnChar;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  void DrawName(bool toScratch);

  const char* GetText() const { return m_sText; }
  static bool IsCursorShown();

 private:
  void SetCursor(bool on);
  char m_sText[kTextRoom] = {};
};

class CAddEmailState : public CMessageBoxState {
 public:
  static constexpr int kFieldLimit = 48;

  static void Do(bool darken);

  bool Init(DWORD id, int param, void* data, DWORD flags) override;
  void AddGuiControls() override;
  bool BuildBox(bool fullRedraw) override;
  bool OnUpdate() override;
  bool OnKeyDown(int key, LONG data) override;
  using CMessageBoxState::OnKeyDown;
  bool OnChar(int key, LONG data) override;
  using CMessageBoxState::OnChar;
  bool OnCommand(WORD notifyCode, DWORD commandId, LONG value) override;
  void DrawEditControl(CBasicEditCtrl* field);

  CBasicEditCtrl& Field() { return m_Edit; }

 private:
  CBasicEditCtrl m_Edit;
};
