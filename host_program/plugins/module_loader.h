#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace host_program {

// A dynamic library opened by path; the destructor closes it. One
// implementation per platform (dlopen, LoadLibrary) sits behind this face.
class LoadedLibrary {
public:
    virtual ~LoadedLibrary() = default;

    // Address of an exported symbol, or nullptr when the library has none of that name.
    virtual void* findSymbol(const std::string& name) const = 0;

    // Size in bytes of the exported object at address, when the platform can tell.
    virtual std::optional<std::size_t> symbolSize(const void* address) const = 0;
};

// Opens the library at path into *library; false when it cannot, *err
// saying why without naming the path, so callers can name the file the way
// the player typed it.
bool openLibrary(const std::filesystem::path& path, std::unique_ptr<LoadedLibrary>* library,
                 std::string* err);

// Why path cannot be a module before the platform loader is asked (missing,
// a folder), or nullopt; both loaders give these the same words.
std::optional<std::string> refusalBeforeOpening(const std::filesystem::path& path);

// The folder this program was started from; bare module names are looked up there.
std::filesystem::path programFolder();

// The file-name ending of loadable modules on this platform (".so", ".dll").
const char* moduleFileExtension();

}  // namespace host_program
