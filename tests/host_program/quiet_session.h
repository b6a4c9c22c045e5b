#pragma once

#include <string_view>

#include "host_session.h"

namespace host_program {

// A session on the modules of this build whose printed lines go nowhere, for
// tests that drive the console in-process and look at what it did.
class QuietSession : public HostSession {
public:
    // followDeliveredLines as the interactive console has it (true) or a
    // tape or script run (false).
    explicit QuietSession(bool followDeliveredLines = true)
        : HostSession(settings(followDeliveredLines)) {
        output().setWriter([](std::string_view, bool) {});
    }

private:
    static SessionSettings settings(bool followDeliveredLines) {
        SessionSettings settings;
        settings.moduleFolder = HOST_MODULE_DIR;
        settings.followDeliveredLines = followDeliveredLines;
        return settings;
    }
};

}  // namespace host_program
