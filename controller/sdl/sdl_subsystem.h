#pragma once

// References on SDL's game-controller subsystem. SDL counts them itself, so a
// host that runs SDL too keeps it running after we let go of ours.

// Takes one reference, starting SDL's game-controller subsystem (and the
// joystick and event subsystems under it) if it is not running. False when
// SDL cannot start it; nothing is held then.
bool holdSdl();

// Before SDL starts: see xinput_sdl::findControllersWithoutWatching.
void watchNoDeviceServices();

// Gives back one reference taken by holdSdl.
void releaseSdl();
