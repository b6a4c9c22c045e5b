#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console_output.h"
#include "host/host_model.h"

namespace swhost {

using CommandArgs = std::vector<std::string>;

// The host model's console as the host program uses it: commands whose
// failures become error lines, and lines whose success a script can test.
class Console {
public:
    Console(std::shared_ptr<host::HostModel> host, ConsoleOutput& output);

    // Registers a host command. The handler throws CommandError (or any
    // exception) to fail; the console reports it as one error line, which
    // names the plug-in when a plug-in ran the command.
    void addCommand(std::string name, std::string description,
                    std::function<void(const CommandArgs&)> handler);

    // Runs one console line. Blank lines and lines starting with '#' or "//"
    // do nothing. Returns false when the line wrote an error.
    bool run(std::string_view line);

    // "plug-in 'NAME': " while a plug-in's line runs, else "": what errors
    // caused by a plug-in start with.
    std::string callerPrefix() const;

    ConsoleOutput& output() { return output_; }
    host::HostModel& host() { return *host_; }

private:
    std::shared_ptr<host::HostModel> host_;
    ConsoleOutput& output_;
};

// True for lines that hold nothing to run: blank, or a comment.
bool isBlankOrComment(std::string_view line);

}  // namespace swhost
