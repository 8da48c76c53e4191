// Status codes the classic platform calls report, defined once for every header that returns them.
#pragma once

#include <cstdint>

inline constexpr int32_t noErr = 0;
inline constexpr int32_t fnfErr = -43;                // no such file or folder
inline constexpr int32_t paramErr = -50;              // a required argument was missing
inline constexpr int32_t eventNotHandledErr = -9874;  // a sent message that no handler took
