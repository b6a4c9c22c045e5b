#pragma once

#include <array>
#include <string_view>

// What a player's session looks like to the frame benchmarks: nine templates
// and the game's console that they address.
namespace frame_scene {

// Six set a game variable directly; the last three run as console commands
// (more than one value word, or a command name rather than a variable).
inline constexpr std::array<std::string_view, 9> kTemplates = {
    "boost_power 1+lt*2",
    "steer_sensitivity 2^lslr",
    "camera_swivel rslr*90",
    "sv_soccar_gamespeed 1 + rt * 0.5",
    "cl_camera_fov 90 + (lsud * 20)",
    "cl_camera_distance 250 + 50 * rsud^2",
    "echo throttle bt brake lt",
    "cam_offset lslr*10 rsud*10",
    "throttle_curve 2(rslr + 1)/2",
};

// The game's own console variables that the direct sets reach.
inline constexpr std::array<std::string_view, 6> kGameVariables = {
    "boost_power",         "steer_sensitivity", "camera_swivel",
    "sv_soccar_gamespeed", "cl_camera_fov",     "cl_camera_distance",
};

// The game's own console commands that the executed lines run.
inline constexpr std::array<std::string_view, 3> kGameCommands = {
    "echo",
    "cam_offset",
    "throttle_curve",
};

}  // namespace frame_scene
