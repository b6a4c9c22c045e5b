#pragma once

#include <string_view>

#include "host_session.h"

namespace host_program {

// A session on the modules of this build whose printed lines go nowhere, for
// tests that drive the console in-process and look at what it did.
class QuietSession : public HostSession {
public:
    QuietSession() : HostSession(settings()) {
        output().setWriter([](std::string_view, bool) {});
    }

private:
    static SessionSettings settings() {
        SessionSettings settings;
        settings.moduleFolder = HOST_MODULE_DIR;
        return settings;
    }
};

}  // namespace host_program
