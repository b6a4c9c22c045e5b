/*
 * Checks how ConfigFile carries variables from one session to the next through a text file.
 * Reading runs the file's lines on a Console; a line whose name is not registered yet is held back
 * until applyWaiting runs it. Saving merges the host's variables with the text that was read, so
 * the same ConfigFile object has to do both if waiting or refused lines are to survive. A fresh
 * HostModel stands for a new session, and the messages printed on the way are collected for the
 * checks.
 */
#include "settings/config_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host_run.h"
#include "settings/settings_text.h"

namespace host_program {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder named after it, emptied first, so no test sees another's settings file.
// What is printed to output_ ends up in lines_.
class ConfigFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(HOST_RUNS_DIR) / "config_file_test" /
                  testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        output_.setWriter([this](std::string_view line, bool) { lines_.emplace_back(line); });
    }

    fs::path folder_;
    ConsoleOutput output_;
    std::vector<std::string> lines_;
};

TEST_F(ConfigFileTest, ValuesComeBackInTheNextSessionOnceTheirVariableIsRegistered) {
    // SetUp does not make the folder "deeper"; save has to create it.
    const fs::path file = folder_ / "deeper" / "host.cfg";
    {
        // This block is the first session. Its host is gone at the closing brace, so the value
        // found later can only have come from the file.
        auto host = host::HostModel::create();
        host->registerVariable("aCommand1", "", "Command 1", {}, true, true)
            ->setText("boost_power lt*2; say  two");
        // The last argument decides whether a variable is saved: it is false here, and the file
        // checked below has no line for this one.
        host->registerVariable("unsaved", "", "not saved", {}, true, false)->setText("x");
        bool written = false;
        EXPECT_TRUE(ConfigFile(file).save(*host, output_, &written));
        ASSERT_TRUE(written);
    }
    EXPECT_EQ(fs::directory_iterator(folder_ / "deeper")->path().filename(), "host.cfg")
        << "only the settings file is left in its folder";
    // The quotes keep the ';' and the double blank inside the value when the line is run again.
    EXPECT_EQ(readFile(file),
              std::string(kSettingsHeader) + "\naCommand1 \"boost_power lt*2; say  two\"\n");

    auto host = host::HostModel::create();
    Console console(host, output_);
    ConfigFile config(file);
    // Nothing is registered in this host yet, so the line is held back and read still succeeds.
    // Registering the variable does not run the line; applyWaiting does, and then the count falls
    // to 0.
    EXPECT_TRUE(config.read(console));
    EXPECT_EQ(config.waitingCount(), 1u);
    const auto variable = host->registerVariable("aCommand1", "", "Command 1", {}, true, true);
    EXPECT_TRUE(config.applyWaiting(console));
    EXPECT_EQ(variable->value(), "boost_power lt*2; say  two");
    EXPECT_EQ(config.waitingCount(), 0u);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(ConfigFileTest, AWaitingLineSurvivesASessionWithoutItsPlugin) {
    const fs::path file = folder_ / "host.cfg";
    writeFile(file, "aCommand2 \"lt\"\n");
    auto host = host::HostModel::create();
    Console console(host, output_);
    ConfigFile config(file);
    EXPECT_TRUE(config.read(console)) << "a line that waits has not failed";
    config.reportWaiting(output_);
    bool written = false;
    // This host has no variables at all, so the line written back comes from what config kept when
    // it read the file.
    EXPECT_TRUE(config.save(*host, output_, &written));
    ASSERT_TRUE(written);
    EXPECT_EQ(readFile(file), "aCommand2 \"lt\"\n");
    EXPECT_EQ(lines_, std::vector<std::string>{
                          file.string() +
                          ": 1 line waits for a plug-in to register the command or variable it "
                          "starts with: line 1 (aCommand2)"});
}

TEST_F(ConfigFileTest, AValueWithADoubleQuoteIsReportedAndNotWritten) {
    const fs::path file = folder_ / "host.cfg";
    auto host = host::HostModel::create();
    // The console cannot type a '"' into a value, but a plug-in's set can.
    host->registerVariable("aCommand1", "", "Command 1", {}, true, true)->setText("say \"hi\"");
    host->registerVariable("aCommand2", "", "Command 2", {}, true, true)->setText("lt");
    bool written = false;
    // The two answers differ on purpose: the result is false because one value was left out, while
    // written is true because the file was still made with aCommand2 in it.
    EXPECT_FALSE(ConfigFile(file).save(*host, output_, &written))
        << "what was left out is an error, for saveconfig to fail on";
    EXPECT_TRUE(written);
    ASSERT_EQ(lines_.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(lines_[0].rfind("error: cannot save aCommand1:", 0), 0u) << lines_[0];
    EXPECT_EQ(readFile(file), std::string(kSettingsHeader) + "\naCommand2 \"lt\"\n");
}

// A value the host refused at start leaves the variable as it was, so
// reading the line again gives the value the variable holds while nobody
// changed it: the player's text stays for them to mend. Once they set a value
// the save writes it.
TEST_F(ConfigFileTest, ARefusedValueStaysAsWrittenUntilTheVariableChanges) {
    const fs::path file = folder_ / "host.cfg";
    const struct {
        const char* what;
        const char* setAtConsole;
        const char* saved;
    } cases[] = {
        {"left alone", nullptr, "// mine\nstickweaver_LogMode banana // typo\n"},
        {"set to another value", "stickweaver_LogMode 2",
         "// mine\nstickweaver_LogMode \"2\" // typo\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each row, because the save at the end of a row may change the file.
        writeFile(file, "// mine\nstickweaver_LogMode banana // typo\n");
        auto host = host::HostModel::create();
        // The Int kind is what makes the host refuse "banana"; the variable keeps its "0".
        host->registerVariable("stickweaver_LogMode", "0", "", {}, true, true)
            ->setKind(host::VariableKind::Int);
        Console console(host, output_);
        ConfigFile config(file);
        EXPECT_FALSE(config.read(console)) << "the refused line is an error at start";
        if (c.setAtConsole != nullptr) {
            console.run(c.setAtConsole);
        }
        bool written = false;
        config.save(*host, output_, &written);
        ASSERT_TRUE(written);
        // Once the variable has changed, only the value is replaced, now in quotes; the comment
        // line above and the comment behind it stay.
        EXPECT_EQ(readFile(file), c.saved);
    }
}

// Reading fails when a line of the file fails or cannot be run, and a line
// that waits for its variable fails only when it runs and fails.
TEST_F(ConfigFileTest, ReadingAndApplyingSayWhetherEveryLineRan) {
    const fs::path file = folder_ / "host.cfg";
    // A line that fails during read is not kept for later, so applyWaiting still succeeds in those
    // rows.
    const struct {
        const char* what;
        const char* text;
        bool readSucceeds;
        bool applySucceeds;
    } cases[] = {
        {"known lines that succeed", "known 1\n# note\n\n", true, true},
        {"a known line that fails", "known 1\nknown x\n", false, true},
        {"a quote left open", "known 1\nknown \"2\n", false, true},
        {"a waiting line that later fails", "known 1\nlater x\n", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file, c.text);
        auto host = host::HostModel::create();
        host->registerVariable("known", "0", "", {}, true, false)->setKind(host::VariableKind::Int);
        Console console(host, output_);
        ConfigFile config(file);
        EXPECT_EQ(config.read(console), c.readSucceeds);
        // Registered only after read, so that "later x" waits first and then fails as a value that
        // is no Int. Registered earlier, it would fail in read like "known x".
        host->registerVariable("later", "0", "", {}, true, false)->setKind(host::VariableKind::Int);
        EXPECT_EQ(config.applyWaiting(console), c.applySucceeds);
    }
}

}  // namespace
}  // namespace host_program
