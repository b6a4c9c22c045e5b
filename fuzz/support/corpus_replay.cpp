// Runs a fuzz target's checks over committed inputs in an ordinary build, so
// an input that once broke a promise keeps being tried by every test run.
// Every regular file in the folders given goes once to LLVMFuzzerTestOneInput,
// in name order; a broken promise aborts, as it does under libFuzzer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> inputsIn(int folderCount, char** folders) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 0; i < folderCount; ++i) {
        for (const auto& entry : std::filesystem::directory_iterator(folders[i])) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What an empty input points at: libFuzzer never hands a target a null
// pointer, and some targets copy from it.
constexpr std::uint8_t kNoBytes[1] = {0};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER...\n", argv[0]);
        return 2;
    }
    const std::vector<std::filesystem::path> inputs = inputsIn(argc - 1, argv + 1);
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs in the folders given\n");
        return 1;
    }
    for (const std::filesystem::path& input : inputs) {
        // Unbuffered, so the name is out before a broken promise aborts.
        std::fprintf(stderr, "%s\n", input.filename().string().c_str());
        const std::vector<std::uint8_t> bytes = bytesOf(input);
        LLVMFuzzerTestOneInput(bytes.empty() ? kNoBytes : bytes.data(), bytes.size());
    }
    std::printf("%zu inputs replayed, every promise kept\n", inputs.size());
    return 0;
}
