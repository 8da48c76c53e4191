// The custom distribution channel look-up of start-up.
#include "game/app/CustomChannel.h"

#include <strings.h>

#include "game/app/GameMgr.h"

// Chooses a channel by the build's version suffix, testing A before B; both look-ups return false,
// so the answer is false for every suffix.
bool CC_LookForCustomChannelID() {
  const char* suffix = g_sVersionSuffix;
  if (strcasecmp(suffix, ARDV_CHANNEL_A_SUFFIX) == 0) return CC_LookForChannelAID();
  if (strcasecmp(suffix, ARDV_CHANNEL_B_SUFFIX) == 0) return CC_LookForChannelBID();
  return false;
}

bool CC_LookForChannelAID() { return false; }

bool CC_LookForChannelBID() { return false; }
