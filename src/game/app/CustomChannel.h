// The start-up look-up of a custom distribution channel: builds whose version suffix names one of
// two channels ask that channel for its id. Neither channel has an id to give in this game.
#pragma once

// The version suffixes of channel A and channel B, build settings with neutral defaults.
#ifndef ARDV_CHANNEL_A_SUFFIX
#define ARDV_CHANNEL_A_SUFFIX "chana"
#endif
#ifndef ARDV_CHANNEL_B_SUFFIX
#define ARDV_CHANNEL_B_SUFFIX "chanb"
#endif

// The channel of the build's version suffix (compared ignoring case) looks for its id; false for
// any other suffix.
bool CC_LookForCustomChannelID();
// Each channel's own look-up; neither finds an id.
bool CC_LookForChannelAID();
bool CC_LookForChannelBID();
