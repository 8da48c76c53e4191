// Fuzzes the info-file parser, the look-ups and conversions over what it stores, and the checked
// formatting of stored texts: nothing may read past the input, and the store must stay consistent.
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/fen/FenInfo.h"
#include "base/fen/FenInfoFormat.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void ExerciseValue(const CFenInfoElem* elem, const CFenInfoElemParam* param, uint8_t mode) {
  const char* name = param->GetName();
  const char* value = param->GetVal();
  Check(name && value && name[0]);
  Check(std::strlen(name) + 1 + std::strlen(value) < CFenInfo::kLineBufferSize);
  Check(elem->GetParam(name) == param);  // the first definition of a name is the only one

  // Sums wrap as unsigned, and the floating values go in by their bits: any stored number,
  // infinity included, must be fine to read.
  volatile uint64_t sink = 0;
  sink = sink + uint64_t(param->GetValInt(0, mode % 37)) + param->GetValUnsignedInt(0, 16) +
         uint64_t(param->GetValInt64(0));
  sink = sink + std::bit_cast<uint64_t>(param->GetValDouble(0)) + std::bit_cast<uint32_t>(param->GetValFloat(0));
  sink = sink + param->GetValBool(false);

  char word[8];
  int pos = 0;
  while (CFenInfo::GetWord(value, pos, word, sizeof word)) Check(std::strlen(word) < sizeof word);
  int l, t, r, b;
  pos = 0;
  if (CFenInfo::GetRect(value, pos, l, t, r, b, 0, 0, 100, 100)) Check(l >= 0 && t >= 0 && r <= 100 && b <= 100);

  // Every stored value as a format over a fixed set of arguments, into a small room with a guard.
  const CFenFormatArg args[] = {42, "text", 2.5, 7u, static_cast<const void*>(value), -5LL};
  const size_t count = mode % 7;
  char out[24];
  std::memset(out, 0x5A, sizeof out);
  const size_t room = 16;
  const int n = FenFormatChecked(out, room, value, args, count);
  Check(n >= 0 && static_cast<size_t>(n) < room && out[n] == 0);
  for (size_t i = room; i < sizeof out; ++i) Check(out[i] == 0x5A);
  if (!FenFormatFits(value, args, count)) Check(n == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const char* virtualName = nullptr;
  if (mode & 1) virtualName = (mode & 2) ? "" : "info\\lang-en.fif";
  CFenInfo info;
  info.LoadFromBuf(reinterpret_cast<const char*>(data + 1), static_cast<int32_t>(size - 1), virtualName);
  for (CFenInfoType* t = info.GetFirstType(); t; t = t->Next()) {
    Check(info.GetType(t->GetTypeName()) == t);
    for (CFenInfoElem* e = t->GetFirstElem(); e; e = e->Next()) {
      Check(e->GetType() == t);
      for (CFenInfoElemParam* p = e->GetFirstParam(); p; p = p->Next()) ExerciseValue(e, p, mode);
      if (const CFenInfoElemParam* first = e->GetFirstParam())
        Check(info.GetElem(t->GetTypeName(), first->GetName(), first->GetVal()) != nullptr);
    }
  }
  return 0;
}
