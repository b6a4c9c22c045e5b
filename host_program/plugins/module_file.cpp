/*
 * Decides from a file's bytes whether it is a library that exports the name in kRecordName.
 * moduleFileKind reads the first 64 bytes and picks a format by their magic: elfKind walks the
 * section table to the dynamic symbols, while peKind follows the headers to the names in the
 * export directory. Both read through one FileBytes, which yields nothing for a range outside the
 * file. Headers or a section table that cannot be read give Unknown; a library searched without a
 * match gives NotAPluginModule.
 */
#include "plugins/module_file.h"

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The layouts read here are the ELF and PE formats' own, by offset, so the
// reader needs neither <elf.h> nor <windows.h> and reads both on every
// platform. Each table is read whole only after its size is checked against
// the file's, so a damaged or hostile file costs no more than its size.
namespace host_program {
namespace {

constexpr std::string_view kRecordName = "exports";

// Reads pieces of a file by offset.
class FileBytes {
public:
    explicit FileBytes(const std::filesystem::path& file) : in_(file, std::ios::binary) {
        std::error_code unknown;
        size_ = std::filesystem::file_size(file, unknown);
        // With a size of 0, at() refuses every non-empty range, so an unreadable file ends as
        // Unknown.
        if (unknown) {
            size_ = 0;
        }
    }

    // count bytes from offset, or nothing when the file does not hold them.
    std::optional<std::string> at(std::uint64_t offset, std::uint64_t count) {
        // The count is compared with what remains, since offset + count could wrap around. With
        // size_ 100, offset 90 and count 20, 20 > 10 refuses. The offset test must come first, or
        // size_ - offset could itself wrap.
        if (!in_ || offset > size_ || count > size_ - offset) {
            return std::nullopt;
        }
        std::string bytes(static_cast<std::size_t>(count), '\0');
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(bytes.data(), static_cast<std::streamsize>(count));
        // Reached, for example, when the file shrank after its size was taken. The stream stays
        // failed, so later calls give nothing either.
        if (!in_) {
            return std::nullopt;
        }
        return bytes;
    }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

// An unsigned number of width bytes at offset in bytes (which must hold them).
std::uint64_t number(std::string_view bytes, std::size_t offset, std::size_t width,
                     bool bigEndian) {
    // Takes the most significant byte first in either order. The little-endian bytes 34 12 are
    // read from the back, 0x12 and then 0x34, and give 0x1234.
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const auto byte =
            static_cast<unsigned char>(bytes[offset + (bigEndian ? i : width - 1 - i)]);
        value = (value << 8) | byte;
    }
    return value;
}

// A NUL-terminated name at offset of a table, or nothing past its end.
std::string_view nameAt(std::string_view table, std::uint64_t offset) {
    if (offset >= table.size()) {
        return {};
    }
    const std::string_view rest = table.substr(static_cast<std::size_t>(offset));
    // Without a NUL, find gives npos and the name runs to the end of the table.
    return rest.substr(0, rest.find('\0'));
}

// --- ELF -------------------------------------------------------------------

struct ElfLayout {
    bool wide = false;  // 64-bit
    bool bigEndian = false;
    // Reads a value whose place and width depend on the file's class. The section table's offset,
    // for instance, is 4 bytes at 0x20 in a 32-bit header and 8 bytes at 0x28 in a 64-bit one.
    std::uint64_t field(std::string_view bytes, std::size_t offset32, std::size_t offset64,
                        std::size_t width32, std::size_t width64) const {
        return wide ? number(bytes, offset64, width64, bigEndian)
                    : number(bytes, offset32, width32, bigEndian);
    }
};

struct ElfSection {
    std::uint64_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    // For a dynamic symbol table, the index of the section that holds its names.
    std::uint64_t link = 0;
    std::uint64_t entrySize = 0;
};

constexpr std::uint64_t kDynamicSymbols = 11;  // SHT_DYNSYM

std::optional<ElfSection> elfSection(FileBytes& file, const ElfLayout& elf,
                                     std::uint64_t tableOffset, std::uint64_t entrySize,
                                     std::uint64_t index) {
    const auto bytes = file.at(tableOffset + index * entrySize, entrySize);
    // A shorter entry would not hold the fields read below, and number() does no bounds check of
    // its own.
    if (!bytes || entrySize < (elf.wide ? 0x40u : 0x28u)) {
        return std::nullopt;
    }
    ElfSection section;
    section.type = number(*bytes, 4, 4, elf.bigEndian);
    section.offset = elf.field(*bytes, 0x10, 0x18, 4, 8);
    section.size = elf.field(*bytes, 0x14, 0x20, 4, 8);
    section.link = number(*bytes, elf.wide ? 0x28 : 0x18, 4, elf.bigEndian);
    section.entrySize = elf.field(*bytes, 0x24, 0x38, 4, 8);
    return section;
}

// Whether the dynamic symbol table of section holds a defined, global
// symbol named "exports" (what dlsym would find).
bool dynamicSymbolsHoldRecord(FileBytes& file, const ElfLayout& elf, const ElfSection& symbols,
                              const ElfSection& names) {
    const std::uint64_t symbolSize = elf.wide ? 24 : 16;
    // This also turns away an entry size of 0, with which the loop below would never advance. A
    // larger size is accepted: the loop steps by it and reads the known first part of the entry.
    if (symbols.entrySize < symbolSize) {
        return false;
    }
    const auto table = file.at(symbols.offset, symbols.size);
    const auto strings = file.at(names.offset, names.size);
    if (!table || !strings) {
        return false;
    }
    for (std::uint64_t at = 0; at + symbolSize <= table->size(); at += symbols.entrySize) {
        const std::string_view symbol = std::string_view(*table).substr(at, symbolSize);
        const std::uint64_t name = number(symbol, 0, 4, elf.bigEndian);
        // The upper four bits of info are the symbol's binding, where 0 means local: 0x11 gives 1,
        // a global symbol. A section index of 0 marks a symbol the library needs from elsewhere
        // rather than defines.
        const std::uint64_t info = static_cast<unsigned char>(symbol[elf.wide ? 4 : 12]);
        const std::uint64_t sectionIndex = number(symbol, elf.wide ? 6 : 14, 2, elf.bigEndian);
        const bool local = (info >> 4) == 0;
        if (sectionIndex != 0 && !local && nameAt(*strings, name) == kRecordName) {
            return true;
        }
    }
    return false;
}

ModuleFileKind elfKind(FileBytes& file, std::string_view header) {
    ElfLayout elf;
    // Byte 4 is 1 for 32-bit and 2 for 64-bit, byte 5 is 1 for little-endian and 2 for big-endian.
    // The test below refuses other values before the layout is used.
    elf.wide = header[4] == 2;
    elf.bigEndian = header[5] == 2;
    if ((header[4] != 1 && header[4] != 2) || (header[5] != 1 && header[5] != 2) ||
        header.size() < 0x40) {
        return ModuleFileKind::Unknown;
    }
    const std::uint64_t tableOffset = elf.field(header, 0x20, 0x28, 4, 8);
    const std::uint64_t entrySize = elf.field(header, 0x2E, 0x3A, 2, 2);
    std::uint64_t count = elf.field(header, 0x30, 0x3C, 2, 2);
    if (count == 0 && tableOffset != 0) {
        // Many sections: the real count is in the first section's size.
        const auto first = elfSection(file, elf, tableOffset, entrySize, 0);
        count = first ? first->size : 0;
    }
    for (std::uint64_t index = 0; index < count; ++index) {
        const auto section = elfSection(file, elf, tableOffset, entrySize, index);
        if (!section) {
            return ModuleFileKind::Unknown;
        }
        if (section->type != kDynamicSymbols) {
            continue;
        }
        // The symbols hold only offsets for their names, so the linked string table is needed as
        // well. If it cannot be read, the search goes on with the next section.
        const auto names = elfSection(file, elf, tableOffset, entrySize, section->link);
        if (names && dynamicSymbolsHoldRecord(file, elf, *section, *names)) {
            return ModuleFileKind::PluginModule;
        }
    }
    return ModuleFileKind::NotAPluginModule;
}

// --- PE --------------------------------------------------------------------

struct PeSection {
    // Relative to the image's base in memory, while fileOffset counts from the start of the file.
    std::uint64_t address = 0;
    std::uint64_t size = 0;
    std::uint64_t fileOffset = 0;
};

// Where in the file the bytes of a relative virtual address lie.
std::optional<std::uint64_t> fileOffsetOf(const std::vector<PeSection>& sections,
                                          std::uint64_t address) {
    for (const PeSection& section : sections) {
        // The first test keeps the subtraction from wrapping. For a section at 0x2000 with size
        // 0x200 and file offset 0x400, address 0x2010 maps to 0x410.
        if (address >= section.address && address - section.address < section.size) {
            return section.fileOffset + (address - section.address);
        }
    }
    return std::nullopt;
}

// Whether the NUL-terminated name at a relative virtual address is the
// record's.
bool namesTheRecord(FileBytes& file, const std::vector<PeSection>& sections,
                    std::uint64_t address) {
    const auto offset = fileOffsetOf(sections, address);
    // Eight bytes are read, the seven of the name and its closing NUL, so a longer name such as
    // "exportsTable" does not match.
    const auto bytes = offset ? file.at(*offset, kRecordName.size() + 1) : std::nullopt;
    return bytes && nameAt(*bytes, 0) == kRecordName && (*bytes)[kRecordName.size()] == '\0';
}

ModuleFileKind peKind(FileBytes& file, std::string_view header) {
    // The old DOS header keeps the position of the PE signature at 0x3C. The 24 bytes read there
    // are the 4-byte signature and the 20-byte COFF header, with the optional header right after
    // them.
    const std::uint64_t headerOffset = number(header, 0x3C, 4, false);
    const auto coff = file.at(headerOffset, 24);
    if (!coff || coff->substr(0, 4) != std::string_view("PE\0\0", 4)) {
        return ModuleFileKind::Unknown;
    }
    const std::uint64_t sectionCount = number(*coff, 6, 2, false);
    const std::uint64_t optionalSize = number(*coff, 20, 2, false);
    const auto optional = file.at(headerOffset + 24, optionalSize);
    if (!optional || optional->size() < 2) {
        return ModuleFileKind::Unknown;
    }
    const std::uint64_t magic = number(*optional, 0, 2, false);
    // The data directories start at byte 112 in the 64-bit form (0x20b) and at 96 in the 32-bit
    // form (0x10b). The export directory is the first of them and takes 8 bytes, which the size
    // test below makes sure of.
    const std::size_t directories = magic == 0x20b ? 112 : 96;
    if ((magic != 0x10b && magic != 0x20b) || optional->size() < directories + 8) {
        return ModuleFileKind::Unknown;
    }
    const std::uint64_t exportAddress = number(*optional, directories, 4, false);
    // The section table follows the optional header, 40 bytes to an entry. The count is a 16-bit
    // number, so the product cannot overflow.
    const auto table = file.at(headerOffset + 24 + optionalSize, sectionCount * 40);
    if (!table) {
        return ModuleFileKind::Unknown;
    }
    std::vector<PeSection> sections;
    for (std::uint64_t i = 0; i < sectionCount; ++i) {
        const std::string_view entry = std::string_view(*table).substr(i * 40, 40);
        // A section's sizes in memory and in the file can differ. The larger one is kept, so an
        // address inside either range finds its section: 0x1234 in memory and 0x1400 in the file
        // give 0x1400.
        const std::uint64_t virtualSize = number(entry, 8, 4, false);
        const std::uint64_t rawSize = number(entry, 16, 4, false);
        sections.push_back({number(entry, 12, 4, false),
                            virtualSize > rawSize ? virtualSize : rawSize,
                            number(entry, 20, 4, false)});
    }
    const auto directoryOffset = fileOffsetOf(sections, exportAddress);
    const auto directory = directoryOffset ? file.at(*directoryOffset, 40) : std::nullopt;
    // An export address of 0 means the library has no export directory at all.
    if (exportAddress == 0 || !directory) {
        return ModuleFileKind::NotAPluginModule;
    }
    // The directory holds the number of names at 24 and, at 32, the address of an array of 4-byte
    // addresses, one per name. If that array cannot be read, the loop does not run.
    const std::uint64_t nameCount = number(*directory, 24, 4, false);
    const auto namesOffset = fileOffsetOf(sections, number(*directory, 32, 4, false));
    const auto names = namesOffset ? file.at(*namesOffset, nameCount * 4) : std::nullopt;
    for (std::uint64_t i = 0; names && i < nameCount; ++i) {
        if (namesTheRecord(file, sections, number(*names, i * 4, 4, false))) {
            return ModuleFileKind::PluginModule;
        }
    }
    return ModuleFileKind::NotAPluginModule;
}

}  // namespace

ModuleFileKind moduleFileKind(const std::filesystem::path& path) {
    FileBytes file(path);
    // Files under 64 bytes stop here, which lets elfKind and peKind index into the header freely.
    const auto header = file.at(0, 0x40);
    if (!header) {
        return ModuleFileKind::Unknown;
    }
    // The literal is split because E is a hex digit and would otherwise become part of the \x7f
    // escape.
    if (header->substr(0, 4) ==
        "\x7f"
        "ELF") {
        return elfKind(file, *header);
    }
    if (header->substr(0, 2) == "MZ") {
        return peKind(file, *header);
    }
    return ModuleFileKind::Unknown;
}

}  // namespace host_program
