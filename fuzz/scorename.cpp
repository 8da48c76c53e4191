// Fuzz target: the score-name box's editing over any sequence of UTF-16 units, one-byte characters
// and compositions: the name always stays a well-formed text of at most 127 UTF-8 bytes (plus the
// cursor) and within the unit limit.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/fen/FenUtf.h"
#include "game/online/ScoreNameState.h"
#include "vex/Vex.h"

CVex g_Vex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CScoreNameState::s_nHighScoreNameLengthLimit = 1 + data[0] % 130;
  // No engine: nothing is drawn, only the name is edited.
  CScoreNameState box;
  for (size_t i = 1; i + 2 < size; i += 3) {
    const WORD unit = static_cast<WORD>(data[i + 1] | (data[i + 2] << 8));
    switch (data[i] % 5) {
      case 0:
      case 1:
        box.OnImeChar(unit, 0);
        break;
      case 2:
        box.OnChar(unit & 0xFF, 0);
        break;
      case 3:
        box.OnImeStartComposition(nullptr, 0, 0);
        break;
      default:
        box.OnImeEndComposition(nullptr, 0, 0);
        break;
    }
    const char* name = box.GetNameText();
    const size_t bytes = strnlen(name, CScoreNameState::kNameBytes);
    if (bytes >= static_cast<size_t>(CScoreNameState::kNameBytes)) abort();
    if (bytes > static_cast<size_t>(CScoreNameState::kMaxNameBytes)) abort();
    const uint16_t* units = box.GetNameUTF16();
    int n = 0;
    while (n < CScoreNameState::kNameUnits && units[n]) ++n;
    if (n >= CScoreNameState::kNameUnits) abort();
    // At most one first half waits at the end; the rest converts.
    uint16_t copy[CScoreNameState::kNameUnits] = {};
    std::memcpy(copy, units, sizeof(uint16_t) * static_cast<size_t>(n));
    if (n > 0 && copy[n - 1] >= 0xD800 && copy[n - 1] <= 0xDBFF) copy[n - 1] = 0;
    uint32_t points[CScoreNameState::kNameUnits + 1];
    if (!FenConvertUTF16ToUTF32(copy, points, CScoreNameState::kNameUnits + 1, FEN_UTF_STRICT)) abort();
  }
  return 0;
}
