#include "settings/config_file.h"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "console/failure.h"
#include "console/line_comment.h"
#include "console/line_reader.h"
#include "console/read_lines.h"
#include "console/text_lines.h"
#include "host/console_line.h"
#include "settings/atomic_file.h"
#include "settings/settings_text.h"
#include "terminal/descriptor_io.h"

namespace host_program {
namespace {

const char* const kAsideEnding = ".session";

// The commands a line of the file runs.
host::ConsoleLine commandsOf(std::string_view line) {
    return host::splitConsoleLine(withoutComment(line));
}

// The first word of the command a line of the file runs first.
std::string firstWord(const host::ConsoleLine& parsed) {
    return parsed.commands.empty() ? std::string() : parsed.commands.front().front();
}

bool leavesAQuoteOpen(std::string_view line) {
    // Most lines hold no quote, and need no splitting to know.
    return line.find('"') != std::string_view::npos && commandsOf(line).unterminatedQuote;
}

bool isKnown(const host::HostModel& host, const std::string& word) {
    return host.findVariable(word) || host.hasCommand(word);
}

std::vector<SavedValue> savedValues(const host::HostModel& host) {
    std::vector<SavedValue> values;
    for (const auto& variable : host.variables()) {
        if (variable->saveToConfig()) {
            values.push_back({variable->name(), variable->value()});
        }
    }
    return values;
}

// Whether setting the variable to text gives the value it has now: then its
// line stays as the player wrote it ("1.0" for an int that holds "1"). A text
// the host refuses leaves the variable at its default, so the player's line
// (a typo to mend) stays while nobody changed the variable.
bool settingGivesValueNow(const host::HostModel& host, const std::string& name,
                          const std::string& text) {
    const auto variable = host.findVariable(name);
    if (!variable) {
        return true;
    }
    host::ConsoleVariable scratch(name, variable->defaultValue(), "", variable->limits(), false,
                                  false);
    scratch.setKind(variable->kind());
    scratch.setText(text);
    return scratch.value() == variable->value();
}

// True when there were none to report.
bool reportUnwritable(const std::vector<SettingsRewrite::Unwritable>& left, ConsoleOutput& output) {
    for (const auto& value : left) {
        output.error("cannot save " + value.name + ": " + value.why);
    }
    return left.empty();
}

// PATH.session, or PATH.session.2, .3 ... when an earlier run that could not
// write PATH left its settings there: they are the player's too.
std::filesystem::path freeAsidePath(const std::filesystem::path& path) {
    std::filesystem::path aside = path;
    aside += kAsideEnding;
    std::error_code ignored;
    for (int number = 2; std::filesystem::symlink_status(aside, ignored).type() !=
                         std::filesystem::file_type::not_found;
         ++number) {
        aside = path;
        aside += kAsideEnding + std::string(".") + std::to_string(number);
    }
    return aside;
}

std::string sizeText(std::uintmax_t bytes) {
    return std::to_string(bytes) + " bytes";
}

// The settings file's bytes in *bytes ("" when there is no file); false,
// *err saying why, when it cannot be read or holds more than
// kMaxSettingsFileSize. now is "" at start and " now" at a save. No more
// than the limit and one byte is ever read.
bool readSettingsBytes(const std::filesystem::path& path, const std::string& now,
                       std::string* bytes, std::string* err) {
    bytes->clear();
    int descriptor = -1;
    std::string why;
    if (!openRegularFile(path, &descriptor, &why)) {
        return fail(err, "cannot read it" + now + ": " + why);
    }
    if (descriptor < 0) {
        return true;
    }
    std::vector<char> chunk(64 * 1024);
    bool read = true;
    while (bytes->size() <= kMaxSettingsFileSize) {
        const long count = readFrom(descriptor, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            read = count == 0;
            why = read ? "" : std::generic_category().message(errno);
            break;
        }
        bytes->append(chunk.data(), static_cast<std::size_t>(count));
    }
    closeDescriptor(descriptor);
    if (!read) {
        bytes->clear();
        return fail(err, "cannot read it" + now + ": " + why);
    }
    if (bytes->size() > kMaxSettingsFileSize) {
        bytes->clear();
        bytes->shrink_to_fit();
        std::error_code unknown;
        const std::uintmax_t size = std::filesystem::file_size(path, unknown);
        return fail(err, "it is" + now + " " +
                             (unknown ? "over " + sizeText(kMaxSettingsFileSize) : sizeText(size)) +
                             ", more than the " + sizeText(kMaxSettingsFileSize) +
                             " (4 MiB) a settings file may hold");
    }
    return true;
}

// The number of the first line the host cannot run as it stands (over the
// length limit, or a quote left open), or 0.
std::size_t firstUnparsableLine(std::string_view file) {
    TextLines lines(file);
    for (std::size_t number = 1; const auto line = lines.next(); ++number) {
        if (line->tooLong || leavesAQuoteOpen(line->text)) {
            return number;
        }
    }
    return 0;
}

}  // namespace

bool usableSettingsFile(const std::filesystem::path& path, std::string* err) {
    if (const auto kind = notARegularFile(path)) {
        return fail(err, "the settings file " + path.string() + " is " + *kind +
                             ", not a regular file; the host leaves it alone (name a regular file "
                             "with --config, or use --no-config)");
    }
    return true;
}

void ConfigFile::keepAside(ConsoleOutput& output, const std::string& why) {
    if (aside_.empty()) {
        aside_ = freeAsidePath(path_);
    }
    output.error(path_.string() + ": " + why + "; this run leaves the file as it is and saves " +
                 "its settings to " + asidePath().string());
}

// Counts the readings of text_ under way: a line run from it may load a
// plug-in, which applies the waiting lines in turn, and the text must
// outlive every one of them.
class ConfigFile::TextInUse {
public:
    explicit TextInUse(ConfigFile& file) : file_(file) { ++file_.readers_; }
    TextInUse(const TextInUse&) = delete;
    TextInUse& operator=(const TextInUse&) = delete;
    ~TextInUse() {
        if (--file_.readers_ == 0 && file_.waitingCount_ == 0) {
            file_.text_.clear();
            file_.text_.shrink_to_fit();
            file_.waiting_.clear();
            file_.waiting_.shrink_to_fit();
        }
    }

private:
    ConfigFile& file_;
};

bool ConfigFile::read(Console& console) {
    ConsoleOutput& output = console.output();
    const TextInUse inUse(*this);
    std::string why;
    waiting_.clear();
    waitingCount_ = 0;
    if (!readSettingsBytes(path_, "", &text_, &why)) {
        keepAside(output, why);
        return false;
    }
    bool clean = true;
    bool parsable = true;
    const auto runLine = [&](const InputLine& line, std::size_t number) {
        waiting_.resize(number, false);
        const host::ConsoleLine parsed = commandsOf(line.text);
        if (parsed.unterminatedQuote) {
            output.error("a double quote is left open, so the line is not run");
            parsable = false;
            return true;
        }
        if (parsed.commands.empty()) {
            return true;
        }
        if (!isKnown(console.host(), firstWord(parsed))) {
            waiting_[number - 1] = true;
            ++waitingCount_;
            return true;
        }
        clean = console.run(line.text) && clean;
        return true;
    };
    HeldLines lines(text_);
    std::size_t lastLine = 0;
    // A line over the length limit is reported there and not run.
    parsable =
        readLines(lines, path_.string(), output, runLine, {}, TooLongLine::Skipped, &lastLine) &&
        parsable;
    if (!parsable) {
        keepAside(output, "holds lines that cannot be parsed");
    }
    return clean && parsable;
}

bool ConfigFile::applyWaiting(Console& console) {
    const TextInUse inUse(*this);
    bool clean = true;
    TextLines lines(text_);
    for (std::size_t number = 1; waitingCount_ > 0 && number <= waiting_.size(); ++number) {
        const auto line = lines.next();
        if (!line || !waiting_[number - 1] ||
            !isKnown(console.host(), firstWord(commandsOf(line->text)))) {
            continue;
        }
        // Taken out before it runs: a line may load a plug-in, which applies
        // the waiting lines in turn.
        waiting_[number - 1] = false;
        --waitingCount_;
        const auto place = console.output().at(path_.string(), number);
        clean = console.run(line->text) && clean;
    }
    return clean;
}

void ConfigFile::reportWaiting(ConsoleOutput& output) const {
    if (waitingCount_ == 0) {
        return;
    }
    // The first few by name; a whole file of a plug-in's lines would make a
    // line too long to read.
    constexpr std::size_t kNamed = 3;
    std::string list;
    std::size_t named = 0;
    TextLines lines(text_);
    for (std::size_t number = 1; named < kNamed && number <= waiting_.size(); ++number) {
        const auto line = lines.next();
        if (line && waiting_[number - 1]) {
            list += (named++ == 0 ? "" : ", ") + std::string("line ") + std::to_string(number) +
                    " (" + firstWord(commandsOf(line->text)) + ")";
        }
    }
    if (waitingCount_ > kNamed) {
        list += " and " + std::to_string(waitingCount_ - kNamed) + " more";
    }
    const bool one = waitingCount_ == 1;
    output.info(path_.string() + ": " + std::to_string(waitingCount_) +
                (one ? " line waits for a plug-in to register the command or variable it starts "
                       "with: "
                     : " lines wait for a plug-in to register the command or variable they "
                       "start with: ") +
                list);
}

bool ConfigFile::saveAside(const host::HostModel& host, ConsoleOutput& output, bool* written) {
    const SettingsRewrite fresh = rewriteSettings(
        "", savedValues(host), [](const std::string&, const std::string&) { return false; });
    const bool allWritable = reportUnwritable(fresh.unwritable, output);
    std::string why;
    *written = replaceFileAtomically(asidePath(), fresh.bytes, &why);
    if (!*written) {
        output.error("cannot save the settings to " + asidePath().string() + ": " + why);
        return false;
    }
    output.info("settings saved to " + asidePath().string() + " (" + path_.string() +
                " is left as it was)");
    return allWritable;
}

bool ConfigFile::save(const host::HostModel& host, ConsoleOutput& output, bool* written) {
    if (keptAside()) {
        return saveAside(host, output, written);
    }
    // Read again: the player may have edited the file while the host ran.
    std::string file;
    std::string why;
    if (!readSettingsBytes(path_, " now", &file, &why)) {
        keepAside(output, why);
        saveAside(host, output, written);
        return false;
    }
    if (const std::size_t line = firstUnparsableLine(file); line != 0) {
        keepAside(output, "line " + std::to_string(line) + " cannot be parsed now");
        saveAside(host, output, written);
        return false;
    }
    const SettingsRewrite rewrite = rewriteSettings(
        file, savedValues(host), [&host](const std::string& name, const std::string& text) {
            return settingGivesValueNow(host, name, text);
        });
    const bool allWritable = reportUnwritable(rewrite.unwritable, output);
    *written = replaceFileAtomically(path_, rewrite.bytes, &why);
    if (!*written) {
        output.error("cannot save the settings to " + path_.string() + ": " + why +
                     "; the file is left as it was");
        return false;
    }
    return allWritable;
}

}  // namespace host_program
