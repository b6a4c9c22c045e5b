// The Windows loader: LoadLibrary on the file the player named, GetProcAddress
// for the exports. A PE export table records no sizes, so symbolSize never
// knows one.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "console/failure.h"
#include "plugins/module_loader.h"

namespace host_program {
namespace {

class WindowsLibrary final : public LoadedLibrary {
public:
    explicit WindowsLibrary(HMODULE handle) : handle_(handle) {}
    WindowsLibrary(const WindowsLibrary&) = delete;
    WindowsLibrary& operator=(const WindowsLibrary&) = delete;
    ~WindowsLibrary() override { FreeLibrary(handle_); }

    void* findSymbol(const std::string& name) const override {
        return reinterpret_cast<void*>(GetProcAddress(handle_, name.c_str()));
    }

    std::optional<std::size_t> symbolSize(const void*) const override { return std::nullopt; }

private:
    HMODULE handle_;
};

// The system's own wording for an error code, in English where the system
// has it, without the trailing line break; the code alone when it has none.
std::string describeError(DWORD code) {
    char* text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                        FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK;
    const DWORD length =
        FormatMessageA(flags, nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT),
                       reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string message = length > 0 && text != nullptr ? std::string(text, length) : "";
    LocalFree(text);
    while (!message.empty() && (message.back() == ' ' || message.back() == '.' ||
                                message.back() == '\r' || message.back() == '\n')) {
        message.pop_back();
    }
    const std::string number = "Windows error " + std::to_string(code);
    return message.empty() ? number : message + ", " + number;
}

}  // namespace

bool openLibrary(const std::filesystem::path& path, std::unique_ptr<LoadedLibrary>* library,
                 std::string* err) {
    if (std::optional<std::string> refusal = refusalBeforeOpening(path)) {
        return fail(err, std::move(*refusal));
    }
    std::error_code ignored;
    // An absolute path keeps LoadLibrary from searching the system folders
    // for a bare name, and the flag makes the module's own folder the first
    // place its dependencies are looked for. No error box for a bad file.
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE handle = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD error = GetLastError();
    SetErrorMode(previousMode);
    if (handle == nullptr) {
        return fail(err, "not a loadable library (" + describeError(error) + ")");
    }
    *library = std::make_unique<WindowsLibrary>(handle);
    return true;
}

const char* moduleFileExtension() {
    return ".dll";
}

std::filesystem::path programFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            std::error_code error;
            return std::filesystem::current_path(error);
        }
        if (length < buffer.size()) {
            return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace host_program
