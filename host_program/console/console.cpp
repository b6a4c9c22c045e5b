/*
 * Sits between the host model, which holds and executes commands, and the output, which shows
 * their failures. addCommand wraps each handler so that a returned or thrown failure becomes an
 * error line, and run strips comments before handing a line to the model. The wrapper captures
 * this, so the Console must stay alive and in place while its commands can run.
 */
#include "console/console.h"

#include <exception>
#include <utility>

#include "console/line_comment.h"

namespace host_program {

Console::Console(std::shared_ptr<host::HostModel> host, ConsoleOutput& output)
    : host_(std::move(host)), output_(output) {}

void Console::addCommand(std::string name, std::string description, Handler handler) {
    host_->registerCommand(std::move(name), std::move(description),
                           [this, handler = std::move(handler)](const CommandArgs& args) {
                               std::string err;
                               try {
                                   if (handler(args, &err)) {
                                       return true;
                                   }
                               } catch (const std::exception& failure) {
                                   // Nothing here throws on purpose; the standard library may
                                   // (out of memory, say), and the command fails with its words.
                                   err = failure.what();
                               }
                               // An empty err means the handler has already reported its failure,
                               // so only the false result is passed on.
                               if (!err.empty()) {
                                   output_.error(callerPrefix() + err);
                               }
                               return false;
                           });
}

// Asks for the caller when the error is reported, while the command is still running.
std::string Console::callerPrefix() const {
    return prefixFor(host_->currentCaller());
}

std::string Console::prefixFor(host::OwnerId caller) const {
    if (caller == host::kHostOwner) {
        return {};
    }
    return "plug-in '" + host_->ownerName(caller) + "': ";
}

bool Console::run(std::string_view line) {
    // A blank or comment line counts as success and never reaches the host model.
    return isBlankOrComment(line) || host_->execute(withoutComment(line));
}

}  // namespace host_program
