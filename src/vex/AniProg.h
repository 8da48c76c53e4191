// Frame-animation programs: a loaded program (CAni) of commands (CAniCmd) and the interpreter
// every sprite embeds (CAniProg) that steps a sprite through its frames, moves and sounds.
#pragma once

#include <vector>

#include "vex/VexObj.h"

class CSprite;
class CSound;
class CSoundMgr;
class CArchiver;
class CRezItm;

// One command of a program: 20 bytes, optionally followed by a list of sound names.
class CAniCmd {
 public:
  static constexpr DWORD kSize = 20;
  static constexpr int kMaxSoundName = 127;
  // Command flags.
  static constexpr WORD kFrameDelay = 0x1;
  static constexpr WORD kHasSounds = 0x2;
  static constexpr WORD kDirectionalSound = 0x4;
  static constexpr WORD kVisibleSound = 0x8;

  CAniCmd() = default;
  ~CAniCmd() { Term(); }
  CAniCmd(const CAniCmd&) = delete;
  CAniCmd& operator=(const CAniCmd&) = delete;

  // Reads one command from the `available` bytes at `data`; 0 when they do not hold it
  // (fewer than 20 bytes, or a sound-name list without its terminating zero). Without a
  // sound registry the names are not looked up and the command has no sounds.
  int Init(CSoundMgr* sounds, const BYTE* data, DWORD available);
  void Term();

  // Bytes the command took in the program: 20 plus its sound-name list with the zero.
  DWORD GetSizeOf() const { return kSize + m_dwListLength; }
  // Milliseconds the command is expected to last, for the program's estimate.
  DWORD GetEstimatedTime() const;

  WORD GetFlags() const { return m_wFlags; }
  int GetAction() const { return m_nAction; }
  int GetState() const { return m_nState; }
  int GetCoord() const { return m_nCoord; }
  int GetImage() const { return m_nImage; }
  int GetDelay() const { return m_nDelay; }
  int GetUser() const { return m_nUser; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  BOOL IsFrameDelay() const { return (m_wFlags & kFrameDelay) != 0; }
  BOOL IsTimeDelay() const { return (m_wFlags & kFrameDelay) == 0; }
  BOOL IsDirectionalSound() const { return (m_wFlags & kDirectionalSound) != 0; }
  BOOL IsVisibleSound() const { return (m_wFlags & kVisibleSound) != 0; }

  int GetNumSounds() const { return int(m_sounds.size()); }
  // One of the command's sound slots picked at random (it may be an empty slot); null when
  // the command has no sounds.
  CSound* GetSound();
  int PlaySound();
  int PlayDirectionalSound(int x);
  static int GetRandomNumber();

  // The sound-name list length of the command read last, with its zero; 0 without a list.
  static DWORD s_strlen;

 protected:
  void InitSounds(CSoundMgr* sounds, const char* list);

  WORD m_wFlags = 0;
  int m_nAction = 0;
  int m_nState = 0xFFFF;
  int m_nCoord = 0;
  int m_nImage = 0;
  int m_nDelay = 0;
  int m_nUser = 0;
  int m_nX = 0;
  int m_nY = 0;
  WORD m_wUnused = 0;
  DWORD m_dwListLength = 0;
  std::vector<CSound*> m_sounds;
};

// One loaded program; owns its commands.
class CAni {
 public:
  static constexpr DWORD kHeaderSize = 32;

  CAni() = default;
  ~CAni() { Term(); }
  CAni(const CAni&) = delete;
  CAni& operator=(const CAni&) = delete;

  // Loads the program from `size` bytes of ANI data. Every read is checked against the size:
  // data shorter than its header announces is damaged and the load fails with 0, leaving the
  // program empty.
  int Init(CSoundMgr* sounds, const BYTE* data, DWORD size, DWORD flags);
  // An archive item of type ANI; 0 for another type or an item that cannot be read.
  int Init(CSoundMgr* sounds, CRezItm* item, DWORD flags);
  // A file on disk; 0 when it cannot be opened or read.
  int Init(CSoundMgr* sounds, const char* path, DWORD flags);
  void Term();

  CAniCmd* GetCommand(int n) const {
    return n >= 0 && size_t(n) < m_commands.size() ? m_commands[size_t(n)] : nullptr;
  }
  int GetNumCommands() const { return int(m_commands.size()); }
  float GetTimeDelayAdjust() const { return m_fTimeDelayAdjust; }
  DWORD GetFlags() const { return m_dwFlags; }
  // The name the header gives the program; null when it has none.
  const char* GetName() const { return m_pName; }
  DWORD GetEstimatedDuration() const { return m_dwEstimated; }

  static DWORD GetAniType();

 protected:
  DWORD m_dwFlags = 0;
  std::vector<CAniCmd*> m_commands;
  char* m_pName = nullptr;
  float m_fTimeDelayAdjust = 1.0f;
  DWORD m_dwEstimated = 0;
};

// The interpreter embedded in every sprite: runs the attached program one step per update.
class CAniProg : public CVexObj {
 public:
  CAniProg(CVex* vex, DWORD id, DWORD flags) : CVexObj(vex, id, flags) {}
  ~CAniProg() override { CAniProg::Term(); }

  BOOL IsValid() override { return m_pSprite != nullptr; }
  using CVexObj::Init;
  // Binds the interpreter to its sprite, with no program and reporting finished.
  BOOL Init(CSprite* sprite);
  void Term() override;

  // Attaches a program (borrowed, not owned) and positions at its first command.
  void SetAni(CAni* ani);
  // Restarts the program; the counter of the running delay is cleared only on request.
  void ResetAni(int resetCounter);
  void SetCommand(int n);
  void AdvanceCommand();
  void ClearAni() { m_pAni = nullptr; }
  BOOL HasAni() const { return m_pAni != nullptr; }
  // A finishing command has run and its delay has run out.
  BOOL IsFinished() const { return m_bFinished && m_dwStep == 0; }
  BOOL IsAniFinished() const { return IsFinished(); }
  // One step with the elapsed milliseconds; the user value to report, -1 without a program.
  int Update(DWORD elapsed);

  // The interpreter's block of an engine save file (phases 4 and 7; others succeed).
  int Archive(CArchiver* archiver, int phase);
  static constexpr DWORD kBlockSize = 160;

  CSprite* GetSprite() const { return m_pSprite; }
  CAni* GetAni() const { return m_pAni; }
  CAniCmd* GetCurrentCommand() const { return m_pCommand; }
  int GetCommandIndex() const { return m_nCommand; }

 protected:
  void RunCommand();
  // The value in the slot; in one-shot mode the slot is emptied once read.
  int Report(int& slot);

  CSprite* m_pSprite = nullptr;
  CAni* m_pAni = nullptr;
  CAniCmd* m_pCommand = nullptr;
  int m_nCommand = 0;
  DWORD m_dwStep = 0;
  int m_nTimeMode = 0;
  BOOL m_bFinished = FALSE;
  int m_nOneShot = 0;
  int m_nUserValue = 0;
  int m_nPrevUserValue = 0;
  float m_fFactor = 0.0f;
};
