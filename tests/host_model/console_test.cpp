/*
 * Runs console lines through a HostModel and checks what they change, return and log. A line is
 * split into commands, and each name is looked up as a command or a variable: a command gets its
 * words as arguments, a variable is set, or printed when it stands alone. The fixture supplies
 * three variables and one recording command, and tests read results back through value, calls and
 * logLines. Later tests replace the log with sinks and cover callers, throwing handlers,
 * self-removal and repeated registration.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_model.h"
#include "host_sdk/plugin.h"

namespace host {
namespace {

// Googletest builds a new fixture for each test, so each starts with its own model, default values
// and no recorded calls.
class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() {
        model->registerVariable("aCommand1", "", "Command 1 to execute", {}, true, true);
        model->registerVariable("boost_power", "0", "boost", {}, true, true);
        model->registerVariable("stickweaver_LogMode", "0", "0=None, 1=On Change, 2=Always",
                                {true, 0.0f, true, 2.0f}, true, true);
        // The kind matters to the failing cases: a text variable would accept "two" as it stands,
        // while an int refuses it.
        model->findVariable("stickweaver_LogMode")->setKind(VariableKind::Int);
        model->registerCommand("record", "keeps its arguments",
                               [this](const std::vector<std::string>& args) {
                                   calls.push_back(args);
                                   return true;
                               });
    }

    // The lookup result is dereferenced unchecked, so name must be a registered variable.
    std::string value(const std::string& name) const { return model->findVariable(name)->value(); }

    std::shared_ptr<HostModel> model = HostModel::create();
    std::vector<std::vector<std::string>> calls;
};

// calls holds arguments only, without the command's name. An empty list means record never ran,
// while {{}} means it ran once with no arguments.
struct LineCase {
    const char* line;
    const char* templateText;
    const char* power;
    std::vector<std::vector<std::string>> calls;
};

TEST_F(ConsoleTest, SplitsCommandsAndWordsOutsideQuotes) {
    // Blanks and tabs part words, and semicolons part commands, but only outside quotes. A
    // variable's words are joined again with single blanks, so runs of blanks survive only when
    // quoted. Quotes may open inside a word: pre"fix; in"side becomes one word, prefix; inside. An
    // empty pair of quotes still counts as a word, so record "" "" gets two empty arguments.
    const LineCase cases[] = {
        {"aCommand1 boost_power lt*2", "boost_power lt*2", "0", {}},
        {"aCommand1    boost_power   lt*2  ", "boost_power lt*2", "0", {}},
        {"aCommand1 \"boost_power   lt*2\"", "boost_power   lt*2", "0", {}},
        {"aCommand1 \"a;b\"; boost_power 5", "a;b", "5", {}},
        {"aCommand1 x;boost_power 2;record a \"b c\" d", "x", "2", {{"a", "b c", "d"}}},
        {";; boost_power 3 ;;", "", "3", {}},
        {"aCommand1 \"\"", "", "0", {}},
        {"aCommand1 pre\"fix; in\"side", "prefix; inside", "0", {}},
        {"record \"\" \"\"", "", "0", {{"", ""}}},
        {"record", "", "0", {{}}},
        {"record\ta\t\tb c", "", "0", {{"a", "b", "c"}}},
        {"boost_power\t6", "", "6", {}},
        {"aCommand1\t\"x\ty\"", "x\ty", "0", {}},
        {"", "", "0", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Puts both variables back before each row. The quotes are needed: aCommand1 alone would
        // print the value, not empty it.
        model->execute("aCommand1 \"\"; boost_power 0");
        calls.clear();
        model->clearLog();

        EXPECT_TRUE(model->execute(c.line));

        EXPECT_EQ(value("aCommand1"), c.templateText);
        EXPECT_EQ(value("boost_power"), c.power);
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(model->logLines().empty());
    }
}

TEST_F(ConsoleTest, VariableAloneIsPrinted) {
    // The quotes here only group the words and are not stored; the printed line adds its own
    // around the value.
    model->execute("aCommand1 \"boost_power lt*2\"");
    EXPECT_TRUE(model->execute("aCommand1; stickweaver_LogMode"));
    EXPECT_EQ(model->logLines(), (std::vector<std::string>{"aCommand1 = \"boost_power lt*2\"",
                                                           "stickweaver_LogMode = \"0\""}));
}

TEST_F(ConsoleTest, SetReachesEveryBoundValueOfEachType) {
    auto text = std::make_shared<std::string>();
    // The numbers start at -1, outside the variable's range of 0 to 2, so a match later proves
    // they were written.
    auto number = std::make_shared<int>(-1);
    auto flag = std::make_shared<bool>(false);
    auto otherNumber = std::make_shared<int>(-1);
    const auto mode = model->findVariable("stickweaver_LogMode");
    mode->bindText(text, kHostOwner);
    mode->bindInt(number, kHostOwner);
    mode->bindBool(flag, kHostOwner);
    mode->bindInt(otherNumber, kHostOwner);

    ASSERT_TRUE(model->execute("stickweaver_LogMode 2"));
    EXPECT_EQ(*text, "2");
    EXPECT_EQ(*number, 2);
    EXPECT_EQ(*otherNumber, 2);
    EXPECT_TRUE(*flag);

    // A value out of range is clamped, not refused: 9 becomes 2 and -3 becomes 0, and the command
    // still succeeds.
    ASSERT_TRUE(model->execute("stickweaver_LogMode 9"));
    EXPECT_EQ(value("stickweaver_LogMode"), "2");

    ASSERT_TRUE(model->execute("stickweaver_LogMode -3"));
    EXPECT_EQ(*text, "0");
    EXPECT_EQ(*number, 0);
    EXPECT_EQ(*otherNumber, 0);
    EXPECT_FALSE(*flag);
}

struct FailingCase {
    const char* line;
    std::vector<std::string> log;
};

// None of these touch a variable or run the command; each says why in one line.
TEST_F(ConsoleTest, FailingCommandsChangeNothingAndSayWhy) {
    // Names are case-sensitive, and an empty quoted name is looked up like any other. The words
    // after a variable are joined before conversion, so 1 2 fails as one text. An open quote stops
    // the whole line before anything runs: in the last row boost_power keeps 0.5 although its own
    // command is complete.
    const FailingCase cases[] = {
        {"foo", {"Unknown command or variable: foo"}},
        {"foo aCommand1 x", {"Unknown command or variable: foo"}},
        {"BOOST_POWER 1", {"Unknown command or variable: BOOST_POWER"}},
        {"\"\" 1", {"Unknown command or variable: "}},
        {"stickweaver_LogMode two", {"Cannot set stickweaver_LogMode to \"two\": not a number"}},
        {"stickweaver_LogMode 1 2", {"Cannot set stickweaver_LogMode to \"1 2\": not a number"}},
        {"aCommand1 \"x; record y", {"Unterminated quote, nothing run: aCommand1 \"x; record y"}},
        {"boost_power 1; record \"a",
         {"Unterminated quote, nothing run: boost_power 1; record \"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        model->execute("aCommand1 keep; boost_power 0.5; stickweaver_LogMode 1");
        model->clearLog();

        EXPECT_FALSE(model->execute(c.line));

        EXPECT_EQ(value("aCommand1"), "keep");
        EXPECT_EQ(value("boost_power"), "0.5");
        EXPECT_EQ(value("stickweaver_LogMode"), "1");
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(model->logLines(), c.log);
    }
}

TEST_F(ConsoleTest, OneFailingCommandDoesNotStopTheOthersOnItsLine) {
    // The result covers the whole line: one failure makes it false, even though the commands on
    // both sides of it took effect.
    EXPECT_FALSE(model->execute("boost_power 1; nope; record z"));
    EXPECT_EQ(value("boost_power"), "1");
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"z"}}));
    EXPECT_EQ(model->logLines(), (std::vector<std::string>{"Unknown command or variable: nope"}));
}

TEST_F(ConsoleTest, LoggedLineComesBeforeWhatItCauses) {
    // The second argument asks for the line itself to be logged; it must come first so that the
    // error below it can be traced to it.
    EXPECT_FALSE(model->execute("nope 1", true));
    EXPECT_EQ(model->logLines(),
              (std::vector<std::string>{"nope 1", "Unknown command or variable: nope"}));
}

TEST_F(ConsoleTest, LogSinkSeesEveryLine) {
    std::vector<std::string> seen;
    model->setLogSink([&seen](const std::string& line) { seen.push_back(line); });
    model->log("hello");
    model->execute("boost_power");
    EXPECT_EQ(seen, (std::vector<std::string>{"hello", "boost_power = \"0\""}));
    // The sink owns them: a long session must not pile the lines up twice.
    EXPECT_TRUE(model->logLines().empty());

    // Without a sink, lines collect in the model again. This also drops the lambda's reference to
    // seen, which goes out of scope before the fixture's model does.
    model->setLogSink(nullptr);
    model->log("kept");
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(model->logLines(), std::vector<std::string>{"kept"});
}

// With a report sink, errors and notices leave the log and name whose line
// it was: the host's, or the plug-in that ran it through its handle.
TEST_F(ConsoleTest, ReportSinkGetsErrorsAndNoticesWithTheirCaller) {
    std::vector<std::string> reports;
    model->setReportSink([&reports](const HostModel::ConsoleReport& report) {
        const char* kind =
            report.kind == HostModel::ConsoleReport::Kind::Error ? "error" : "notice";
        reports.push_back(std::string(kind) + " " + std::to_string(report.caller) + " " +
                          report.text);
    });
    BakkesMod::Plugin::BakkesModPlugin loaded;
    // Attaching gives the plug-in its cvarManager, so it must come before the executeCommand calls
    // below, and it yields the id that the reports carry.
    const OwnerId plugin = model->attach("stickweaver", loaded);
    OwnerId callerInside = kHostOwner;
    // The host registers this command but the plug-in runs it, so currentCaller must name whoever
    // ran the line, not whoever registered the command.
    model->registerCommand("whose", "", [&](const std::vector<std::string>&) {
        callerInside = model->currentCaller();
        return true;
    });

    EXPECT_FALSE(model->execute("nope"));
    EXPECT_TRUE(model->execute("stickweaver_LogMode 9"));
    // The open quote keeps this whole line from running, so nope brings no report of its own and
    // whose is not called; the next line calls it.
    loaded.cvarManager->executeCommand("nope; whose; stickweaver_LogMode \"x", false);
    loaded.cvarManager->executeCommand("whose", false);

    const std::string host = std::to_string(kHostOwner);
    const std::string id = std::to_string(plugin);
    EXPECT_EQ(reports,
              (std::vector<std::string>{
                  "error " + host + " Unknown command or variable: nope",
                  "notice " + host + " stickweaver_LogMode set to 2, not 9: its maximum is 2",
                  "error " + id +
                      " Unterminated quote, nothing run: nope; whose; "
                      "stickweaver_LogMode \"x"}));
    EXPECT_EQ(callerInside, plugin);
    // The caller is set back once the plug-in's line is done, or later host lines would be
    // reported under the plug-in's name.
    EXPECT_EQ(model->currentCaller(), kHostOwner);
    EXPECT_EQ(model->ownerName(plugin), "stickweaver");
    EXPECT_TRUE(model->logLines().empty());
}

TEST_F(ConsoleTest, ThrowingCommandIsReportedWithItsOwner) {
    const OwnerId owner = model->addPlugin("stickweaver");
    // The handler is registered with its owner so that the message can name the plug-in. The
    // exception must not leave execute: the line returns false, and boost_power 4 still runs.
    model->registerCommand(
        "explode", "",
        [](const std::vector<std::string>&) -> bool { throw std::runtime_error("boom"); }, owner);
    EXPECT_FALSE(model->execute("explode; boost_power 4"));
    EXPECT_EQ(value("boost_power"), "4");
    EXPECT_EQ(
        model->logLines(),
        (std::vector<std::string>{"plug-in 'stickweaver' failed in command \"explode\": boom"}));
}

// A command that says it failed fails its line, and only its line: the
// commands after it still run, and it is no fault of its owner's.
TEST_F(ConsoleTest, CommandThatReturnsFailureFailsItsLine) {
    model->registerCommand("refuse", "", [](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(model->execute("refuse; boost_power 4"));
    EXPECT_EQ(value("boost_power"), "4");
    // An earlier failure does not carry over: the next line succeeds, and neither line logged
    // anything.
    EXPECT_TRUE(model->execute("record a"));
    EXPECT_TRUE(model->logLines().empty());
}

TEST_F(ConsoleTest, CommandMayRemoveItselfWhileRunning) {
    int runs = 0;
    auto token = std::make_shared<int>(0);
    model->registerCommand("once", "", [this, &runs, token](const std::vector<std::string>&) {
        ++runs;
        model->removeCommand("once");
        EXPECT_EQ(*token, 0);  // the handler's captures are still alive here
        return true;
    });
    // Now only the handler's captures keep the number alive. If removing the command destroyed the
    // handler while it runs, the read of token inside it would touch freed memory.
    token.reset();
    EXPECT_TRUE(model->execute("once"));
    EXPECT_FALSE(model->execute("once"));
    EXPECT_EQ(runs, 1);
}

TEST_F(ConsoleTest, SecondRegistrationKeepsTheValue) {
    model->execute("boost_power 1.5");
    // The new limits have a maximum of 1, below the current 1.5, so taking them over with a clamp
    // would show in the value. The call returns the variable already there, with its first
    // description.
    const auto again =
        model->registerVariable("boost_power", "7", "other", {true, 0.f, true, 1.f}, false, false);
    EXPECT_EQ(again, model->findVariable("boost_power"));
    EXPECT_EQ(again->value(), "1.5");
    EXPECT_EQ(again->description(), "boost");
}

}  // namespace
}  // namespace host
