#pragma once

#include <cstddef>
#include <string>

// The console variables through which the player talks to the module: the
// template slots and the five settings. The module registers them under these
// names and the host's tools read them back under the same.
namespace sw {

inline constexpr std::size_t kTemplateSlots = 9;

// Slot i (0-based) is the variable "aCommand" followed by i + 1.
inline constexpr const char* kTemplateSlotPrefix = "aCommand";

inline std::string templateSlotName(std::size_t slot) {
    return kTemplateSlotPrefix + std::to_string(slot + 1);
}

inline constexpr const char* kControllerIndexSetting = "stickweaver_ControllerIndex";
inline constexpr const char* kLogInputsSetting = "stickweaver_logInputs";
inline constexpr const char* kForceExecuteSetting = "stickweaver_ForceExecute";
inline constexpr const char* kLogModeSetting = "stickweaver_LogMode";
inline constexpr const char* kWorkWhileSpectatingSetting = "stickweaver_workWhileSpectating";

}  // namespace sw
