// Each script in scripts/ runs through the host program with --script; its
// whole output, with the exit code, must equal the transcript in golden/.
// A script may hold directives in comment lines of its own:
//   #! args: ...            more command-line arguments for every run
//   #! next run             ends one run of the host and starts the next, in
//                           the same folder (so a settings file carries over)
//   #! show file: NAME      after the run, the transcript shows that file
//   #! same on windows      the Windows build plays the script too and must
//                           give the very same transcript; the others need
//                           what only the POSIX build has (virtual pads) or
//                           name files the POSIX way
// With STICKWEAVER_UPDATE_GOLDENS=1 the transcripts are written instead of
// compared (target update_host_goldens); read every one before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host_run.h"

namespace fs = std::filesystem;

namespace {

struct ScriptRun {
    std::string text;
    std::vector<std::string> args;
    std::vector<std::string> shownFiles;
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string word; in >> word;) {
        result.push_back(word);
    }
    return result;
}

std::vector<ScriptRun> splitRuns(const std::string& script) {
    std::vector<ScriptRun> runs(1);
    std::vector<std::string> args;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#! args:", 0) == 0) {
            const auto more = words(line.substr(8));
            args.insert(args.end(), more.begin(), more.end());
        } else if (line == "#! next run") {
            runs.emplace_back();
            continue;
        } else if (line.rfind("#! show file:", 0) == 0) {
            runs.back().shownFiles.push_back(words(line.substr(13)).at(0));
        }
        runs.back().text += line + "\n";
    }
    for (auto& run : runs) {
        run.args = args;
    }
    return runs;
}

bool playsOnThisPlatform(const fs::path& script) {
#if defined(_WIN32)
    std::istringstream in(readFile(script));
    for (std::string line; std::getline(in, line);) {
        if (line == "#! same on windows") {
            return true;
        }
    }
    return false;
#else
    (void)script;
    return true;
#endif
}

std::vector<std::string> scriptNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(HOST_SCRIPTS_DIR)) {
        if (entry.path().extension() == ".txt" && playsOnThisPlatform(entry.path())) {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string transcriptOf(const std::string& name, const fs::path& script) {
    const fs::path folder = fs::path(HOST_RUNS_DIR) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Files beside the scripts (for exec and such) are there for every run.
    for (const auto& entry : fs::directory_iterator(fs::path(HOST_SCRIPTS_DIR) / "files")) {
        fs::copy_file(entry.path(), folder / entry.path().filename());
    }
    const auto runs = splitRuns(readFile(script));
    const std::string scriptFile = name + ".txt";
    std::string transcript;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs.size() > 1) {
            transcript += "[run " + std::to_string(i + 1) + "]\n";
        }
        writeFile(folder / scriptFile, runs[i].text);
        std::vector<std::string> args{"--module-dir", HOST_MODULE_DIR, "--script", scriptFile};
        args.insert(args.end(), runs[i].args.begin(), runs[i].args.end());
        const HostRun run = runProgram(HOST_PROGRAM, args, folder);
        transcript += run.output;
        transcript += "[exit code " + std::to_string(run.exitCode) + "]\n";
        for (const auto& file : runs[i].shownFiles) {
            transcript += "[file " + file + "]\n" + readFile(folder / file) + "[end of file]\n";
        }
    }
    return transcript;
}

// The one difference a Windows transcript may show: the host names module
// files with the platform's ending, "stickweaver.dll" for "stickweaver.so".
std::string withPosixModuleFileNames(std::string text) {
#if defined(_WIN32)
    const std::string windowsEnding = ".dll";
    const auto isNamePart = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    std::size_t at = 0;
    while ((at = text.find(windowsEnding, at)) != std::string::npos) {
        const std::size_t after = at + windowsEnding.size();
        if (at > 0 && isNamePart(text[at - 1]) &&
            (after == text.size() || !isNamePart(text[after]))) {
            text.replace(at, windowsEnding.size(), ".so");
        }
        ++at;
    }
#endif
    return text;
}

// The module folder the runs are given differs from machine to machine.
std::string withModuleFolderNamed(std::string text) {
    const std::string folder = HOST_MODULE_DIR;
    for (std::size_t at = 0; (at = text.find(folder, at)) != std::string::npos;) {
        text.replace(at, folder.size(), "MODULE_DIR");
    }
    return text;
}

void compareWithGolden(const std::string& name, const fs::path& script) {
    const std::string actual =
        withModuleFolderNamed(withPosixModuleFileNames(transcriptOf(name, script)));
    writeFile(fs::path(HOST_RUNS_DIR) / name / "transcript.out", actual);
    const fs::path golden = fs::path(HOST_GOLDEN_DIR) / (name + ".out");
    const char* update = std::getenv("STICKWEAVER_UPDATE_GOLDENS");
    if (update != nullptr && std::string(update) == "1") {
        fs::create_directories(golden.parent_path());
        writeFile(golden, actual);
        std::cout << "wrote " << golden << "\n";
        return;
    }
    ASSERT_TRUE(fs::exists(golden))
        << "no transcript " << golden << " (build update_host_goldens, then read it)";
    EXPECT_EQ(readFile(golden), actual)
        << "the actual transcript is in " << HOST_RUNS_DIR << "/" << name << "/transcript.out";
}

class GoldenTranscript : public testing::TestWithParam<std::string> {};

TEST_P(GoldenTranscript, MatchesTheStoredTranscript) {
    compareWithGolden(GetParam(), fs::path(HOST_SCRIPTS_DIR) / (GetParam() + ".txt"));
}

#if !defined(_WIN32)
// The demo that the README's run command plays. It plugs virtual pads.
TEST(Demo, MatchesTheStoredTranscript) {
    compareWithGolden("demo", fs::path(HOST_EXAMPLES_DIR) / "demo.txt");
}
#endif

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenTranscript, testing::ValuesIn(scriptNames()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return param.param;
                         });

// Standard input that is not a terminal is a script as well.
TEST(ScriptFromStandardInput, RunsLikeAScriptAndNamesTheFailingLine) {
    const fs::path folder = fs::path(HOST_RUNS_DIR) / "standard_input";
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeFile(folder / "input.txt",
              "echo from standard input\nnonsense_command\necho not reached\n");
    const HostRun run =
        runProgram(HOST_PROGRAM, {"--module-dir", HOST_MODULE_DIR}, folder, folder / "input.txt");
    EXPECT_EQ(run.output,
              "> echo from standard input\n"
              "from standard input\n"
              "> nonsense_command\n"
              "error: <stdin>:2: Unknown command or variable: nonsense_command\n"
              "error: <stdin>:2: the script stops at its first error\n");
    EXPECT_EQ(run.exitCode, 1);
}

}  // namespace
