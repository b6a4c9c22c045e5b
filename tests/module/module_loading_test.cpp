// Loads the built module as a host does and checks what the host finds in it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_model.h"
#include "host_sdk/plugin_info.h"
#include "loaded_module.h"
#include "stickweaver/stickweaver.h"

namespace {

// Loads the built module, finds its exported entry points and checks the record, the lifetime of
// the plug-in object and what onLoad registers with a host model. getPlugin hands out the address
// of a shared pointer inside the module, and deleteMe empties that pointer, so a later getPlugin
// makes a fresh object. The derived class attaches the plug-in to a host and records its
// registration calls, which later tests compare in order. The last test, left out on Windows,
// reads the module's dynamic symbol table through nm.
class ModuleLoading : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module.loaded()) << LoadedModule::lastError();
        ASSERT_NE(module.symbol("exports"), nullptr);
        ASSERT_NE(module.symbol("getPlugin"), nullptr);
        ASSERT_NE(module.symbol("deleteMe"), nullptr);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so the entry point must
        // not be called when the module did not load.
        if (module.loaded()) {
            module.deleteMe()();
        }
    }

    // The entry point gives a base class pointer, and the cast makes the members visible to the
    // tests. A reference taken here is dead after deleteMe, and calling this again then creates a
    // new object.
    stickweaver& plugin() { return *static_cast<stickweaver*>(module.getPlugin()()->get()); }

    LoadedModule module{STICKWEAVER_MODULE_PATH};
};

TEST_F(ModuleLoading, RecordFieldsAreWhatTheHostExpects) {
    const PluginInfoRecord& record = module.record();
    EXPECT_EQ(record.interfaceVersion, 95);
    EXPECT_EQ(record.reserved0, 0);
    EXPECT_STREQ(record.pluginClass, "stickweaver");
    EXPECT_STREQ(record.versionText, "1.3");
    EXPECT_EQ(record.pluginCategory, 1);
    EXPECT_EQ(record.reserved1, 0);
    EXPECT_NE(std::string(record.sourcePath).find("stickweaver/stickweaver"), std::string::npos)
        << record.sourcePath;
    EXPECT_GT(std::string(record.displayTitle).size(), 0u);
    // The record must carry the same functions that a lookup by name finds, so a host may use
    // either way in.
    EXPECT_EQ(reinterpret_cast<void*>(record.createEntry), module.symbol("getPlugin"));
    EXPECT_EQ(reinterpret_cast<void*>(record.releaseEntry), module.symbol("deleteMe"));
}

TEST_F(ModuleLoading, EveryRecordPointerPointsIntoTheModule) {
    const PluginInfoRecord& record = module.record();
    const void* image = imageContaining(&record);
    ASSERT_NE(image, nullptr);
    // The address of a function in the test program must belong to another image. Without this
    // check a lookup that gave one answer for every address would let the loop below pass.
    EXPECT_NE(image, imageContaining(reinterpret_cast<const void*>(&imageContaining)));
    const std::vector<const void*> pointers = {
        record.sourcePath,
        record.pluginClass,
        record.displayTitle,
        record.versionText,
        reinterpret_cast<const void*>(record.createEntry),
        reinterpret_cast<const void*>(record.releaseEntry),
    };
    for (const void* pointer : pointers) {
        EXPECT_EQ(imageContaining(pointer), image);
    }
}

TEST_F(ModuleLoading, GetPluginReturnsOneObjectUntilReleased) {
    auto* first = module.getPlugin()();
    auto* second = module.getPlugin()();
    // These are addresses of the shared pointer itself, so the test shows one common pointer and
    // not merely two that share an object.
    ASSERT_EQ(first, second);
    ASSERT_TRUE(*first);
    // The module's own pointer is the sole owner: getPlugin returns its address and adds no count.
    EXPECT_EQ(first->use_count(), 1);
    EXPECT_EQ(imageContaining(first), imageContaining(&module.record()));
}

TEST_F(ModuleLoading, DeleteMeEmptiesThePointerAndIsIdempotent) {
    // The address stays usable after the release, since deleteMe empties the shared pointer but
    // leaves it in place in the module.
    auto* owner = module.getPlugin()();
    // A weak pointer does not keep the object alive, so expired() shows that it was really
    // destroyed and not just let go by this one pointer.
    std::weak_ptr<BakkesMod::Plugin::BakkesModPlugin> watch = *owner;
    module.deleteMe()();
    EXPECT_FALSE(*owner);
    EXPECT_TRUE(watch.expired());
    module.deleteMe()();
    module.deleteMe()();
    EXPECT_FALSE(*owner);
}

// Code that runs while the object is destroyed must not find it in the
// process-wide pointer any more.
TEST_F(ModuleLoading, DeleteMeEmptiesThePointerBeforeTheObjectGoes) {
    const auto* const pointer = module.getPlugin()();
    bool released = false;
    bool emptyWhileReleased = false;
    // The deleter serves as a probe: replacing a member's shared pointer makes it run while the
    // plug-in's members are being destroyed, and at that moment it looks at the process-wide
    // pointer. The separate released flag tells a deleter that never ran from one that found the
    // pointer still filled.
    plugin().logInputs = std::shared_ptr<bool>(new bool(false), [&](bool* value) {
        released = true;
        emptyWhileReleased = !*pointer;
        delete value;
    });
    module.deleteMe()();
    EXPECT_TRUE(released);
    EXPECT_TRUE(emptyWhileReleased);
}

TEST_F(ModuleLoading, ObjectOutlivesDeleteMeWhileSomeoneHoldsIt) {
    // The copy raises the count to two, and deleteMe takes back only the module's share. The reset
    // then destroys the object while the module is still loaded.
    auto held = *module.getPlugin()();
    module.deleteMe()();
    EXPECT_EQ(held.use_count(), 1);
    held.reset();
}

TEST_F(ModuleLoading, AFreshObjectAfterReleaseStartsClean) {
    stickweaver& first = plugin();
    // Each of these is set to something other than its starting value, so state carried into the
    // second object would show.
    first.replayPlaybackActive = true;
    first.lastCommands[4] = "boost 1";
    first.logMode = std::make_shared<int>(2);
    module.deleteMe()();
    stickweaver& second = plugin();
    EXPECT_FALSE(second.replayPlaybackActive);
    EXPECT_EQ(second.lastCommands[4], "");
    // The shared values do not exist until onLoad creates them, so a new object holds null
    // pointers here.
    EXPECT_EQ(second.logMode, nullptr);
    EXPECT_EQ(second.cvarManager, nullptr);
    EXPECT_EQ(second.gameWrapper, nullptr);
    for (const auto& command : second.commands) {
        EXPECT_EQ(command, nullptr);
    }
}

// The registration a host sees for one variable.
struct ExpectedVariable {
    std::string name;
    std::string defaultValue;
    std::string description;
    bool hasMin;
    float min;
    bool hasMax;
    float max;
};

// The order is part of the expectation: one test compares the registration calls in sequence, and
// another cuts this list after the thirteenth entry. Where a has flag is false, the number beside
// it is just a zero filler.
std::vector<ExpectedVariable> expectedVariables() {
    std::vector<ExpectedVariable> expected;
    for (int n = 1; n <= 9; ++n) {
        expected.push_back({"aCommand" + std::to_string(n), "",
                            "Command " + std::to_string(n) + " to execute", false, 0.0f, false,
                            0.0f});
    }
    expected.push_back({"stickweaver_ControllerIndex", "-1",
                        "Locked controller index (-1 = Auto-find)", true, -1.0f, true, 3.0f});
    expected.push_back({"stickweaver_logInputs", "0", "Show live controller values in console",
                        true, 0.0f, true, 1.0f});
    expected.push_back(
        {"stickweaver_ForceExecute", "0", "Always use executeCommand", false, 0.0f, false, 0.0f});
    expected.push_back(
        {"stickweaver_LogMode", "0", "0=None, 1=On Change, 2=Always", true, 0.0f, true, 2.0f});
    expected.push_back({"stickweaver_workWhileSpectating", "0", "work while spectating", false,
                        0.0f, false, 0.0f});
    return expected;
}

// Loading is left to each test instead of SetUp, so that a test can first put variables, observers
// or old member values in place.
class ModuleOnLoad : public ModuleLoading {
protected:
    void load() {
        owner = host->attach("stickweaver", plugin());
        // The observer is set before onLoad runs, so that the first registration is recorded too.
        host->setRegistrationObserver([this](const host::HostModel::RegistrationCall& call) {
            registrations.push_back(call);
        });
        // Through the base, as a host calls it: the module's own code is not linked here.
        module.getPlugin()()->get()->onLoad();
    }
    void TearDown() override {
        // The host must let go of its callbacks into the plug-in before the base class has
        // deleteMe destroy the object.
        host->dropPlugin(owner);
        ModuleLoading::TearDown();
    }

    std::shared_ptr<host::HostModel> host = host::HostModel::create();
    host::OwnerId owner = 0;
    // Every registration call the host received since load() began.
    std::vector<host::HostModel::RegistrationCall> registrations;
};

TEST_F(ModuleOnLoad, RegistersAllFourteenVariablesExactly) {
    load();
    const auto variables = host->variables();
    // The loop below looks up wanted names only and would miss an extra variable; the total of
    // nine templates and five settings catches it.
    EXPECT_EQ(variables.size(), 14u);
    for (const ExpectedVariable& want : expectedVariables()) {
        SCOPED_TRACE(want.name);
        const auto variable = host->findVariable(want.name);
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->defaultValue(), want.defaultValue);
        EXPECT_EQ(variable->value(), want.defaultValue);
        EXPECT_EQ(variable->description(), want.description);
        EXPECT_EQ(variable->limits().hasMin, want.hasMin);
        EXPECT_EQ(variable->limits().min, want.min);
        EXPECT_EQ(variable->limits().hasMax, want.hasMax);
        EXPECT_EQ(variable->limits().max, want.max);
        EXPECT_TRUE(variable->searchable());
        EXPECT_TRUE(variable->saveToConfig());
    }
    // Template names count from 1 to 9, so the neighbours on both sides must be absent.
    EXPECT_EQ(host->findVariable("aCommand0"), nullptr);
    EXPECT_EQ(host->findVariable("aCommand10"), nullptr);
}

using Registration = host::HostModel::RegistrationCall;

// The number is dropped when the flag is unset, so two unlimited variables compare equal whatever
// value is stored beside the flag.
std::string limitText(bool has, float value) {
    return has ? std::to_string(value) : std::string("none");
}

// One registration call in a form a table compares whole.
std::string describe(const Registration& call) {
    // For the log mode this gives "variable stickweaver_LogMode = '0' '0=None, 1=On Change,
    // 2=Always' min 0.000000 max 2.000000 flags 11", the last two digits being searchable and
    // saveToConfig. The owner is not part of the text.
    switch (call.kind) {
        case Registration::Kind::Variable:
            return "variable " + call.name + " = '" + call.defaultValue + "' '" + call.description +
                   "' min " + limitText(call.limits.hasMin, call.limits.min) + " max " +
                   limitText(call.limits.hasMax, call.limits.max) + " flags " +
                   std::to_string(call.searchable) + std::to_string(call.saveToConfig);
        case Registration::Kind::Hook:
            return "hook " + call.name;
        case Registration::Kind::FrameCallback:
            return "frame callback";
    }
    return "unknown";
}

// The plug-in's registration calls among those received, from the index first on.
std::vector<std::string> registrationsOf(const std::vector<Registration>& received,
                                         host::OwnerId owner, std::size_t first = 0) {
    // Filtering by owner keeps out variables that a test registers itself, and the starting index
    // separates a second onLoad from the first.
    std::vector<std::string> calls;
    for (std::size_t i = first; i < received.size(); ++i) {
        if (received[i].owner == owner) {
            calls.push_back(describe(received[i]));
        }
    }
    return calls;
}

// The nine templates in slot order, then the five settings, each with true as
// its first and last flag; a second onLoad registers them again the same way,
// though the host keeps the variables of the first.
TEST_F(ModuleOnLoad, RegistersTheFourteenVariablesInOrderWithBothFlagsSet) {
    std::vector<std::string> expected;
    for (const ExpectedVariable& want : expectedVariables()) {
        // The owner is still 0 at this point, before load() attaches the plug-in. That does not
        // disturb the comparison, because describe leaves the owner out.
        expected.push_back(describe(
            {Registration::Kind::Variable, owner, want.name, want.defaultValue, want.description,
             host::VariableLimits{want.hasMin, want.min, want.hasMax, want.max}, true, true}));
    }
    load();
    std::vector<std::string> variables = registrationsOf(registrations, owner);
    // The size is checked first because resize would pad a short list with empty strings. The cut
    // then drops the hooks and the frame callback that follow the variables.
    ASSERT_GE(variables.size(), expected.size());
    variables.resize(expected.size());
    EXPECT_EQ(variables, expected);

    // The count so far is the index at which the calls of the second onLoad begin.
    const std::size_t secondLoad = registrations.size();
    module.getPlugin()()->get()->onLoad();
    std::vector<std::string> again = registrationsOf(registrations, owner, secondLoad);
    ASSERT_GE(again.size(), expected.size());
    again.resize(expected.size());
    EXPECT_EQ(again, expected);
}

// onLoad ends with the replay hooks, beginning before end, and the frame
// callback last of all.
TEST_F(ModuleOnLoad, RegistersTheReplayHooksThenTheFrameCallbackLast) {
    const std::vector<std::string> expected = {
        "hook Function GameEvent_Soccar_TA.ReplayPlayback.BeginState",
        "hook Function GameEvent_Soccar_TA.ReplayPlayback.EndState",
        "frame callback",
    };
    load();
    const std::vector<std::string> calls = registrationsOf(registrations, owner);
    // The total must be 14 + 3 = 17, which also ensures that stepping back three from the end
    // stays inside the list.
    ASSERT_EQ(calls.size(), 14u + expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()), expected);
}

TEST_F(ModuleOnLoad, MembersStartAtTheirDefaults) {
    load();
    const stickweaver& p = plugin();
    ASSERT_NE(p.controllerIndex, nullptr);
    EXPECT_EQ(*p.controllerIndex, -1);
    EXPECT_EQ(*p.logMode, 0);
    EXPECT_FALSE(*p.logInputs);
    EXPECT_FALSE(*p.forceExecute);
    EXPECT_FALSE(*p.workWhileSpectating);
    EXPECT_FALSE(p.replayPlaybackActive);
    // The members count from 0 where the names count from 1, so commands[0] belongs to aCommand1.
    for (std::size_t i = 0; i < sw::kTemplateSlots; ++i) {
        ASSERT_NE(p.commands[i], nullptr);
        EXPECT_EQ(*p.commands[i], "");
        EXPECT_EQ(p.lastCommands[i], "");
    }
}

TEST_F(ModuleOnLoad, TemplateTextAlreadyInTheHostIsReadBack) {
    host->registerVariable("aCommand3", "", "kept from an earlier session", {}, true, true);
    ASSERT_TRUE(host->execute("aCommand3 \"boost_power lt*2\""));
    stickweaver& p = plugin();
    // The old delivered line is planted to show that onLoad clears it, while the template the host
    // already held is kept.
    p.lastCommands[2] = "stale";
    load();
    EXPECT_EQ(*p.commands[2], "boost_power lt*2");
    EXPECT_EQ(p.lastCommands[2], "");
    EXPECT_EQ(*p.commands[1], "");
}

// A host whose bindings leave the shared value alone: the template typed
// before the load reaches the plug-in only because onLoad reads it through
// getCvar, which it does for the nine templates and for nothing else.
TEST_F(ModuleOnLoad, TemplatesAreReadBackThroughGetCvarAndSettingsAreNot) {
    host->setBindingsWriteAtOnce(false);
    host->registerVariable("aCommand3", "", "kept from an earlier session", {}, true, true);
    ASSERT_TRUE(host->execute("aCommand3 \"boost_power lt*2\""));
    std::vector<std::string> lookups;
    host->setLookupObserver([&lookups](const std::string& name) { lookups.push_back(name); });
    load();
    EXPECT_EQ(*plugin().commands[2], "boost_power lt*2");
    // The nine names are expected in slot order and nothing else, so a settings lookup would
    // lengthen the recorded list and fail the comparison.
    std::vector<std::string> expected;
    for (int n = 1; n <= 9; ++n) {
        expected.push_back("aCommand" + std::to_string(n));
    }
    EXPECT_EQ(lookups, expected);
}

// onLoad catches nothing: a registration the host fails ends it there, and
// what was registered and bound before stays in place.
TEST_F(ModuleOnLoad, AFailingRegistrationEndsOnLoadWithTheEarlierOnesInPlace) {
    // The steps of load() are repeated by hand because this observer has to throw as well as
    // record. It records first, so the failing call is itself in the list.
    owner = host->attach("stickweaver", plugin());
    host->setRegistrationObserver([this](const Registration& call) {
        registrations.push_back(call);
        if (call.name == "stickweaver_LogMode") {
            throw std::runtime_error("no room for another variable");
        }
    });
    EXPECT_THROW(module.getPlugin()()->get()->onLoad(), std::runtime_error);
    std::vector<std::string> names;
    for (const Registration& call : registrations) {
        names.push_back(call.name);
    }
    std::vector<std::string> expected;
    for (const ExpectedVariable& want : expectedVariables()) {
        expected.push_back(want.name);
    }
    // Nine templates and the first four settings make 13, with stickweaver_LogMode as the last.
    expected.resize(13);  // up to and with the failing one; no hooks, no frame callback
    EXPECT_EQ(names, expected);
    // The failing variable was not stored, although the host had already reported the call.
    EXPECT_EQ(host->findVariable("stickweaver_LogMode"), nullptr);
    EXPECT_EQ(host->findVariable("stickweaver_workWhileSpectating"), nullptr);
    // Setting a variable from the console and reading the member shows that the earlier ones are
    // bound to the plug-in, not merely listed in the host.
    ASSERT_TRUE(host->execute("stickweaver_ForceExecute 1; aCommand9 \"steer lslr\""));
    ASSERT_NE(plugin().forceExecute, nullptr);
    EXPECT_TRUE(*plugin().forceExecute);
    EXPECT_EQ(*plugin().commands[8], "steer lslr");
}

TEST_F(ModuleOnLoad, ConsoleSetsReachTheBoundMembers) {
    load();
    // One console line may hold several commands parted by semicolons, and each must reach its own
    // member.
    ASSERT_TRUE(host->execute("stickweaver_LogMode 2; stickweaver_ForceExecute 1"));
    ASSERT_TRUE(host->execute("stickweaver_ControllerIndex 3; aCommand9 \"steer lslr\""));
    const stickweaver& p = plugin();
    EXPECT_EQ(*p.logMode, 2);
    EXPECT_TRUE(*p.forceExecute);
    EXPECT_EQ(*p.controllerIndex, 3);
    EXPECT_EQ(*p.commands[8], "steer lslr");
}

TEST_F(ModuleOnLoad, SecondOnLoadGivesFreshValuesAndKeepsTemplates) {
    load();
    stickweaver& p = plugin();
    ASSERT_TRUE(host->execute("aCommand1 \"boost lt\""));
    // Holding a copy keeps the first string alive, so the new one cannot be given the same address
    // and the comparison of pointers below means something.
    const auto firstTemplate = p.commands[0];
    module.getPlugin()()->get()->onLoad();
    EXPECT_NE(p.commands[0], firstTemplate);
    EXPECT_EQ(*p.commands[0], "boost lt");
}

// The Windows build checks its export table from the DLL's headers instead
// (tests/windows), with the cross objdump.
#if !defined(_WIN32)
// Symbols the module's dynamic table defines, demangled.
std::vector<std::string> definedDynamicSymbols(const std::string& path) {
    std::vector<std::string> names;
    // Here -D selects the dynamic table, --defined-only leaves out what the module merely imports,
    // and -C turns mangled names into readable ones. Error output is discarded, so a failing nm
    // shows up as an empty list.
    const std::string command = "nm -D -C --defined-only '" + path + "' 2>/dev/null";
    // The deleter closes the pipe on every return once it is open; if popen fails, the pointer is
    // null and the caller gets an empty list.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return names;
    }
    std::array<char, 1024> line{};
    while (fgets(line.data(), static_cast<int>(line.size()), pipe.get()) != nullptr) {
        std::string text(line.data());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        // "<address> <type> <name>"
        const std::size_t first = text.find(' ');
        // Only the first two blanks separate fields, since a demangled name can contain blanks
        // itself, as "vtable for ..." does. A line "0000000000001139 T getPlugin" yields
        // "getPlugin", and one with fewer than two blanks is skipped.
        const std::size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
        if (second != std::string::npos) {
            names.push_back(text.substr(second + 1));
        }
    }
    return names;
}

TEST(ModuleExports, OnlyTheEntryPointsAndTheBaseClassLeaveTheModule) {
    const std::vector<std::string> names = definedDynamicSymbols(STICKWEAVER_MODULE_PATH);
    // An empty list most likely means that nm could not run or read the module, so the test stops
    // here with a message of its own.
    ASSERT_FALSE(names.empty()) << "nm printed nothing for " << STICKWEAVER_MODULE_PATH;
    const std::set<std::string> entryPoints = {"exports", "getPlugin", "deleteMe"};
    std::set<std::string> found;
    for (const std::string& name : names) {
        if (entryPoints.count(name) != 0) {
            found.insert(name);
            continue;
        }
        // The name is searched for anywhere in the text, so the base class's vtable and type
        // information pass along with its member functions.
        const bool baseClassMember =
            name.find("BakkesMod::Plugin::BakkesModPlugin") != std::string::npos;
        EXPECT_TRUE(baseClassMember) << "unexpected export: " << name;
    }
    // The loop rejects unexpected names; this comparison catches the opposite case, an entry point
    // that is not exported.
    EXPECT_EQ(found, entryPoints);
}
#endif

}  // namespace
