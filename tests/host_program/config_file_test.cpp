#include "config_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host_run.h"

namespace swhost {
namespace {

namespace fs = std::filesystem;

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

TEST(SettingLine, QuotesTheValueUnlessTheConsoleCannotReadItBack) {
    EXPECT_EQ(settingLine("aCommand1", "boost_power lt*2; x"), "aCommand1 \"boost_power lt*2; x\"");
    EXPECT_EQ(settingLine("aCommand1", ""), "aCommand1 \"\"");
    EXPECT_EQ(settingLine("aCommand1", "say \"hi\""), std::nullopt);
    EXPECT_EQ(settingLine("aCommand1", "a\nb"), std::nullopt);
}

TEST_F(ConfigFileTest, ValuesComeBackInTheNextSessionOnceTheirVariableIsRegistered) {
    const fs::path file = folder_ / "deeper" / "host.cfg";
    {
        auto host = host::HostModel::create();
        host->registerVariable("aCommand1", "", "Command 1", {}, true, true)
            ->setText("boost_power lt*2; say  two");
        host->registerVariable("unsaved", "", "not saved", {}, true, false)->setText("x");
        ASSERT_TRUE(ConfigFile(file).write(*host, output_));
    }
    EXPECT_FALSE(fs::exists(folder_ / "deeper" / "host.cfg.new"));
    EXPECT_EQ(readFile(file),
              "# stickweaver-host settings: console lines, read at start, written on exit\n"
              "aCommand1 \"boost_power lt*2; say  two\"\n");

    auto host = host::HostModel::create();
    Console console(host, output_);
    ConfigFile config(file);
    config.read(console);
    EXPECT_EQ(config.waitingCount(), 1u);
    const auto variable = host->registerVariable("aCommand1", "", "Command 1", {}, true, true);
    config.applyWaiting(console);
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
    config.read(console);
    ASSERT_TRUE(config.write(*host, output_));
    EXPECT_NE(readFile(file).find("aCommand2 \"lt\"\n"), std::string::npos);
}

TEST_F(ConfigFileTest, AFailedWriteLeavesTheOldFileAndSaysSo) {
    const fs::path file = folder_ / "host.cfg";
    writeFile(file, "old\n");
    // A folder where the new file should go makes the write fail.
    fs::create_directories(folder_ / "host.cfg.new");
    auto host = host::HostModel::create();
    EXPECT_FALSE(ConfigFile(file).write(*host, output_));
    EXPECT_EQ(readFile(file), "old\n");
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].rfind("error: cannot write", 0), 0u) << lines_[0];
}

TEST_F(ConfigFileTest, AValueWithADoubleQuoteIsReportedAndNotWritten) {
    const fs::path file = folder_ / "host.cfg";
    auto host = host::HostModel::create();
    // The console cannot type a '"' into a value, but a plug-in's set can.
    host->registerVariable("aCommand1", "", "Command 1", {}, true, true)->setText("say \"hi\"");
    host->registerVariable("aCommand2", "", "Command 2", {}, true, true)->setText("lt");
    EXPECT_TRUE(ConfigFile(file).write(*host, output_));
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].rfind("error: cannot save aCommand1:", 0), 0u) << lines_[0];
    EXPECT_EQ(readFile(file),
              "# stickweaver-host settings: console lines, read at start, written on exit\n"
              "aCommand2 \"lt\"\n");
}

}  // namespace
}  // namespace swhost
