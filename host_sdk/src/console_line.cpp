#include "host/console_line.h"

#include <utility>

namespace host {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class LineSplitter {
public:
    void take(char c) {
        if (c == '"') {
            inQuotes_ = !inQuotes_;
            wordStarted_ = true;  // so "" still makes a word
        } else if (inQuotes_) {
            word_ += c;
        } else if (c == ';') {
            endCommand();
        } else if (isBlank(c)) {
            endWord();
        } else {
            word_ += c;
            wordStarted_ = true;
        }
    }

    ConsoleLine finish() && {
        endCommand();
        line_.unterminatedQuote = inQuotes_;
        if (inQuotes_) {
            line_.commands.clear();
        }
        return std::move(line_);
    }

private:
    void endWord() {
        if (wordStarted_) {
            words_.push_back(std::move(word_));
            word_.clear();
            wordStarted_ = false;
        }
    }

    void endCommand() {
        endWord();
        if (!words_.empty()) {
            line_.commands.push_back(std::move(words_));
            words_.clear();
        }
    }

    ConsoleLine line_;
    std::vector<std::string> words_;
    std::string word_;
    bool wordStarted_ = false;
    bool inQuotes_ = false;
};

}  // namespace

ConsoleLine splitConsoleLine(std::string_view line) {
    LineSplitter splitter;
    for (const char c : line) {
        splitter.take(c);
    }
    return std::move(splitter).finish();
}

}  // namespace host
