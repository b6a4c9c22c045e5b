/*
 * Runs a single command whose handler succeeds, fails or throws, and checks the error lines that
 * come out. The same handler can be run by the console or on behalf of a plug-in, and with or
 * without a file position in force, because these decide which prefixes stand before the message.
 * The text a handler leaves in its error argument is turned into a line by the code that ran it,
 * so the handler itself prints nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/failure.h"

namespace host_program {
namespace {

// A command handler's answer reaches the player as one error line in one
// form, whoever ran the command and wherever.
TEST(CommandFailure, AHandlersErrIsReportedOnceInOneForm) {
    // The handlers are stored in the table, so each case is complete in itself. A handler that
    // returns false and leaves the error text alone is expected to give no line at all.
    const struct {
        const char* what;
        Console::Handler handler;
        bool fromPlugin;  // run by a plug-in's executeCommand
        bool inFile;      // run as line 3 of f.txt
        bool succeeds;
        std::vector<std::string> lines;
    } cases[] = {
        {"success says nothing",
         [](const CommandArgs&, std::string*) { return true; },
         false,
         false,
         true,
         {}},
        {"a failure says what and why",
         [](const CommandArgs&, std::string* err) { return fail(err, "no good"); },
         false,
         false,
         false,
         {"error: no good"}},
        {"a failure names the file and line being run",
         [](const CommandArgs&, std::string* err) { return fail(err, "no good"); },
         false,
         true,
         false,
         {"error: f.txt:3: no good"}},
        {"a failure in a plug-in's line names the plug-in",
         [](const CommandArgs&, std::string* err) { return fail(err, "no good"); },
         true,
         true,
         false,
         {"error: f.txt:3: plug-in 'p': no good"}},
        {"a failure told already adds nothing",
         [](const CommandArgs&, std::string*) { return false; },
         false,
         false,
         false,
         {}},
        {"a failure shows the player's bytes as escapes",
         [](const CommandArgs&, std::string* err) { return fail(err, "no \x1b[2Jgood"); },
         false,
         false,
         false,
         {"error: no \\x1b[2Jgood"}},
        {"what the standard library throws is a failure with its words",
         [](const CommandArgs&, std::string*) -> bool { throw std::length_error("too long"); },
         false,
         false,
         false,
         {"error: too long"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleOutput output;
        std::vector<std::string> lines;
        // No expected line carries this suffix, so an error written to the ordinary stream fails
        // the comparison of texts.
        output.setWriter([&lines](std::string_view line, bool isError) {
            lines.push_back(std::string(line) + (isError ? "" : " (not on the error stream)"));
        });
        auto host = host::HostModel::create();
        Console console(host, output);
        console.addCommand("try", "", c.handler);
        const host::OwnerId plugin = host->addPlugin("p");
        // Declared outside the condition so that the position stays in force until the end of the
        // round, when its destructor runs. It refers to the output and is destroyed before it.
        std::optional<ConsoleOutput::Place> place;
        if (c.inFile) {
            place.emplace(output, "f.txt:3");
        }
        // The plug-in's route goes through the host and not through the console object, and its
        // error must still arrive at the same writer.
        const bool succeeded = c.fromPlugin ? host->executeFor(plugin, "try") : console.run("try");
        EXPECT_EQ(succeeded, c.succeeds);
        // Comparing the whole list also catches a message reported twice. With both prefixes the
        // place comes first and the plug-in second: "error: f.txt:3: plug-in 'p': no good".
        EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
}  // namespace host_program
