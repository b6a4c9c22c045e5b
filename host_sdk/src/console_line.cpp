/*
 * Splits a console line into commands at semicolons and into words at blanks, with double quotes
 * turning both into plain text. It alternates between taking whole runs of ordinary characters and
 * handling one delimiter, gathering characters into a word, words into a command and commands into
 * the result. If the caller passes a sources list, it is filled in step, so that every character
 * of a word is paired with its position in the line.
 */
#include "host/console_line.h"

#include <utility>

namespace host {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class LineSplitter {
public:
    explicit LineSplitter(ConsoleLineSources* sources) : sources_(sources) {}

    // Where the bytes from start on that go into the word being built as
    // they are end: a plugin's delivery is mostly such runs, taken whole.
    std::size_t endOfRun(std::string_view line, std::size_t start) const {
        std::size_t end = start;
        // Inside quotes only the next quote ends the run; outside, a semicolon or blank does too.
        // A delimiter at start gives start back, which tells the loop to use take instead.
        while (end < line.size() && line[end] != '"' &&
               (inQuotes_ || (line[end] != ';' && !isBlank(line[end])))) {
            ++end;
        }
        return end;
    }

    void takeRun(std::string_view line, std::size_t start, std::size_t end) {
        word_.append(line, start, end - start);
        wordStarted_ = true;
        if (sources_ != nullptr) {
            for (std::size_t position = start; position < end; ++position) {
                wordSource_.push_back(position);
            }
        }
    }

    void take(char c, std::size_t position) {
        if (c == '"') {
            inQuotes_ = !inQuotes_;
            wordStarted_ = true;  // so "" still makes a word
        } else if (inQuotes_) {
            append(c, position);
        } else if (c == ';') {
            endCommand();
        } else if (isBlank(c)) {
            endWord();
        } else {
            append(c, position);
            wordStarted_ = true;
        }
    }

    // Callable only on an expiring splitter, because the result is moved out of it.
    ConsoleLine finish() && {
        endCommand();
        line_.unterminatedQuote = inQuotes_;
        // An open quote leaves the split in doubt, so no command is handed out, not even those
        // already complete.
        if (inQuotes_) {
            line_.commands.clear();
            if (sources_ != nullptr) {
                sources_->clear();
            }
        }
        return std::move(line_);
    }

private:
    void append(char c, std::size_t position) {
        word_ += c;
        if (sources_ != nullptr) {
            wordSource_.push_back(position);
        }
    }

    void endWord() {
        if (wordStarted_) {
            words_.push_back(std::move(word_));
            word_.clear();
            wordStarted_ = false;
            if (sources_ != nullptr) {
                wordSources_.push_back(std::move(wordSource_));
                wordSource_.clear();
            }
        }
    }

    void endCommand() {
        endWord();
        // Stray semicolons, as in ";;", yield no command, so every command handed out has at least
        // one word.
        if (!words_.empty()) {
            line_.commands.push_back(std::move(words_));
            words_.clear();
            if (sources_ != nullptr) {
                sources_->push_back(std::move(wordSources_));
            }
        }
        wordSources_.clear();
    }

    ConsoleLineSources* sources_;
    std::vector<std::size_t> wordSource_;
    std::vector<std::vector<std::size_t>> wordSources_;

    ConsoleLine line_;
    std::vector<std::string> words_;
    std::string word_;
    bool wordStarted_ = false;
    bool inQuotes_ = false;
};

}  // namespace

ConsoleLine splitConsoleLine(std::string_view line) {
    return splitConsoleLine(line, nullptr);
}

ConsoleLine splitConsoleLine(std::string_view line, ConsoleLineSources* sources) {
    if (sources != nullptr) {
        sources->clear();
    }
    LineSplitter splitter(sources);
    // For a "b;c";d this gives two commands: the words a and b;c, then the word d.
    for (std::size_t position = 0; position < line.size();) {
        const std::size_t runEnd = splitter.endOfRun(line, position);
        if (runEnd != position) {
            splitter.takeRun(line, position, runEnd);
            position = runEnd;
        } else {
            splitter.take(line[position], position);
            ++position;
        }
    }
    return std::move(splitter).finish();
}

}  // namespace host
