#include "console.h"

#include <exception>
#include <utility>

#include "command_error.h"

namespace swhost {

Console::Console(std::shared_ptr<host::HostModel> host, ConsoleOutput& output)
    : host_(std::move(host)), output_(output) {}

void Console::addCommand(std::string name, std::string description,
                         std::function<void(const CommandArgs&)> handler) {
    host_->registerCommand(std::move(name), std::move(description),
                           [this, handler = std::move(handler)](const CommandArgs& args) {
                               try {
                                   handler(args);
                               } catch (const std::exception& failure) {
                                   output_.error(callerPrefix() + failure.what());
                               }
                           });
}

std::string Console::callerPrefix() const {
    const host::OwnerId caller = host_->currentCaller();
    if (caller == host::kHostOwner) {
        return {};
    }
    return "plug-in '" + host_->ownerName(caller) + "': ";
}

bool Console::run(std::string_view line) {
    if (isBlankOrComment(line)) {
        return true;
    }
    const auto errorsBefore = output_.errorCount();
    const bool ok = host_->execute(line);
    return ok && output_.errorCount() == errorsBefore;
}

bool isBlankOrComment(std::string_view line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return true;
    }
    const std::string_view rest = line.substr(first);
    return rest.front() == '#' || rest.substr(0, 2) == "//";
}

}  // namespace swhost
