#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_output.h"
#include "host/host_model.h"

namespace host_program {

using CommandArgs = std::vector<std::string>;

// The host model's console as the host program uses it, and the reporter of
// its commands' failures: a handler returns whether it succeeded, and when
// not, *err says why (see failure.h); the console writes that as one error
// line, which names the plug-in when a plug-in ran the command.
class Console {
public:
    using Handler = std::function<bool(const CommandArgs& args, std::string* err)>;

    Console(std::shared_ptr<host::HostModel> host, ConsoleOutput& output);

    // Registers a host command.
    void addCommand(std::string name, std::string description, Handler handler);

    // Runs one console line a person wrote, its comment left out (see
    // line_comment.h); a blank line or a comment does nothing. Returns false
    // when a command of the line failed, having said why.
    bool run(std::string_view line);

    // "plug-in 'NAME': " while a plug-in's line runs, else "": what errors
    // caused by a plug-in start with.
    std::string callerPrefix() const;
    // The same for the line of caller.
    std::string prefixFor(host::OwnerId caller) const;

    ConsoleOutput& output() { return output_; }
    host::HostModel& host() { return *host_; }

private:
    std::shared_ptr<host::HostModel> host_;
    ConsoleOutput& output_;
};

}  // namespace host_program
