// The behaviours every screen creates sprites with, registered by name once at start-up.
#pragma once

class CDynamic;
class CVex;

struct SLogicEntry {
  const char* name;
  int (*function)(CDynamic*);
};
inline constexpr int kNumLogics = 153;

// The registry in its fixed order; an entry without a function is not registered yet.
const SLogicEntry* Logics_GetTable();
// Registers every built behaviour on the engine, flags 0; nothing for a null engine. The
// engine's secondary screens share the registry.
void AddLogics(CVex* vex);
