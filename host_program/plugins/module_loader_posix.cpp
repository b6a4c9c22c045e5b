/*
 * Opens shared libraries through dlopen and looks up their symbols. openLibrary refuses an
 * unsuitable path first, then hands the handle to a PosixLibrary, which owns it and closes it when
 * destroyed. Addresses from findSymbol must not be used after that.
 */
#include <dlfcn.h>
#include <link.h>

#include <string_view>

#include "console/failure.h"
#include "plugins/module_loader.h"

namespace host_program {
namespace {

class PosixLibrary final : public LoadedLibrary {
public:
    explicit PosixLibrary(void* handle) : handle_(handle) {}
    // A copy would close the same handle a second time.
    PosixLibrary(const PosixLibrary&) = delete;
    PosixLibrary& operator=(const PosixLibrary&) = delete;
    ~PosixLibrary() override { dlclose(handle_); }

    void* findSymbol(const std::string& name) const override {
        return dlsym(handle_, name.c_str());
    }

    std::optional<std::size_t> symbolSize(const void* address) const override {
        Dl_info info{};
        void* entry = nullptr;
        // dladdr1 can find the library but no matching symbol, which leaves entry null.
        if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || entry == nullptr) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(static_cast<const ElfW(Sym)*>(entry)->st_size);
    }

private:
    void* handle_;
};

// dlerror() starts with the path it was given; the caller names the file itself.
std::string withoutPathPrefix(std::string_view message, const std::string& path) {
    const std::string prefix = path + ": ";
    if (message.substr(0, prefix.size()) == prefix) {
        message.remove_prefix(prefix.size());
    }
    return std::string(message);
}

}  // namespace

bool openLibrary(const std::filesystem::path& path, std::unique_ptr<LoadedLibrary>* library,
                 std::string* err) {
    if (std::optional<std::string> refusal = refusalBeforeOpening(path)) {
        return fail(err, std::move(*refusal));
    }
    // A bare file name would make dlopen search the library path instead of
    // opening the file the player named.
    const std::string text = path.has_parent_path() ? path.string() : "./" + path.string();
    // Clears an older error, so the message read below belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes a missing function fail here instead of at its first call, and RTLD_LOCAL
    // keeps the module's symbols from resolving those of libraries loaded later.
    void* handle = dlopen(text.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* message = dlerror();
        return fail(err,
                    "not a loadable library (" +
                        withoutPathPrefix(message != nullptr ? message : "unknown reason", text) +
                        ")");
    }
    *library = std::make_unique<PosixLibrary>(handle);
    return true;
}

const char* moduleFileExtension() {
    return ".so";
}

std::filesystem::path programFolder() {
    std::error_code error;
    // Linux keeps this link to the running program's file; without it the current folder stands
    // in.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::filesystem::current_path(error);
    }
    return program.parent_path();
}

}  // namespace host_program
