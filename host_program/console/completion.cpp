#include "console/completion.h"

#include <algorithm>
#include <system_error>

#include "console/visible_text.h"
#include "plugins/module_file.h"

namespace host_program {
namespace {

struct TypedCommand {
    std::vector<std::string> words;  // the words before the one being typed
    std::string typed;               // the word being typed, up to the cursor
};

// The command the cursor is in: after the last ';' outside quotes. A word
// being typed inside quotes starts after its opening quote.
TypedCommand commandBefore(std::string_view text) {
    TypedCommand command;
    bool inQuotes = false;
    bool inWord = false;
    for (const char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
            inWord = true;
        } else if (!inQuotes && c == ';') {
            command = {};
            inWord = false;
        } else if (!inQuotes && (c == ' ' || c == '\t')) {
            if (inWord) {
                command.words.push_back(std::move(command.typed));
                command.typed.clear();
            }
            inWord = false;
        } else {
            command.typed += c;
            inWord = true;
        }
    }
    return command;
}

std::string commonBeginning(const std::vector<std::string>& names) {
    std::string common = names.front();
    for (const auto& name : names) {
        std::size_t length = 0;
        while (length < common.size() && length < name.size() && common[length] == name[length]) {
            ++length;
        }
        common.resize(length);
    }
    return common;
}

Completion completeFrom(std::vector<std::string> names, const std::string& typed) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::erase_if(names, [&typed](const std::string& name) {
        return name.empty() || name.compare(0, typed.size(), typed) != 0;
    });
    Completion completion;
    if (names.empty()) {
        return completion;
    }
    if (names.size() == 1) {
        const std::string& name = names.front();
        completion.insert = name.substr(typed.size());
        if (name.back() != '/') {
            completion.insert += ' ';
        }
        return completion;
    }
    completion.insert = commonBeginning(names).substr(typed.size());
    if (completion.insert.empty()) {
        completion.choices = std::move(names);
    }
    return completion;
}

bool isPluginModule(const std::filesystem::path& file, const CompletionSources& sources) {
    return file.extension() == sources.moduleExtension &&
           moduleFileKind(file) == ModuleFileKind::PluginModule;
}

// The module folder's plug-in modules, by the bare name load takes.
std::vector<std::string> modulesIn(const CompletionSources& sources) {
    std::vector<std::string> modules;
    std::error_code error;
    for (std::filesystem::directory_iterator it(sources.moduleFolder, error), end;
         !error && it != end; it.increment(error)) {
        if (isPluginModule(it->path(), sources)) {
            modules.push_back(it->path().stem().string());
        }
    }
    return modules;
}

// What load takes for the word typed so far. A word with a '/' is a path:
// its folders, and the plug-in modules among its files. A bare word is a
// name in the module folder: that folder's plug-in modules, and the working
// folder's folders, which lead on to paths; never the working folder's
// files, which load would look for in the module folder.
std::vector<std::string> loadableNames(const std::string& typed, const CompletionSources& sources) {
    const bool path = typed.find('/') != std::string::npos;
    std::vector<std::string> names;
    for (std::string& name : fileNamesStartingWith(typed)) {
        if (name.back() == '/' || (path && isPluginModule(name, sources))) {
            names.push_back(std::move(name));
        }
    }
    if (!path) {
        const std::vector<std::string> modules = modulesIn(sources);
        names.insert(names.end(), modules.begin(), modules.end());
    }
    return names;
}

// "pad play SLOT" and "pad record SLOT": a tape's file comes next.
bool namesATape(const std::vector<std::string>& words) {
    return words.size() == 3 && words[0] == "pad" && (words[1] == "play" || words[1] == "record");
}

}  // namespace

std::vector<std::string> fileNamesStartingWith(std::string_view typed) {
    const std::string text(typed);
    const auto slash = text.find_last_of('/');
    const std::string folderPart = slash == std::string::npos ? "" : text.substr(0, slash + 1);
    const std::string namePart = slash == std::string::npos ? text : text.substr(slash + 1);
    const std::filesystem::path folder = folderPart.empty() ? "." : folderPart;
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Hidden files only when asked for by their dot.
        if (name.compare(0, namePart.size(), namePart) != 0 ||
            (name.front() == '.' && namePart.empty())) {
            continue;
        }
        std::error_code kind;
        names.push_back(folderPart + name + (it->is_directory(kind) ? "/" : ""));
    }
    return names;
}

Completion completeWord(std::string_view beforeCursor, const CompletionSources& sources) {
    const TypedCommand command = commandBefore(beforeCursor);
    if (command.words.empty()) {
        return completeFrom(sources.commandsAndVariables, command.typed);
    }
    if (namesATape(command.words)) {
        return completeFrom(fileNamesStartingWith(command.typed), command.typed);
    }
    if (command.words.size() != 1) {
        return {};
    }
    const std::string& verb = command.words.front();
    if (verb == "exec") {
        return completeFrom(fileNamesStartingWith(command.typed), command.typed);
    }
    if (verb == "load") {
        return completeFrom(loadableNames(command.typed, sources), command.typed);
    }
    return {};
}

std::string listedChoices(const std::vector<std::string>& choices) {
    std::string listed;
    for (const std::string& choice : choices) {
        listed += visibleText(choice) + "  ";
    }
    return listed;
}

}  // namespace host_program
