// The system's words for what went wrong, for the messages that tell a player why.
#pragma once

#include "Win32.h"

#include <string>

// The words for an error code, in the system's language, without the trailing line break
// and full stop: the messages they go into end with their own.
std::string systemReason(DWORD error);

// What the box says when the window can't be made, given the error the system left.
std::string creationFailure(DWORD error);
