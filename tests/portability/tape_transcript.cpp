// Prints what the template pipeline alone makes of a tape, frame by frame:
// the pad choice, the fifteen values the templates get, and each of nine
// templates' line and what became of it, so that two builds (this machine's,
// the Windows one under Wine, the WebAssembly one under Node) can be
// compared byte for byte. Values are printed as bit patterns in hexadecimal,
// which every C library prints alike.
//
// Usage: tape_transcript [--comma-locale NAME] TAPE
// The tape plays into its own slot, the plug-in locked to it, as the host's
// --tape does. With --comma-locale the program runs under the locale NAME
// (see comma_locale.h). Exit status 2 when the tape cannot be read or the
// locale cannot be set up.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "comma_locale.h"
#include "stickweaver/templates/bit_pattern.h"
#include "stickweaver/templates/console_names.h"
#include "stickweaver/templates/controller_values.h"
#include "stickweaver/templates/template_frame.h"
#include "tape/pipeline_play.h"
#include "tape/tape_text.h"

namespace {

// Everyday templates and a few the pipeline must take care with: blanks
// around operators, implied multiplication, a word that fails (0/0 at rest)
// and a line with no variable in it.
constexpr std::array<const char*, sw::kTemplateSlots> kTemplates = {
    "boost_power 1+lt*2",
    "steer_sensitivity 2^lslr",
    "camera_swivel rslr*90",
    "echo throttle bt brake lt",
    "cl_camera_fov 90 + (lsud * 20)",
    "cam_offset lslr*10 rsud*10",
    "steer 2lslr lsud/lsud",
    "cl_camera_distance 250 + 50 * rsud^2",
    "echo no values here",
};

struct TranscriptSettings {
    sw::TextView templateText(std::size_t slot) const { return kTemplates[slot]; }
    int logMode() const { return 0; }
    bool forceExecute() const { return false; }
};

// What became of each slot's turn in one frame.
struct TurnsOfAFrame {
    std::array<std::string, sw::kTemplateSlots> outcome;

    void deliver(const sw::SlotDelivery& delivery) {
        std::string& text = outcome[delivery.slot];
        text = "delivered, ";
        if (delivery.route.candidate) {
            char bits[16];
            std::snprintf(bits, sizeof bits, "%08lx",
                          static_cast<unsigned long>(
                              sw::bitPattern<std::uint32_t>(delivery.route.candidate->value)));
            text +=
                "a direct set of " + std::string(delivery.route.candidate->name) + " to " + bits;
        } else if (delivery.route.way == sw::DeliveryWay::ValueNotNumber) {
            text += "executed: its value is no number";
        } else {
            text += "executed: not one blank";
        }
    }
    void skip(std::size_t slot, sw::TurnSkip why) {
        switch (why) {
            case sw::TurnSkip::EmptyTemplate:
                outcome[slot] = "nothing: an empty template";
                break;
            case sw::TurnSkip::PlayersOwnLine:
                outcome[slot] = "nothing: the player's own line";
                break;
            case sw::TurnSkip::LogModeOutOfRange:
                outcome[slot] = "nothing: the log mode is out of range";
                break;
            case sw::TurnSkip::LineUnchanged:
                outcome[slot] = "unchanged";
                break;
        }
    }
};

const char* changeText(sw::PadChange change) {
    switch (change) {
        case sw::PadChange::Read:
            return "read slot";
        case sw::PadChange::Taken:
            return "took slot";
        case sw::PadChange::NoneTaken:
            return "took none";
        case sw::PadChange::Lost:
            return "lost slot";
    }
    return "?";
}

void printFrame(std::uint64_t number, const tape::Frame& served, const sw::PadDecision& decision,
                const tape::PipelinePlay& play, const TurnsOfAFrame& turns) {
    std::printf("frame %llu: served %s; %s", static_cast<unsigned long long>(number),
                tape::frameText(served).c_str(), changeText(decision.change));
    if (decision.change != sw::PadChange::NoneTaken) {
        std::printf(" %d", decision.slot);
    }
    std::printf(", index %d\nvalues:", play.controllerIndex());
    for (const sw::ControllerValue& named : sw::kControllerValueTable) {
        const auto bits = sw::bitPattern<std::uint32_t>(play.values().*named.member);
        if (bits != 0) {
            std::printf(" %s=%08lx", named.name, static_cast<unsigned long>(bits));
        }
    }
    std::printf("\n");
    for (std::size_t slot = 0; slot < sw::kTemplateSlots; ++slot) {
        const sw::Text* line = play.frame().line(slot);
        std::printf("%zu: %s%s%s %s\n", slot + 1, line ? "[" : "", line ? line->c_str() : "",
                    line ? "]" : "-", turns.outcome[slot].c_str());
    }
}

bool readTape(const char* file, tape::TapeText& read) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tape_transcript: cannot open %s\n", file);
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    tape::TapeDamage damage;
    if (!tape::readTapeText(bytes.str(), read, damage)) {
        std::fprintf(stderr, "tape_transcript: %s:%zu: %s\n", file, damage.line,
                     damage.what.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool comma = argc == 4 && std::strcmp(argv[1], "--comma-locale") == 0;
    if (argc != 2 && !comma) {
        std::fprintf(stderr, "usage: tape_transcript [--comma-locale NAME] TAPE\n");
        return 2;
    }
    if (comma && !comma_locale::use("tape_transcript", argv[2])) {
        return 2;
    }
    tape::TapeText read;
    if (!readTape(argv[argc - 1], read)) {
        return 2;
    }
    std::printf("== a tape of %llu frames from slot %d at %s frames a second\n",
                static_cast<unsigned long long>(read.frames), read.header.slot,
                tape::rateText(read.header.rateThousandths).c_str());
    for (std::size_t slot = 0; slot < sw::kTemplateSlots; ++slot) {
        std::printf("template %zu: [%s]\n", slot + 1, kTemplates[slot]);
    }
    tape::PipelinePlay play(read.header.slot);
    TranscriptSettings settings;
    std::uint64_t number = 0;
    for (const tape::TapeRun& run : read.runs) {
        for (std::uint64_t i = 0; i < run.count; ++i) {
            TurnsOfAFrame turns;
            const sw::PadDecision& decision =
                play.play(run.frame, read.header.slot, settings, turns);
            printFrame(++number, run.frame, decision, play, turns);
        }
    }
    std::printf("== end of the tape\n");
    return 0;
}
