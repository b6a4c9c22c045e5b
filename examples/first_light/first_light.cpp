// Loads the module into the host model, shows what it registered, and
// sweeps a virtual pad's trigger through a template: a smoke test a player
// can run with no controller attached.
#include <dlfcn.h>

#include <cstdio>
#include <optional>
#include <string>

#include "controller/virtual_pad.h"
#include "host/host_model.h"
#include "host_sdk/plugin_info.h"

namespace {

// Returns 1 when the module cannot be loaded or its record does not fit, otherwise 0, even if no
// virtual pad could be plugged.
int run(const char* modulePath) {
    void* handle = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", modulePath, dlerror());
        return 1;
    }
    const auto* record = static_cast<const PluginInfoRecord*>(dlsym(handle, "exports"));
    // The version is checked before other fields are used, since dlsym gives an untyped address
    // and another version may lay the record out differently.
    if (record == nullptr || record->interfaceVersion != kPluginInterfaceVersion) {
        std::fprintf(stderr, "%s: no usable plug-in record\n", modulePath);
        dlclose(handle);
        return 1;
    }
    std::printf("loaded %s %s: %s\n", record->pluginClass, record->versionText,
                record->displayTitle);

    auto host = host::HostModel::create();
    host->setLogSink([](const std::string& line) { std::printf("log: %s\n", line.c_str()); });
    const host::OwnerId owner = host->addPlugin(record->pluginClass);
    BakkesMod::Plugin::BakkesModPlugin* plugin = record->createEntry()->get();
    // Both wrappers are set before onLoad, which is where the plug-in first gets to use the host.
    plugin->cvarManager = host->cvarManagerFor(owner);
    plugin->gameWrapper = host->gameWrapperFor(owner);
    plugin->onLoad();

    std::printf("\nregistered console variables:\n");
    for (const auto& variable : host->variables()) {
        std::printf("  %-34s = \"%s\"  (%s)\n", variable->name().c_str(),
                    variable->value().c_str(), variable->description().c_str());
    }

    // Registered after the listing, so it does not appear in the table above.
    host->registerVariable("boost_power", "0", "demo target", {}, true, false);
    host->gameState() = host::GameState{host::GameMode::Freeplay, true, true};
    host->execute("aCommand1 \"boost_power lt*2\"");
    std::printf("\naCommand1 = \"boost_power lt*2\", free play, virtual pad in slot 0\n");

    std::optional<VirtualPad> pad = VirtualPad::plug(0);
    if (!pad) {
        std::printf("no virtual pad could be plugged; SDL is not usable here\n");
    }
    // Steps of 51 give 0, 51, 102, 153, 204 and 255, so both ends of the trigger are reached
    // exactly. Without a pad the loop is skipped and the teardown still runs.
    for (int trigger = 0; pad && trigger <= 255; trigger += 51) {
        pad->setTriggers(static_cast<std::uint8_t>(trigger), 0);
        host->runFrame();  // may take the pad
        host->runFrame();  // reads it
        std::printf("left trigger %3d -> boost_power = %s\n", trigger,
                    host->findVariable("boost_power")->value().c_str());
    }

    // The order matters: the host lets go of the plug-in, the module releases its entry, and
    // dlclose comes last because the record and the plug-in's code live in the module.
    host->dropPlugin(owner);
    record->releaseEntry();
    dlclose(handle);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A path on the command line wins over the one built in.
    const char* modulePath = argc > 1 ? argv[1] : STICKWEAVER_MODULE_PATH;
    return run(modulePath);
}
