#pragma once

#include <cstdint>

#include "host_sdk/sdk_export.h"

// The surface a draw callback may paint on. Plug-ins that use the draw
// callback only as a frame tick never touch it.
class PLUGINSDK_API CanvasWrapper {
public:
    CanvasWrapper() = default;
    explicit CanvasWrapper(std::uint64_t frameNumber) : frameNumber_(frameNumber) {}

    // The host's frame number at the moment the canvas was handed out.
    std::uint64_t frameNumber() const { return frameNumber_; }

private:
    std::uint64_t frameNumber_ = 0;
};
