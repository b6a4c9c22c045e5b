// Modules that a host must refuse, one per build flag; each otherwise looks
// like a working plug-in.
#include <stdexcept>

#include "test_module_record.h"

namespace {

class Placeholder : public BakkesMod::Plugin::BakkesModPlugin {
public:
    void onLoad() override {
#if defined(BROKEN_ONLOAD_THROWS)
        throw std::runtime_error("refusing to start");
#endif
    }
};

std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> thePlugin;

}  // namespace

// Returns the address of the module's own pointer, creating the plug-in on the first call and
// again after deleteMe has reset it.
TEST_MODULE_EXPORT std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* getPlugin() {
    if (!thePlugin) {
        thePlugin = std::shared_ptr<Placeholder>(new Placeholder());
    }
    return &thePlugin;
}

TEST_MODULE_EXPORT void deleteMe() {
    thePlugin.reset();
}

#if !defined(BROKEN_NO_EXPORTS)

#if defined(BROKEN_WRONG_VERSION)
// One below the 95 that the other builds declare.
#define RECORD_VERSION 94
#else
#define RECORD_VERSION 95
#endif

#if defined(BROKEN_NULL_ENTRY)
// Only the record's entry is null; getPlugin itself is still exported.
#define RECORD_CREATE nullptr
#else
#define RECORD_CREATE &getPlugin
#endif

// The record is built last because it takes the addresses of both functions above.
TEST_MODULE_EXPORT const TestModuleRecord exports = {
    RECORD_VERSION, 0, __FILE__, BROKEN_CLASS_NAME, "a module the host refuses",
    "0.0",          1, 0,        RECORD_CREATE,     &deleteMe,
};

#endif
