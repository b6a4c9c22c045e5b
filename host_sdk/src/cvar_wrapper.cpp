/*
 * Lets a plug-in read, set and bind one console variable through a handle. An empty handle reads
 * as empty text and ignores sets and binds. With a host attached, binding stops once the owner is
 * dropped, refused sets are reported and observed sets are noted as deliveries; without one, the
 * handle works on the variable alone.
 */
#include "host_sdk/cvar_wrapper.h"

#include <utility>

#include "host/console_variable.h"
#include "host/host_model.h"
#include "src/value_text.h"

CVarWrapper::CVarWrapper(std::shared_ptr<host::ConsoleVariable> variable)
    : variable_(std::move(variable)) {}

CVarWrapper::CVarWrapper(std::shared_ptr<host::ConsoleVariable> variable,
                         std::shared_ptr<host::HostModel> host, std::uint64_t owner)
    : variable_(std::move(variable)), host_(std::move(host)), owner_(owner) {}

CVarWrapper::operator bool() const {
    return variable_ != nullptr;
}

// A plug-in the host has let go may still hold a handle; what it binds then
// would outlive its module, so the host refuses it.
bool CVarWrapper::takesBindings() const {
    return variable_ && !(host_ && host_->pluginDropped(owner_));
}

// Without a host there is no setting to consult, and a bound target takes the variable's value
// immediately.
bool CVarWrapper::writesAtOnce() const {
    return !host_ || host_->bindingsWriteAtOnce();
}

void CVarWrapper::bindTo(std::shared_ptr<std::string> value) {
    if (takesBindings()) {
        variable_->bindText(std::move(value), owner_, writesAtOnce());
    }
}

void CVarWrapper::bindTo(std::shared_ptr<bool> value) {
    if (takesBindings()) {
        variable_->bindBool(std::move(value), owner_, writesAtOnce());
    }
}

void CVarWrapper::bindTo(std::shared_ptr<int> value) {
    if (takesBindings()) {
        variable_->bindInt(std::move(value), owner_, writesAtOnce());
    }
}

std::string CVarWrapper::getStringValue() const {
    return variable_ ? variable_->value() : "";
}

void CVarWrapper::setValue(int value) {
    if (variable_) {
        const host::ValueOutcome outcome = variable_->setInt(value);
        // Asked first so that the text is made only when someone observes.
        if (observed()) {
            noteSet(host::value_text::formatInt(value), outcome);
        }
    }
}

void CVarWrapper::setValue(float value) {
    if (!variable_) {
        return;
    }
    const host::SetResult result = variable_->setFloat(value);
    // The refused case is a value that is not finite; it is reported under this handle's owner, as
    // no console line need be running.
    if (!result.ok && host_) {
        host_->report({host::HostModel::ConsoleReport::Kind::Error, owner_, result.error});
    }
    if (observed()) {
        // A value taken as given is held as the same shortest text, so the
        // text is not made twice in a frame's hot path.
        noteSet(result.outcome.verdict == host::ValueVerdict::Taken
                    ? variable_->value()
                    : host::value_text::formatFloat(value),
                result.outcome);
    }
}

bool CVarWrapper::observed() const {
    return host_ && host_->observesDeliveries();
}

// Must follow both the set and a true observed(): host_ is used unchecked, and variable_->value()
// has to be the value held afterwards. The delivery thus carries what was sent beside what was
// kept.
void CVarWrapper::noteSet(std::string delivered, const host::ValueOutcome& outcome) {
    host::Delivery delivery{host::Delivery::Kind::DirectSet,
                            owner_,
                            variable_->name(),
                            variable_->value(),
                            "",
                            false,
                            std::move(delivered),
                            outcome};
    host_->noteDelivery(delivery);
}
