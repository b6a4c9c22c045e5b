#include "script_runner.h"

namespace swhost {

int runScript(HostSession& session, std::istream& in, const ScriptSettings& settings) {
    std::string line;
    std::size_t number = 0;
    std::size_t firstError = 0;
    while (!session.quitRequested() && std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (settings.echo && line.find_first_not_of(" \t") != std::string::npos) {
            session.output().info("> " + line);
        }
        if (session.console().run(line) || firstError != 0) {
            continue;
        }
        firstError = number;
        if (!settings.keepGoing) {
            session.output().error(settings.name + ":" + std::to_string(number) +
                                   ": the script stops at its first error");
            return 1;
        }
    }
    if (firstError != 0) {
        session.output().error(settings.name + ":" + std::to_string(firstError) +
                               ": first error of the script");
        return 1;
    }
    return 0;
}

}  // namespace swhost
