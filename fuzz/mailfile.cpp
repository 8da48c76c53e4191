// Fuzzes the mail letters: the mail file's reader and the mail manager's snapshot block. An input
// is read as a mail file, and the letters it gives must save to a block that loads and saves to
// itself; the same input is then loaded as a block over those letters, which a refused block must
// leave exactly as they were, and a taken one must save back to bytes that load to themselves.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/fen/FenInfo.h"
#include "game/talk/MailMgr.h"
#include "vex/Vex.h"

// The game library links against the program's engine object; nothing here starts it.
CVex g_Vex;

namespace {

// Large enough for 200 letters with their triggers' records.
constexpr size_t kRoom = 4u << 20;

std::vector<BYTE> Saved(const CMailMgr& mgr) {
  static std::vector<BYTE> buffer(kRoom);
  BYTE* end = mgr.Save(buffer.data(), buffer.data() + buffer.size());
  if (!end) __builtin_trap();
  return std::vector<BYTE>(buffer.data(), end);
}

// The block loads whole into a fresh manager and saves to the same bytes.
void CheckRoundTrip(const std::vector<BYTE>& block) {
  static CMailMgr again;
  again.Term();
  if (again.Load(block.data(), block.data() + block.size()) != block.data() + block.size()) __builtin_trap();
  if (Saved(again) != block) __builtin_trap();
  again.Term();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CMailMgr mgr;
  mgr.Term();
  CFenInfo info;
  if (size > 0 && info.LoadFromBuf(reinterpret_cast<const char*>(data), int32_t(size))) {
    mgr.InitFromInfo(info);
    if (mgr.GetNumItems() < 0 || mgr.GetNumItems() > CMailMgr::kMaxItems) __builtin_trap();
    for (int i = 0; i < mgr.GetNumItems(); ++i)
      if (std::strlen(mgr.GetItem(i)->GetString()) > CMailItem::kMaxText) __builtin_trap();
  }
  const std::vector<BYTE> before = Saved(mgr);
  CheckRoundTrip(before);

  std::vector<BYTE> in(data, data + size);  // an exact copy, so reads past the end are caught
  const BYTE* end = mgr.Load(in.data(), in.data() + in.size());
  if (!end) {
    if (Saved(mgr) != before) __builtin_trap();
  } else {
    if (end < in.data() || end > in.data() + in.size()) __builtin_trap();
    CheckRoundTrip(Saved(mgr));
  }
  mgr.Term();
  return 0;
}
