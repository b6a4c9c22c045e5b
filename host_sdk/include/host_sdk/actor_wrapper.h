#pragma once

#include "host_sdk/sdk_export.h"

// A game object that may or may not exist at the moment it was asked for.
class PLUGINSDK_API ActorWrapper {
public:
    explicit ActorWrapper(bool present = false) : present_(present) {}

    // True when no game object stands behind the handle.
    bool IsNull() const { return !present_; }

private:
    bool present_;
};

class PLUGINSDK_API CameraWrapper : public ActorWrapper {
public:
    using ActorWrapper::ActorWrapper;
};

class PLUGINSDK_API CarWrapper : public ActorWrapper {
public:
    using ActorWrapper::ActorWrapper;
};
