// CSpriteNum, CSpriteNum64 and CSpriteTimeNum: numbers on screen made of glyph sprites (one per
// character, each a frame of a numbered glyph set) that a behaviour of their own rebuilds every
// frame, so callers only set the value and the flags.
#pragma once

#include "base/platform/WinTypes.h"
#include "vex/MultiSprite.h"

class CImageSet;
class CVex;
struct SNumberGlyphs;

// Display flags of the number displays.
enum : DWORD {
  kSpriteNumStarted = 1,      // set by the group's behaviour on its first run
  kSpriteNumRight = 2,        // the anchor marks the right end
  kSpriteNumHidden = 4,       // every glyph hidden
  kSpriteNumCentred = 8,      // centred on the anchor
  kSpriteNumZeroFill = 16,    // zero-filled to the field width, leading zeros shown
  kSpriteNumCommas = 32,      // digits in groups of three joined by ","
  kSpriteNumSuffix = 64,      // the suffix glyph after the number
  kSpriteNumPrefix = 128,     // the prefix glyph before the number
  kSpriteNumCurrency = 256,   // number x g_nCurrencyMult / g_nCurrencyDiv, symbol placed by the setting
  kSpriteNumAbsolute = 512,   // the absolute value
};

// Glyph frames: 0-9 the digits, then these.
inline constexpr int kSpriteNumSuffixFrame = 10;
inline constexpr int kSpriteNumCommaFrame = 11;
inline constexpr int kSpriteNumPrefixFrame = 12;
inline constexpr int kSpriteNumColonFrame = 13;
// The id every glyph sprite carries.
inline constexpr DWORD kSpriteNumGlyphId = 89654;
// The saved record: flags, number, width, spacing, then the glyph set's name.
inline constexpr int kSpriteNumRecordSize = 144;

// What the three displays share: the fields, the glyph layout, the record and the look-ups.
class CSpriteNumBase : public CMultiSprite {
 public:
  ~CSpriteNumBase() override;
  void Term() override;

  void SetFlag(DWORD flags) { m_dwFlags |= flags; }
  bool IsFlagSet(DWORD flags) const { return (m_dwFlags & flags) != 0; }
  DWORD GetFlags() const { return m_dwFlags; }
  void SetAlphaValues(bool on, BYTE alpha);
  // Rebuilds the glyphs from the value and the flags.
  virtual void Update() = 0;

  // The layout's pixel widths: each character's glyph width plus the spacing; a missing frame
  // counts the spacing only; 0 without a glyph set or its frame 0.
  int CalcImageWidthForString(const char* text) const;
  int CalcImageWidthForChar(char c) const;
  void SetLastCoord() {
    m_nLastX = GetX();
    m_nLastY = GetY();
  }
  int GetLastX() const { return m_nLastX; }
  int GetLastY() const { return m_nLastY; }
  int GetWidth() const { return m_nWidth; }
  int GetSpacing() const { return m_nSpacing; }
  CImageSet* GetGlyphSet() const { return m_pImageSet; }
  // Another glyph set of the game's engine, by name; false (the set kept) when there is none.
  bool SetGlyphSet(const char* name);

  // The 144-byte record; the position after it, null for a null buffer or too little room. Load
  // finds the glyph set by name in the game's engine (none for an empty name) and leaves the
  // glyph sprites as they are.
  BYTE* Save(BYTE* out, const BYTE* end) const;
  const BYTE* Load(const BYTE* in, const BYTE* end);

  // The first display with the id in the engine's object list: removed (deferred) or returned.
  static bool RemoveByID(CVex* engine, DWORD id);
  static CSpriteNumBase* GetByID(CVex* engine, DWORD id);

 protected:
  // The names of a class's two behaviours, its glyph count and its one-shot engine.
  struct SKind {
    const char* parentLogic;
    const char* digitLogic;
    int glyphs;
    CVex** oneShot;
  };

  CSpriteNumBase(CVex* vex, DWORD id) : CMultiSprite(vex, id, 0) {}
  bool InitGroup(const SKind& kind, DWORD id, const char* imageSetName, int x, int y, int z, int width,
                 int spacing, DWORD flags);
  // Places the text's glyphs; leading zeros hidden unless showZeros.
  void Layout(const char* text, bool showZeros);
  // The value as text with the flags' symbols, laid out; zero: the display's number is 0.
  void ShowNumber(LONGLONG value, bool zero);
  int FrameOf(char c) const;
  SNumberGlyphs Glyphs() const;
  virtual int SavedNumber() const = 0;
  virtual void LoadNumber(int number) = 0;
  static int ParentLogic(CDynamic* object);
  static int DigitLogic(CDynamic*) { return 1; }

  int m_nWidth = 0;
  int m_nSpacing = 0;
  DWORD m_dwFlags = 0;
  int m_nLastX = 0;
  int m_nLastY = 0;
  int m_nCommaImage = kSpriteNumCommaFrame;  // the colon of the time display
  int m_nSuffixImage = kSpriteNumSuffixFrame;
  int m_nPrefixImage = kSpriteNumPrefixFrame;
  char m_cSeparator = ',';  // the character the comma frame stands for
};

// A 32-bit signed number.
class CSpriteNum : public CSpriteNumBase {
 public:
  explicit CSpriteNum(CVex* vex, DWORD id = 0) : CSpriteNumBase(vex, id) {}
  // The engine's Init of a plain sprite stays in view beside the display's own.
  using CSpriteNumBase::Init;

  static CSpriteNum* CreateNew(DWORD id, int number, const char* imageSetName, int x, int y, int z, int width,
                               int spacing, DWORD flags);
  bool Init(DWORD id, int number, const char* imageSetName, int x, int y, int z, int width, int spacing,
            DWORD flags);
  // The next Init adds its display to this engine's list instead of the game's; CreateNew clears it.
  static void SetOneShotVexUse(CVex* engine) { s_pOneShot = engine; }

  void SetNumber(int n) { m_nNumber = n; }
  int GetNumber() const { return m_nNumber; }
  void AddNumber(int n) { m_nNumber = int(unsigned(m_nNumber) + unsigned(n)); }
  void SubNumber(int n) { m_nNumber = int(unsigned(m_nNumber) - unsigned(n)); }
  void ClearFlag(DWORD flags) { m_dwFlags &= ~flags; }
  void SetPrefixImage(int frame) { m_nPrefixImage = frame; }
  void Update() override;

 private:
  int SavedNumber() const override { return m_nNumber; }
  void LoadNumber(int number) override { m_nNumber = number; }

  int m_nNumber = 0;
  static CVex* s_pOneShot;
};

// A 64-bit signed number; its record keeps the low 32 bits only, read back sign-extended.
class CSpriteNum64 : public CSpriteNumBase {
 public:
  explicit CSpriteNum64(CVex* vex, DWORD id = 0) : CSpriteNumBase(vex, id) {}
  // The engine's Init of a plain sprite stays in view beside the display's own.
  using CSpriteNumBase::Init;

  static CSpriteNum64* CreateNew(DWORD id, LONGLONG number, const char* imageSetName, int x, int y, int z,
                                 int width, int spacing, DWORD flags);
  bool Init(DWORD id, LONGLONG number, const char* imageSetName, int x, int y, int z, int width, int spacing,
            DWORD flags);
  static void SetOneShotVexUse(CVex* engine) { s_pOneShot = engine; }

  void SetNumber(LONGLONG n) { m_nNumber = n; }
  LONGLONG GetNumber64() const { return m_nNumber; }
  void Update() override;

 private:
  int SavedNumber() const override { return int(DWORD(ULONGLONG(m_nNumber))); }
  void LoadNumber(int number) override { m_nNumber = number; }

  LONGLONG m_nNumber = 0;
  static CVex* s_pOneShot;
};

// A duration in milliseconds as minutes and seconds ("%02i:%02i", hours from one hour on).
class CSpriteTimeNum : public CSpriteNumBase {
 public:
  explicit CSpriteTimeNum(CVex* vex, DWORD id = 0) : CSpriteNumBase(vex, id) { InitColon(); }
  // The engine's Init of a plain sprite stays in view beside the display's own.
  using CSpriteNumBase::Init;

  static CSpriteTimeNum* CreateNew(DWORD id, DWORD ms, const char* imageSetName, int x, int y, int z, int width,
                                   int spacing, DWORD flags);
  bool Init(DWORD id, DWORD ms, const char* imageSetName, int x, int y, int z, int width, int spacing, DWORD flags);
  static void SetOneShotVexUse(CVex* engine) { s_pOneShot = engine; }

  void SetTime(DWORD ms) { m_dwTime = ms; }
  DWORD GetTime() const { return m_dwTime; }
  void Update() override;

 private:
  void InitColon() {
    m_nCommaImage = kSpriteNumColonFrame;
    m_cSeparator = ':';
  }
  int SavedNumber() const override { return int(m_dwTime); }
  void LoadNumber(int number) override { m_dwTime = DWORD(number); }

  DWORD m_dwTime = 0;
  static CVex* s_pOneShot;
};
