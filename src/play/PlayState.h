// The story's states; handlers compare them by numeric ranges, so they stay plain integers.
#pragma once

#include <cstdint>

using PlayStateValue = std::int32_t;

enum : PlayStateValue {
    psWaiting = 0,
    psMeeting = 1,
    psAlarm = 2,
    psAftermath = 3,
    psSilent = 4,
    psBoilOffered = 5,
    psBoiling = 6,
    psCooked = 7,
    psEaten = 8,
    psFarewell = 9,
};
