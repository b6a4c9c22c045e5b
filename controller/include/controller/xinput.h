#pragma once

// The one face of the controller layer: XInput's own types, codes and
// XInputGetState. On Windows it is the system's XInput; elsewhere a library of
// ours provides the same function; tests link a scripted provider instead.

#if defined(_WIN32)

// windows.h would otherwise define min and max as macros, which break
// std::numeric_limits<T>::max() in every file that includes this face.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <xinput.h>

#else

#include <cstdint>

using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using SHORT = std::int16_t;
using DWORD = std::uint32_t;

struct XINPUT_GAMEPAD {
    WORD wButtons;
    BYTE bLeftTrigger;
    BYTE bRightTrigger;
    SHORT sThumbLX;
    SHORT sThumbLY;
    SHORT sThumbRX;
    SHORT sThumbRY;
};

struct XINPUT_STATE {
    DWORD dwPacketNumber;
    XINPUT_GAMEPAD Gamepad;
};

inline constexpr DWORD XUSER_MAX_COUNT = 4;

#ifndef ERROR_SUCCESS
#define ERROR_SUCCESS 0L
#endif
#ifndef ERROR_BAD_ARGUMENTS
#define ERROR_BAD_ARGUMENTS 160L
#endif
#ifndef ERROR_DEVICE_NOT_CONNECTED
#define ERROR_DEVICE_NOT_CONNECTED 1167L
#endif

// XInput's calling convention; a provider of our own defines XInputGetState
// with it so one definition fits both the Windows and the Linux declaration.
#ifndef WINAPI
#define WINAPI
#endif

#if defined(XINPUT_COMPAT_BUILDING)
#define XINPUT_COMPAT_API __attribute__((visibility("default")))
#else
#define XINPUT_COMPAT_API
#endif

// Fills state for the controller in slot userIndex (0 to 3). Returns
// ERROR_SUCCESS, ERROR_DEVICE_NOT_CONNECTED for an empty slot, or
// ERROR_BAD_ARGUMENTS for a slot outside 0 to 3 or a null state.
extern "C" XINPUT_COMPAT_API DWORD WINAPI XInputGetState(DWORD userIndex, XINPUT_STATE* state);

#endif
