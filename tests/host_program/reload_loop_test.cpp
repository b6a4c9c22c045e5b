// Loads and unloads the real module (and a plug-in that throws) a thousand
// times with frames and events in between. Under the sanitize preset this is
// the check that the lifecycle neither touches freed memory nor leaks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "host_session.h"
#include "plugins/module_loader.h"
#include "quiet_session.h"

namespace host_program {
namespace {

constexpr int kCycles = 1000;

TEST(ReloadLoop, AThousandCyclesKeepTheTemplatesAndDeliverEachTime) {
    SessionSettings settings;
    settings.moduleFolder = HOST_MODULE_DIR;
    HostSession session(settings);
    std::vector<std::string> errors;
    std::size_t faults = 0;
    session.output().setWriter([&](std::string_view line, bool isError) {
        if (line.rfind("error: plug-in 'thrower' failed in frame callback", 0) == 0) {
            ++faults;
        } else if (isError) {
            errors.emplace_back(line);
        }
    });
    std::size_t directSets = 0;
    session.addDeliveryListener([&](const host::HostModel::Delivery& delivery) {
        if (delivery.kind == host::HostModel::Delivery::Kind::DirectSet &&
            delivery.variable == "boost_power") {
            ++directSets;
        }
    });
    Console& console = session.console();
    ASSERT_TRUE(console.run("cvar boost_power 0"));
    ASSERT_TRUE(console.run("game freeplay"));
    ASSERT_TRUE(console.run("load stickweaver"));
    ASSERT_TRUE(console.run("aCommand1 \"boost_power 1+lt\""));
    ASSERT_TRUE(console.run("load hosttest_thrower"));

    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(console.run(cycle % 2 == 0 ? "thrower_frame 1" : "thrower_frame 0"));
        ASSERT_TRUE(console.run("frames 2"));
        ASSERT_TRUE(console.run("playback begin"));
        ASSERT_TRUE(console.run("playback end"));
        ASSERT_TRUE(console.run("reload stickweaver"));
        ASSERT_TRUE(console.run(cycle % 3 == 0 ? "unload thrower; load hosttest_thrower"
                                               : "reload thrower"));
    }
    ASSERT_TRUE(console.run("frames 1"));

    EXPECT_TRUE(errors.empty()) << errors.front();
    // Every fresh load has delivered its first line exactly once: the line
    // never changes, so only the empty lastCommands of a new object let it through.
    EXPECT_EQ(directSets, static_cast<std::size_t>(kCycles) + 1);
    EXPECT_EQ(session.host().findVariable("aCommand1")->value(), "boost_power 1+lt");
    EXPECT_EQ(session.host().findVariable("boost_power")->value(), "1");
    EXPECT_GE(faults, static_cast<std::size_t>(kCycles) / 2);
}

namespace fs = std::filesystem;

// The private copies of the module file fileName that this process holds:
// on Linux the memory files open in it, on Windows the files in its folder
// of copies.
std::size_t heldCopies(const std::string& fileName) {
    std::size_t held = 0;
    std::error_code error;
#if defined(_WIN32)
    const std::string ours = "stickweaver-host-" + std::to_string(_getpid()) + "-";
    for (const auto& folder : fs::directory_iterator(fs::temp_directory_path(), error)) {
        if (folder.path().filename().string().rfind(ours, 0) != 0) {
            continue;
        }
        for (const auto& file : fs::recursive_directory_iterator(folder.path(), error)) {
            held += file.path().filename() == fileName ? 1U : 0U;
        }
    }
#else
    for (const auto& descriptor : fs::directory_iterator("/proc/self/fd", error)) {
        const std::string target = fs::read_symlink(descriptor.path(), error).string();
        held += target.rfind("/memfd:" + fileName, 0) == 0 ? 1U : 0U;
    }
#endif
    return held;
}

// Whether a library loaded from a copy of fileName is still in memory.
bool copyMapped(const std::string& fileName) {
#if defined(_WIN32)
    (void)fileName;
    return false;  // Windows says so by refusing to delete the file (heldCopies)
#else
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/memfd:" + fileName) != std::string::npos) {
            return true;
        }
    }
    return false;
#endif
}

// A copy stays exactly as long as its plug-in is loaded: one per plug-in
// however often it was reloaded, none once it is unloaded, and a library
// that stays in memory is never mistaken for a later one.
TEST(ModuleCopiesHeld, OnePerLoadedPluginAndNoneAfterUnload) {
    QuietSession session;
    Console& console = session.console();
    const std::string module = std::string("stickweaver") + moduleFileExtension();
    const std::string other = std::string("hosttest_thrower") + moduleFileExtension();

    ASSERT_TRUE(console.run("load stickweaver"));
    ASSERT_TRUE(console.run("load hosttest_thrower"));
    EXPECT_EQ(heldCopies(module), 1U);
    EXPECT_EQ(heldCopies(other), 1U);
    for (int reload = 0; reload < 5; ++reload) {
        ASSERT_TRUE(console.run("reload stickweaver"));
    }
    // A reload that fails (no such plug-in) makes no copy either.
    EXPECT_FALSE(console.run("reload no_such_plugin"));
    EXPECT_EQ(heldCopies(module), 1U);
    EXPECT_EQ(heldCopies(other), 1U);

    ASSERT_TRUE(console.run("unload stickweaver"));
    EXPECT_EQ(heldCopies(module), 0U);
    EXPECT_FALSE(copyMapped(module));
    EXPECT_EQ(heldCopies(other), 1U);
    ASSERT_TRUE(console.run("unload thrower"));
    EXPECT_EQ(heldCopies(other), 0U);
}

#if !defined(_WIN32)
// The descriptor number of the memory file that holds a copy of fileName.
int copyDescriptor(const std::string& fileName) {
    std::error_code error;
    for (const auto& descriptor : fs::directory_iterator("/proc/self/fd", error)) {
        if (fs::read_symlink(descriptor.path(), error).string().rfind("/memfd:" + fileName, 0) ==
            0) {
            return std::stoi(descriptor.path().filename().string());
        }
    }
    return -1;
}

// The thrower's library has symbols (GNU unique ones) that keep it in memory
// after it is closed, under the name it was opened with, /proc/self/fd/N.
// The next copy is made to get number N (the file it is read from takes the
// lowest free number, the copy the next): it must not be taken for the
// thrower.
TEST(ModuleCopiesHeld, ALibraryThatStaysInMemoryIsNeverTakenForANewCopy) {
    QuietSession session;
    Console& console = session.console();
    ASSERT_TRUE(console.run("load stickweaver"));
    ASSERT_TRUE(console.run("load hosttest_thrower"));
    const int lingering = copyDescriptor("hosttest_thrower.so");
    ASSERT_GE(lingering, 0);
    ASSERT_TRUE(console.run("unload stickweaver"));
    ASSERT_TRUE(console.run("unload thrower"));

    // Every free number below N taken but one, which the module file gets.
    std::vector<int> taken;
    for (int next = open("/dev/null", O_RDONLY); next >= 0 && next < lingering;
         next = open("/dev/null", O_RDONLY)) {
        taken.push_back(next);
    }
    close(lingering);  // the open above that reached N
    ASSERT_FALSE(taken.empty());
    close(taken.back());
    taken.pop_back();

    const bool loaded = console.run("load stickweaver");
    for (const int descriptor : taken) {
        close(descriptor);
    }
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(session.registry().isLoaded("stickweaver"));
    EXPECT_FALSE(session.registry().isLoaded("thrower"));
}
#endif

}  // namespace
}  // namespace host_program
