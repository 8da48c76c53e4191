// Loading frame-animation programs from their bounded data, and the interpreter's step.
#include "vex/AniProg.h"

#include <cstring>
#include <memory>

#include "base/platform/Clock.h"
#include "base/platform/File.h"
#include "base/rez/RezMgr.h"
#include "vex/AniMgr.h"
#include "vex/Archiver.h"
#include "vex/BlockIO.h"
#include "vex/Sprite.h"
#include "vex/Vex.h"
#include "vex/ImageSet.h"
#include "vex/VexSound.h"
#include "vex/VexSoundMgr.h"

namespace {

// Turns bounded little-endian data into a program, a CAni holding a list of CAniCmd, and steps a
// sprite through it. CAni::Init walks the records with a running offset while each command checks
// the bytes left; the item and file overloads just fetch the bytes. A CAniProg points at a CAni it
// does not own and at one of its commands. Its Update counts down the delay, and once that is
// spent RunCommand changes the sprite, sets the next delay and lets the command's state decide
// where to go. SetAni must come before Update can do anything.
DWORD ReadDword(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
// The step through int16_t keeps the sign: bytes FF FF give -1, not 65535.
int ReadShort(const BYTE* p) { return int(int16_t(uint16_t(p[0] | p[1] << 8))); }
WORD ReadWord(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

// Every byte that is 33 or less as a signed 8-bit value, which takes in all bytes of 128 and up.
bool IsNameSeparator(char c) { return static_cast<signed char>(c) <= 33; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// CAniCmd

DWORD CAniCmd::s_strlen = 0;

int CAniCmd::Init(CSoundMgr* sounds, const BYTE* data, DWORD available) {
  Term();
  // One static shared by all commands: it holds the list length found by the latest Init, 0 when
  // there was no list.
  s_strlen = 0;
  if (!data || available < kSize) return 0;
  m_wFlags = ReadWord(data);
  m_nAction = ReadShort(data + 2);
  m_nState = ReadShort(data + 4);
  m_nCoord = ReadShort(data + 6);
  m_nImage = ReadShort(data + 8);
  m_nDelay = ReadShort(data + 10);
  m_nUser = ReadShort(data + 12);
  m_nX = ReadShort(data + 14);
  m_nY = ReadShort(data + 16);
  m_wUnused = ReadWord(data + 18);
  if (!(m_wFlags & kHasSounds)) return 1;
  const char* list = reinterpret_cast<const char*>(data + kSize);
  // The size check above keeps this subtraction from wrapping. A sound list without its ending
  // zero inside the data refuses the command.
  const void* end = std::memchr(list, 0, available - kSize);
  if (!end) {
    Term();
    return 0;
  }
  // The ending zero is counted, so the list "AB" has length 3. The length is taken even without a
  // sound manager.
  m_dwListLength = DWORD(static_cast<const char*>(end) - list) + 1;
  s_strlen = m_dwListLength;
  if (sounds) InitSounds(sounds, list);
  return 1;
}

void CAniCmd::InitSounds(CSoundMgr* sounds, const char* list) {
  for (const char* p = list; *p;) {
    if (IsNameSeparator(*p)) {
      ++p;
      continue;
    }
    // A name longer than a sound name may be is cut; the rest of the run is skipped.
    char name[kMaxSoundName + 1];
    int n = 0;
    for (; *p && !IsNameSeparator(*p); ++p) {
      if (n < kMaxSoundName) name[n++] = *p;
    }
    name[n] = 0;
    // The result is stored unchecked; the play methods test for null when they pick it.
    m_sounds.push_back(sounds->GetSound(name));
  }
}

void CAniCmd::Term() {
  m_sounds.clear();
  m_dwListLength = 0;
  // 0xFFFF matches no case in RunCommand's state switch.
  m_nState = 0xFFFF;
}

DWORD CAniCmd::GetEstimatedTime() const {
  // A frame counts as 22 here, so a frame delay of 3 is estimated at 66 and a delay below 1 at a
  // single frame. Other delays are taken as they are.
  if (m_nDelay < 1) return 22;
  return IsFrameDelay() ? DWORD(m_nDelay) * 22 : DWORD(m_nDelay);
}

int CAniCmd::GetRandomNumber() {
  // Seeded from the clock at the first call, then shared by all commands. The multiplication is
  // meant to wrap; the upper bits are returned, giving 0 to 32767, so the result is never negative
  // when GetSound uses it as an index.
  static DWORD hold = timeGetTime();
  hold = hold * 214013u + 2531011u;
  return int((hold >> 16) & 0x7FFF);
}

CSound* CAniCmd::GetSound() {
  if (m_sounds.empty()) return nullptr;
  return m_sounds[size_t(GetRandomNumber()) % m_sounds.size()];
}

int CAniCmd::PlaySound() {
  CSound* sound = GetSound();
  return sound ? sound->Play() : 0;
}

int CAniCmd::PlayDirectionalSound(int x) {
  CSound* sound = GetSound();
  // Zero centre and ranges ask the sound for its defaults.
  return sound ? sound->PlayDirectional(x, 0, 0, 0) : 0;
}

// ---------------------------------------------------------------------------------------------
// CAni

DWORD CAni::GetAniType() {
  static const DWORD type = CRezMgr::StrToType("ANI");
  return type;
}

int CAni::Init(CSoundMgr* sounds, const BYTE* data, DWORD size, DWORD flags) {
  Term();
  m_dwFlags = flags;
  m_fTimeDelayAdjust = 1.0f;
  m_dwEstimated = 0;
  if (!data || size < kHeaderSize) return 0;
  // The flags stored in the data are added to the caller's.
  m_dwFlags |= ReadDword(data + 8);
  const int count = int(ReadDword(data + 12));
  const DWORD nameLength = ReadDword(data + 16);
  // Comparing with what remains, rather than adding the two sizes, cannot overflow.
  if (nameLength > size - kHeaderSize) return 0;
  if (nameLength > 0) {
    m_pName = new char[nameLength + 1];
    std::memcpy(m_pName, data + kHeaderSize, nameLength);
    m_pName[nameLength] = 0;
  }
  DWORD at = kHeaderSize + nameLength;
  for (int i = 0; i < count; ++i) {
    // The unique_ptr frees a command that fails to load; a good one is released into m_commands,
    // whose entries Term deletes.
    auto command = std::make_unique<CAniCmd>();
    if (!command->Init(sounds, data + at, size - at)) {
      // One bad command refuses the whole program, including the commands already read.
      Term();
      return 0;
    }
    at += command->GetSizeOf();
    m_dwEstimated += command->GetEstimatedTime();
    m_commands.push_back(command.release());
  }
  return 1;
}

int CAni::Init(CSoundMgr* sounds, CRezItm* item, DWORD) {
  if (!item || item->GetType() != GetAniType()) return 0;
  const BYTE* data = item->Load();
  if (!data) return 0;
  const int result = Init(sounds, data, item->GetSize(), 0);
  // The bytes can go now: Init has copied the name and numbers and looked up the sounds.
  item->UnLoad();
  return result;
}

int CAni::Init(CSoundMgr* sounds, const char* path, DWORD) {
  if (!path) return 0;
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return 0;
  const DWORD length = file.GetLength();
  std::vector<BYTE> bytes(length);
  // A short read is a failure. An empty file skips the read and is refused by Init for lacking a
  // header.
  if (length && file.Read(bytes.data(), length) != length) return 0;
  return Init(sounds, bytes.data(), length, 0);
}

void CAni::Term() {
  for (CAniCmd* command : m_commands) delete command;
  m_commands.clear();
  delete[] m_pName;
  m_pName = nullptr;
}

// ---------------------------------------------------------------------------------------------
// CAniProg

BOOL CAniProg::Init(CSprite* sprite) {
  m_pSprite = sprite;
  // With no program yet there is nothing to run, so it starts as finished.
  m_bFinished = TRUE;
  m_pAni = nullptr;
  m_pCommand = nullptr;
  m_nCommand = 0;
  m_dwStep = 0;
  m_fFactor = 1.0f;
  // The engine's flag is read once, here; a later change does not reach this object.
  m_nOneShot = m_pVex && m_pVex->IsFlagSet(VEXF_ANIONESHOT) ? 1 : 0;
  m_nTimeMode = 1;
  return 1;
}

void CAniProg::Term() {
  m_pSprite = nullptr;
  // Only the pointer is dropped; the program is not deleted.
  m_pAni = nullptr;
  m_pCommand = nullptr;
  CVexObj::Term();
}

void CAniProg::SetAni(CAni* ani) {
  m_pAni = ani;
  // With null the other fields keep their values, but Update then returns -1 without using them.
  if (!ani) return;
  m_nCommand = 0;
  m_pCommand = ani->GetCommand(0);
  m_dwStep = 0;
  // A program without commands has nothing to run: it counts as finished at once.
  m_bFinished = m_pCommand ? FALSE : TRUE;
  // Both values start equal, so the first report already belongs to the new program.
  m_nUserValue = m_nPrevUserValue = m_pCommand ? m_pCommand->GetUser() : 0;
  m_fFactor = ani->GetTimeDelayAdjust();
}

void CAniProg::ResetAni(int resetCounter) {
  if (!m_pAni) return;
  m_nCommand = 0;
  m_pCommand = m_pAni->GetCommand(0);
  m_bFinished = m_pCommand ? FALSE : TRUE;
  m_nUserValue = m_nPrevUserValue = m_pCommand ? m_pCommand->GetUser() : 0;
  // Unlike SetAni, this puts the time factor to 1 rather than taking the program's own.
  m_fFactor = 1.0f;
  // Without the request the running delay is kept and must pass before the first command runs.
  if (resetCounter) m_dwStep = 0;
}

void CAniProg::SetCommand(int n) {
  if (!m_pAni) return;
  CAniCmd* command = m_pAni->GetCommand(n);
  // An index the program does not have falls back to its first command.
  if (!command) {
    n = 0;
    command = m_pAni->GetCommand(0);
  }
  m_nCommand = n;
  m_pCommand = command;
  if (!command) return;
  m_bFinished = FALSE;
  // A zero step makes the command run at the next Update, whatever delay was pending.
  m_dwStep = 0;
  m_nPrevUserValue = m_nUserValue;
  m_nUserValue = command->GetUser();
}

void CAniProg::AdvanceCommand() {
  if (!m_pAni || !m_pCommand || WORD(m_pCommand->GetState()) == 9) return;
  ++m_nCommand;
  m_pCommand = m_pAni->GetCommand(m_nCommand);
  // Past the last command it wraps: with 3 commands, index 2 goes to 3, finds nothing and becomes
  // 0.
  if (!m_pCommand) {
    m_nCommand = 0;
    m_pCommand = m_pAni->GetCommand(0);
  }
  m_nPrevUserValue = m_nUserValue;
  m_nUserValue = m_pCommand ? m_pCommand->GetUser() : 0;
}

int CAniProg::Report(int& slot) {
  const int value = slot;
  // In one-shot mode a value is reported once and then reads 0 until a command sets it again.
  if (m_nOneShot) slot = 0;
  return value;
}

int CAniProg::Update(DWORD elapsed) {
  if (!m_pAni) return -1;
  if (m_dwStep) {
    // Frame mode takes off one per call and ignores the elapsed time: a delay of 3 means three
    // waiting calls, and the fourth runs the command.
    if (!m_nTimeMode) {
      --m_dwStep;
      return Report(m_nPrevUserValue);
    }
    // In time mode a delay of 100 with 40 elapsed per call goes to 60, then 20, and the third call
    // runs the command.
    if (m_dwStep > elapsed) {
      m_dwStep -= elapsed;
      return Report(m_nPrevUserValue);
    }
    // What is left of the elapsed time is not carried into the next command.
    m_dwStep = 0;
  }
  // RunCommand may move on to the next command and change m_nUserValue, so the value of the
  // command about to run is kept here to be reported while its delay lasts.
  m_nPrevUserValue = m_nUserValue;
  if (m_bFinished) return Report(m_nUserValue);
  if (!m_pCommand || !m_pSprite) {
    m_bFinished = TRUE;
    return Report(m_nUserValue);
  }
  RunCommand();
  // With no delay set, the value of the command that comes next is reported at once.
  return m_dwStep ? Report(m_nPrevUserValue) : Report(m_nUserValue);
}

void CAniProg::RunCommand() {
  CAniCmd* command = m_pCommand;
  CSprite* sprite = m_pSprite;

  // The image is changed first because the state tests at the end compare the frame this step has
  // produced.
  switch (command->GetAction()) {
    case 1: sprite->IncImage(); break;
    case 2: sprite->DecImage(); break;
    case 3: sprite->SetImage(DWORD(command->GetImage())); break;
    case 4: sprite->SetFirstImage(); break;
    case 5: sprite->SetLastImage(); break;
    case 6: sprite->AddImage(command->GetImage()); break;
    case 7: sprite->SubImage(command->GetImage()); break;
    default: break;
  }

  // Clearing first means an offset set by coordinate mode 1 lasts only until the next command
  // runs.
  sprite->ClearAdj();
  switch (command->GetCoord()) {
    case 1: sprite->SetAdj(command->GetX(), command->GetY()); break;
    case 2:
      // A mirrored sprite moves the other way along x: a step of 4 becomes -4.
      sprite->AddPos(sprite->IsDrawFlagSet(DRAWF_MIRROR) ? -command->GetX() : command->GetX(), command->GetY());
      break;
    case 3:
      sprite->SetX(command->GetX());
      sprite->SetY(command->GetY());
      break;
    default: break;
  }

  // Either the sprite's flag or the command's own is enough to silence an unseen sprite.
  const bool onlyWhenVisible = (sprite->GetFlags() & OBJF_ANISOUNDSWHENVISIBLE) || command->IsVisibleSound();
  if (!onlyWhenVisible || sprite->IsVisible()) {
    if (command->IsDirectionalSound())
      command->PlayDirectionalSound(sprite->GetX());
    else
      command->PlaySound();
  }

  // A negative delay is a very long wait, as the counter is unsigned.
  m_dwStep = DWORD(command->GetDelay());
  m_nTimeMode = command->IsFrameDelay() ? 0 : 1;
  if (m_fFactor != 1.0f) {
    // The scaled delay is truncated, so 5 at a factor of 0.5 gives 2. It is held within DWORD
    // range because converting a double outside that range is undefined.
    const double scaled = double(m_fFactor) * double(m_dwStep);
    m_dwStep = scaled <= 0.0 ? 0 : scaled >= 4294967295.0 ? 0xFFFFFFFFu : DWORD(scaled);
  }

  const auto frameIs = [sprite](int n) { return sprite->GetImageIndex() == n; };
  // States 2 to 5 compare with the set's first and last frames, so a sprite without an image set
  // stays on such a command.
  CImageSet* set = sprite->GetImageSet();
  switch (WORD(command->GetState())) {
    case 0: AdvanceCommand(); break;
    case 1:
      // Until the frame matches, the same command runs again after each delay. With action 1 and
      // image 5 it steps the frame forward until it reaches 5.
      if (frameIs(command->GetImage())) AdvanceCommand();
      break;
    case 2:
      if (set && frameIs(set->GetFirstImageIndex())) AdvanceCommand();
      break;
    case 3:
      if (set && frameIs(set->GetLastImageIndex())) AdvanceCommand();
      break;
    case 4:
      if (set && frameIs(set->GetFirstImageIndex() + 1)) AdvanceCommand();
      break;
    case 5:
      if (set && frameIs(set->GetLastImageIndex() - 1)) AdvanceCommand();
      break;
    // Loops to the second command, leaving the first as a one-time opening. SetCommand zeroes the
    // step, so the delay set above is dropped.
    case 7: SetCommand(m_pAni->GetNumCommands() > 1 ? 1 : 0); break;
    // The argument 0 keeps the delay set above, so it passes before the program starts over.
    case 8: ResetAni(0); break;
    // Later updates wait out the delay and then just report the user value.
    case 9: m_bFinished = TRUE; break;
    default: break;  // 6 and unknown states: the command runs again after its delay
  }
}

int CAniProg::Archive(CArchiver* archiver, int phase) {
  if (!archiver) return 0;
  CAniMgr* anis = m_pVex ? m_pVex->GetAniMgr() : nullptr;
  BlockIO b(kBlockSize);
  // Phase 4 writes and phase 7 reads; other phases succeed without doing anything. The offsets in
  // both branches must match.
  if (phase == 4) {
    b.PutInt(0, m_nCommand);
    b.Put(4, m_dwStep);
    b.PutInt(8, m_nTimeMode);
    b.PutInt(12, m_bFinished);
    b.PutInt(16, m_nOneShot);
    b.PutInt(20, m_nUserValue);
    b.PutInt(24, m_nPrevUserValue);
    b.PutFloat(28, m_fFactor);
    // The program is saved by its registered name, as a pointer would mean nothing after loading.
    if (anis && m_pAni) b.PutText(32, 128, anis->GetAniName(m_pAni));
    return archiver->Write(b.Data(), b.Size()) == b.Size() ? 1 : 0;
  }
  if (phase == 7) {
    if (archiver->Read(b.Data(), b.Size()) != b.Size()) return 0;
    char name[128];
    b.GetText(32, 128, name);
    // The programs must be registered again before this phase; an unknown name leaves no program,
    // and Update returns -1.
    m_pAni = anis && name[0] ? anis->GetAni(name) : nullptr;
    m_nCommand = b.GetInt(0);
    m_nTimeMode = b.GetInt(8);
    m_nOneShot = b.GetInt(16);
    m_nUserValue = b.GetInt(20);
    m_nPrevUserValue = b.GetInt(24);
    m_fFactor = b.GetFloat(28);
    // Positioning at the saved command starts its step afresh; a saved index the program
    // does not have starts it from its first command.
    m_pCommand = m_pAni ? m_pAni->GetCommand(m_nCommand) : nullptr;
    if (m_pAni && !m_pCommand) {
      m_nCommand = 0;
      m_pCommand = m_pAni->GetCommand(0);
    }
    m_dwStep = 0;
    // The saved step and finished flag are not read back, so a command with state 9 runs once more
    // and finishes again.
    m_bFinished = m_pAni && !m_pCommand ? TRUE : FALSE;
  }
  return 1;
}
