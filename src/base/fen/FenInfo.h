// CFenInfo: the in-memory store of the game's info files (sections of name=value lines), with the
// parser that merges a file into it, the typed look-ups every subsystem reads settings through and
// the section walk used by readers of fonts, recolours, talk and mail.
#pragma once

#include <cstdint>

#include "base/fen/FenList.h"
#include "base/platform/WinTypes.h"

class CFenLog;
class CFenRez;
class CFenInfoType;
class CFenInfoElem;

// Numeric conversions of one value text. Each answers the default for a null text. The 32-bit
// getters saturate to the 32-bit range whatever the width of the platform's long.
namespace FenInfoConv {
// strtol-style in base 0 or 2..36: blanks, an optional sign, digits up to the first other byte
// ("12px" gives 12). The default when no digit was converted or the base is not valid.
int32_t ToInt32(const char* text, int32_t def, int base);
// strtoul-style: a minus sign wraps ("-1" gives 4294967295); magnitudes above 4294967295 give
// 4294967295.
uint32_t ToUInt32(const char* text, uint32_t def, int base);
// strtoll with base 0 (decimal, 0x hexadecimal, 0 octal); a text without a number gives 0.
int64_t ToInt64(const char* text, int64_t def);
// strtod; the default when nothing was converted.
double ToDouble(const char* text, double def);
// ToDouble narrowed to float; the default also when the number lies outside the finite float range.
float ToFloat(const char* text, float def);
// "true" or "false" in any letter case between blanks; the default for any other text.
bool ToBool(const char* text, bool def);
}  // namespace FenInfoConv

// One name=value line of a section. Name and value are heap copies owned here.
class CFenInfoElemParam : public CFenBaseListElem {
 public:
  CFenInfoElemParam() = default;
  CFenInfoElemParam(const char* name, const char* value);
  ~CFenInfoElemParam();
  CFenInfoElemParam(const CFenInfoElemParam&) = delete;
  CFenInfoElemParam& operator=(const CFenInfoElemParam&) = delete;

  const char* GetName() const { return m_pName; }
  const char* GetVal(const char* def = nullptr) const { return m_pVal ? m_pVal : def; }
  CFenInfoElemParam* Next() const { return static_cast<CFenInfoElemParam*>(CFenBaseListElem::Next()); }
  // Replace the text by a heap copy, or by null for a null text.
  void SetName(const char* text);
  void SetVal(const char* text);

  int GetValInt(int def, int base = 10) const { return FenInfoConv::ToInt32(m_pVal, def, base); }
  LONG GetValLong(LONG def, int base = 10) const { return FenInfoConv::ToInt32(m_pVal, def, base); }
  unsigned int GetValUnsignedInt(unsigned int def, int base = 10) const {
    return FenInfoConv::ToUInt32(m_pVal, def, base);
  }
  ULONG GetValUnsignedLong(ULONG def, int base = 10) const { return FenInfoConv::ToUInt32(m_pVal, def, base); }
  int64_t GetValInt64(int64_t def) const { return FenInfoConv::ToInt64(m_pVal, def); }
  float GetValFloat(float def) const { return FenInfoConv::ToFloat(m_pVal, def); }
  double GetValDouble(double def) const { return FenInfoConv::ToDouble(m_pVal, def); }
  bool GetValBool(bool def) const { return FenInfoConv::ToBool(m_pVal, def); }

 private:
  friend class CFenInfo;  // masks values in place
  char* m_pName = nullptr;
  char* m_pVal = nullptr;
};

// One section: the parameters of one [type] line up to the next section line, in file order.
class CFenInfoElem : public CFenBaseListElem {
 public:
  explicit CFenInfoElem(CFenInfoType* type) : m_pType(type) {}
  ~CFenInfoElem();
  CFenInfoElem(const CFenInfoElem&) = delete;
  CFenInfoElem& operator=(const CFenInfoElem&) = delete;

  CFenBaseList& GetParams() { return m_Params; }
  CFenInfoElemParam* GetFirstParam() const { return static_cast<CFenInfoElemParam*>(m_Params.GetFirst()); }
  CFenInfoType* GetType() const { return m_pType; }
  CFenInfoElem* Next() const { return static_cast<CFenInfoElem*>(CFenBaseListElem::Next()); }

  // The first parameter of that name (blanks at both ends and letter case disregarded), or null.
  CFenInfoElemParam* GetParam(const char* name) const;
  // Its value, or def when there is no such parameter.
  const char* GetVal(const char* name, const char* def) const;

  int GetValInt(const char* name, int def) const;
  LONG GetValLong(const char* name, LONG def) const;
  unsigned int GetValUnsignedInt(const char* name, unsigned int def) const;
  ULONG GetValUnsignedLong(const char* name, ULONG def) const;
  int64_t GetValInt64(const char* name, int64_t def) const;
  float GetValFloat(const char* name, float def) const;
  double GetValDouble(const char* name, double def) const;
  bool GetValBool(const char* name, bool def) const;

  // Appends a parameter unless one of the same name is already there (the first definition holds).
  // False when it was dropped.
  bool AddParam(const char* name, const char* value);

 private:
  CFenBaseList m_Params;
  CFenInfoType* m_pType;
};

// All sections of one type name, in file and loading order.
class CFenInfoType : public CFenBaseListElem {
 public:
  explicit CFenInfoType(const char* name);
  ~CFenInfoType();
  CFenInfoType(const CFenInfoType&) = delete;
  CFenInfoType& operator=(const CFenInfoType&) = delete;

  const char* GetTypeName() const { return m_pName; }
  CFenBaseList& GetElementList() { return m_Elems; }
  CFenInfoElem* GetFirstElem() const { return static_cast<CFenInfoElem*>(m_Elems.GetFirst()); }
  CFenInfoType* Next() const { return static_cast<CFenInfoType*>(CFenBaseListElem::Next()); }

  // Appends a new, empty section of this type.
  CFenInfoElem* AddElem();

 private:
  char* m_pName;
  CFenBaseList m_Elems;
};

class CFenInfo {
 public:
  static constexpr int kLineBufferSize = 10240;  // a logical line keeps at most 10239 characters

  constexpr CFenInfo() = default;
  ~CFenInfo();
  CFenInfo(const CFenInfo&) = delete;
  CFenInfo& operator=(const CFenInfo&) = delete;

  // Reads one info file whole and merges it. Without metaFile the file fileName is merged; with
  // one, the file metaFile is read and only its virtual file named fileName is merged. The file
  // comes through rez when given, else as a loose file of the game's data folder (names matched
  // without regard to case, never leaving that folder). False when nothing could be read or the
  // merge failed.
  bool Load(const char* fileName, CFenRez* rez = nullptr, const char* metaFile = nullptr);
  // Merges the info file held in the first length bytes of data. A null virtualName merges every
  // line; otherwise only that virtual file of a meta file (an empty name: the unnamed one). False
  // for null data, a length below 1, or a [[ line without "]" while a virtual file is selected.
  bool LoadFromBuf(const char* data, int32_t length, const char* virtualName = nullptr);
  // Executable-embedded resources do not exist on this platform: logs and loads nothing.
  bool LoadFromWinResource(const char* name, const char* type, HINSTANCE instance = nullptr,
                           const char* virtualName = nullptr);

  // Forgets every loaded file; the log stays set.
  void Clear();

  void SetLog(CFenLog* log) { m_pLog = log; }
  CFenLog* GetLog() const { return m_pLog; }

  CFenBaseList& GetTypes() { return m_Types; }
  CFenInfoType* GetFirstType() const { return static_cast<CFenInfoType*>(m_Types.GetFirst()); }
  // Every name below is compared with blanks at both ends trimmed and letter case ignored.
  CFenInfoType* GetType(const char* name) const;
  // The first section of the type; with selParam, the first whose selParam value equals selValue
  // (both trimmed; ignoreCase for that comparison). Null for a null or unknown type, or a
  // selParam without selValue.
  CFenInfoElem* GetElem(const char* type, const char* selParam = nullptr, const char* selValue = nullptr,
                        bool ignoreCase = true) const;
  // The value of name in the section GetElem chooses, as a pointer into the store; def otherwise.
  const char* GetVal(const char* type, const char* selParam, const char* selValue, const char* name,
                     const char* def, bool ignoreCase = true) const;
  const char* GetValString(const char* type, const char* selParam, const char* selValue, const char* name,
                           const char* def, bool ignoreCase = true) const {
    return GetVal(type, selParam, selValue, name, def, ignoreCase);
  }
  int GetValInt(const char* type, const char* selParam, const char* selValue, const char* name, int def,
                bool ignoreCase = true) const;
  LONG GetValLong(const char* type, const char* selParam, const char* selValue, const char* name, LONG def,
                  bool ignoreCase = true) const;
  unsigned int GetValUnsignedInt(const char* type, const char* selParam, const char* selValue, const char* name,
                                 unsigned int def, bool ignoreCase = true) const;
  ULONG GetValUnsignedLong(const char* type, const char* selParam, const char* selValue, const char* name,
                           ULONG def, bool ignoreCase = true) const;
  int64_t GetValInt64(const char* type, const char* selParam, const char* selValue, const char* name,
                      int64_t def, bool ignoreCase = true) const;
  float GetValFloat(const char* type, const char* selParam, const char* selValue, const char* name, float def,
                    bool ignoreCase = true) const;
  double GetValDouble(const char* type, const char* selParam, const char* selValue, const char* name,
                      double def, bool ignoreCase = true) const;
  bool GetValBool(const char* type, const char* selParam, const char* selValue, const char* name, bool def,
                  bool ignoreCase = true) const;

  // Writes every type, section and parameter to the log; nothing without a log.
  void DumpToLog() const;
  // For each type matching type (all when null), each section, each parameter matching name (all
  // when null) with a value: every byte of the value not found in keep (every byte when keep is
  // null) is overwritten by replacement. Used to mask localised texts for layout checks.
  void ReplaceCharsWithString(const char* type, const char* name, char replacement, const char* keep);
  void RemoveDuplicatesByParameter(const char* /*type*/, const char* /*name*/) {}

  // A word scanner over a value text. Skips space, tab, CR and LF; false at the terminator.
  // Otherwise copies one word into out (at most outSize-1 bytes, always terminated) and leaves pos
  // after it: a backslash takes the next byte literally, a double quote opens a run in which
  // blanks belong to the word and the next double quote ends the word; outside quotes a blank
  // ends the word and is consumed.
  static bool GetWord(const char* text, int& pos, char* out, int outSize);
  // The next word as an integer (atoi); false when there is none.
  static bool GetInt(const char* text, int& pos, int& out);
  // Four integers left, top, right, bottom, put in order and clamped to the given bounds.
  static bool GetRect(const char* text, int& pos, int& left, int& top, int& right, int& bottom, int minLeft,
                      int minTop, int maxRight, int maxBottom);
  static bool OutOfData(const char* /*data*/, int32_t length, int32_t pos) { return pos >= length; }

 private:
  CFenInfoType* GetOrAddType(const char* name);

  CFenBaseList m_Types;
  CFenLog* m_pLog = nullptr;
};

void Fen_SwapInt(int& a, int& b);
