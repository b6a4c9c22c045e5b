/*
 * Checks that input is cut into the same lines however it arrives. A table of byte strings goes
 * through TextLines in one go and through LineAssembler in pieces of several sizes, and described
 * turns each result into short text so both can be compared with one expected list. Further tests
 * cover when an overlong line is refused and how openLines and its reader treat a file, a folder
 * and a missing path.
 */
#include "console/line_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/text_lines.h"
#include "host_run.h"

namespace host_program {
namespace {

namespace fs = std::filesystem;

// A line as the tests write it: its text, its end, or "TOO LONG".
std::string described(const InputLine& line) {
    // A refused line is told by its flag alone; its text and end are not looked at.
    if (line.tooLong) {
        return "TOO LONG";
    }
    const std::string end = line.end == "\n" ? "LF" : line.end == "\r\n" ? "CRLF" : "none";
    return line.text + "|" + end;
}

// Feeds the bytes in pieces of the given size and takes every line.
std::vector<std::string> assembled(const std::string& bytes, std::size_t piece) {
    LineAssembler assembler;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        // The last piece may be short: 9 bytes in pieces of 7 are fed as 7 and then 2.
        const std::size_t count = std::min(piece, bytes.size() - at);
        assembler.feed(bytes.data() + at, count);
        // One piece can complete several lines, as "a\nb\r\nc\n" does when fed whole, so the
        // assembler is emptied before the next feed.
        while (auto line = assembler.next()) {
            lines.push_back(described(*line));
        }
    }
    // Only finish can tell that "last" in "a\nlast" is a line, since no line end ever comes for
    // it.
    if (auto last = assembler.finish()) {
        lines.push_back(described(*last));
    }
    return lines;
}

// One input and the lines expected from it, written as described writes them.
struct AssemblyCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(LineAssembler, CutsLinesAndRefusesThoseOverTheLimit) {
    const std::string limit(kMaxLineLength, 'x');
    // One byte over is the smallest line to refuse; the line end does not count, as the limit
    // followed by a CRLF still passes.
    const std::string over(kMaxLineLength + 1, 'y');
    const AssemblyCase cases[] = {
        {"line ends of both kinds", "a\nb\r\nc\n", {"a|LF", "b|CRLF", "c|LF"}},
        {"a last line without its end", "a\nlast", {"a|LF", "last|none"}},
        {"blank lines count", "\n\r\n", {"|LF", "|CRLF"}},
        {"a lone carriage return stays in the text", "a\rb\n", {"a\rb|LF"}},
        {"a NUL byte stays in the text", std::string("a\0b\n", 4), {std::string("a\0b|LF", 6)}},
        {"exactly the limit", limit + "\n", {limit + "|LF"}},
        {"the limit with a CRLF", limit + "\r\n", {limit + "|CRLF"}},
        {"one byte over, then a short line", over + "\nnext\n", {"TOO LONG", "next|LF"}},
        {"over the limit without any line end", over + over, {"TOO LONG"}},
        {"over the limit at the end of the input", "a\n" + over, {"a|LF", "TOO LONG"}},
        {"a byte-order mark at the start belongs to no line",
         "\xef\xbb\xbf"
         "a\nb",
         {"a|LF", "b|none"}},
        {"a byte-order mark alone is no line", "\xef\xbb\xbf", {}},
        {"a piece of a mark at the end is a line", "\xef\xbb", {"\xef\xbb|none"}},
        {"a piece of a mark, then more", "\xef\xbbx\n", {"\xef\xbbx|LF"}},
        {"a mark past the start is the line's",
         "a\n\xef\xbb\xbf"
         "b\n",
         {"a|LF",
          "\xef\xbb\xbf"
          "b|LF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings file is cut whole, by TextLines: the same lines.
        std::vector<std::string> whole;
        TextLines lines(c.bytes);
        while (const auto line = lines.next()) {
            InputLine input;
            input.tooLong = line->tooLong;
            input.text = line->tooLong ? std::string() : std::string(line->text);
            input.end = line->end;
            whole.push_back(described(input));
        }
        EXPECT_EQ(whole, c.lines) << "cut whole";

        // The largest piece takes the short cases whole; pieces of one byte split every CRLF and
        // byte-order mark, so the assembler must remember what it saw between feeds.
        for (const std::size_t piece : {std::size_t{1} << 16, std::size_t{7}, std::size_t{1}}) {
            // Byte-by-byte feeding of a megabyte is slow and adds nothing.
            if (piece == 1 && c.bytes.size() > 100) {
                continue;
            }
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(assembled(c.bytes, piece), c.lines);
        }
    }
}

// The verdict comes before the line's end, which may never come (/dev/zero):
// nothing more than the limit is held waiting for it.
TEST(LineAssembler, RefusesALongLineAsSoonAsItPassesTheLimit) {
    LineAssembler assembler;
    // Despite its name this string is one byte longer than the limit.
    const std::string limit(kMaxLineLength + 1, 'x');
    assembler.feed(limit.data(), limit.size());
    EXPECT_FALSE(assembler.next()) << "the limit and a byte may still be a line with its \r";
    // Now two bytes are over and no line end has come, so even a closing carriage return could not
    // bring the text within the limit.
    assembler.feed("x", 1);
    const auto refused = assembler.next();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->tooLong);
    // The refused line's remaining bytes are dropped up to its line end without a second verdict,
    // and the line after it is read as usual.
    const std::string rest = "rest of the long line\nnext\n";
    assembler.feed(rest.data(), rest.size());
    const auto next = assembler.next();
    ASSERT_TRUE(next);
    EXPECT_EQ(described(*next), "next|LF");
}

TEST(LineReader, ReadsAFileAndRefusesAFolder) {
    const fs::path folder = fs::path(HOST_RUNS_DIR) / "line_reader";
    // Starting from an empty folder keeps an earlier run's files out, so missing.txt is sure to be
    // missing.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The overlong line sits in the middle to show that reading goes on after it.
    writeFile(folder / "lines.txt", "one\r\n" + std::string(2 * kMaxLineLength, 'z') + "\ntwo");

    std::unique_ptr<LineReader> reader;
    std::string err;
    ASSERT_TRUE(openLines(folder / "lines.txt", &reader, &err)) << err;
    std::vector<std::string> lines;
    std::optional<InputLine> line;
    // The loop ends when next returns false or leaves line empty; the check of err below rules out
    // an end caused by an error.
    while (reader->next(&line, &err) && line) {
        lines.push_back(described(*line));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"one|CRLF", "TOO LONG", "two|none"}));
    EXPECT_EQ(err, "");

    std::unique_ptr<LineReader> folderReader;
    EXPECT_FALSE(openLines(folder, &folderReader, &err));
    EXPECT_FALSE(folderReader);
    EXPECT_EQ(err, "it is a folder, not a file of lines");
    // err still holds the folder's message, which would let the last check pass even if openLines
    // wrote nothing.
    err.clear();
    std::unique_ptr<LineReader> missing;
    EXPECT_FALSE(openLines(folder / "missing.txt", &missing, &err));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(err.empty());
}

}  // namespace
}  // namespace host_program
