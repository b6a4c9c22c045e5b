// Tapes on the playground page: opened, recorded, played and handed back as
// the host program's own format, by the same reader and writer the host
// program uses, so a tape means the same in both and a damaged one is
// refused with the same words and line. A tape plays through the plug-in's
// own read of a slot (tape::TapePad) into the page's frame (page_update.h).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/delivery.h"
#include "host/value_rule.h"
#include "host_program/console/visible_text.h"
#include "src/value_text.h"
#include "stickweaver/templates/console_names.h"
#include "stickweaver/templates/pad_choice.h"
#include "tape/pipeline_play.h"
#include "tape/tape_text.h"
#include "tape/tape_writer.h"
#include "web/json_writer.h"
#include "web/page_update.h"

namespace {

// The tape the page holds: its frames as runs, where each run starts, and
// its bytes as they were opened or recorded, for a download.
struct PageTape {
    tape::TapeText tape;
    std::vector<std::uint64_t> runStarts;
    std::string text;
};

std::optional<PageTape> held;
// The plug-in's read of the tape, fresh at the tape's start.
std::optional<tape::TapePad> pad;

struct Recording {
    tape::TapeWriter writer;
    std::string text;

    void put(const tape::TapeWriter::Write& write) {
        text.resize(static_cast<std::size_t>(write.offset));
        text += write.text;
    }
};
std::optional<Recording> recording;

std::string answer;

// What the last frame played served and what the plug-in made of it, for
// the page to read from memory: served (1) or no controller (0), the six
// readings, the controller index afterwards.
std::array<double, 8> servedNumbers{};

std::string textOf(const char* text, int length) {
    return text && length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

void writeTape(web::JsonWriter& json, const PageTape& page) {
    json.beginObject();
    json.key("frames").number(static_cast<std::size_t>(page.tape.frames));
    json.key("slot").number(static_cast<std::size_t>(page.tape.header.slot));
    json.key("rate").string(tape::rateText(page.tape.header.rateThousandths));
    json.key("bytes").number(page.text.size());
    json.endObject();
}

// Reads text as the page's tape: {"frames", "slot", "rate", "bytes"}, or
// {"line", "error"} with the tape the page held before still held.
const char* openTape(std::string text) {
    PageTape page;
    tape::TapeDamage damage;
    web::JsonWriter json;
    if (!tape::readTapeText(text, page.tape, damage)) {
        json.beginObject().key("line").number(damage.line);
        json.key("error").string(host_program::visibleText(damage.what));
        json.endObject();
        answer = json.text();
        return answer.c_str();
    }
    page.runStarts.reserve(page.tape.runs.size());
    std::uint64_t start = 0;
    for (const tape::TapeRun& run : page.tape.runs) {
        page.runStarts.push_back(start);
        start += run.count;
    }
    page.text = std::move(text);
    held = std::move(page);
    pad.emplace(held->tape.header.slot);
    writeTape(json, *held);
    answer = json.text();
    return answer.c_str();
}

// The frame at position (from 0); the tape's last frame beyond its end.
const tape::Frame& frameAt(std::uint64_t position) {
    const auto& starts = held->runStarts;
    const auto after = std::upper_bound(starts.begin(), starts.end(), position);
    const auto run = static_cast<std::size_t>(after - starts.begin()) - 1;
    return held->tape.runs[run].frame;
}

// The trace's line for the plug-in's write of its controller index, as the
// host's trace writes the set of that variable (an int from -1 to 3).
std::string indexWriteLine(int index, std::uint32_t frame) {
    host::VariableLimits limits{true, static_cast<float>(sw::kAutoFind), true,
                                static_cast<float>(sw::kControllerSlots - 1)};
    host::Delivery record{};
    record.kind = host::Delivery::Kind::DirectSet;
    record.variable = sw::kControllerIndexSetting;
    record.delivered = host::value_text::formatInt(index);
    record.outcome = host::numberOutcome(index, host::VariableKind::Int, limits);
    record.value = host::storedText(record.outcome, host::VariableKind::Int);
    return host::traceLine(record, "stickweaver", frame);
}

void noteServed(const tape::Frame& frame) {
    servedNumbers.fill(0.0);
    if (frame) {
        servedNumbers = {1.0,
                         static_cast<double>(frame->leftTrigger),
                         static_cast<double>(frame->rightTrigger),
                         static_cast<double>(frame->leftX),
                         static_cast<double>(frame->leftY),
                         static_cast<double>(frame->rightX),
                         static_cast<double>(frame->rightY),
                         0.0};
    }
    servedNumbers[7] = static_cast<double>(pad->controllerIndex());
}

template <typename T>
T clamped(int value, int low, int high) {
    return static_cast<T>(std::clamp(value, low, high));
}

}  // namespace

extern "C" {

// The tape in text (its bytes at text, length long) becomes the page's tape,
// the plug-in fresh and locked to its slot; see openTape for the answer.
EMSCRIPTEN_KEEPALIVE const char* sw_tape_open(const char* text, int length) {
    return openTape(textOf(text, length));
}

// The page holds no tape any more.
EMSCRIPTEN_KEEPALIVE void sw_tape_close() {
    held.reset();
    pad.reset();
}

// The plug-in afresh, locked to the tape's slot, as at the start of the
// host program's run of the tape.
EMSCRIPTEN_KEEPALIVE void sw_tape_rewind() {
    if (held) {
        pad.emplace(held->tape.header.slot);
    }
}

// One update of the page on the tape: with advance set, the frame at
// position (from 0) is served in the tape's slot and read by the plug-in,
// and the page's frame runs on what it holds then (traced with traceFrame);
// without, the page's frame runs untraced on the values it holds, the tape
// standing still (as on a tape of no frames). Answers as sw_update; what
// was served is at sw_tape_served. Without a tape: "".
EMSCRIPTEN_KEEPALIVE const char* sw_tape_update(double position, int advance, int forceExecute,
                                                int logMode, int traceFrame) {
    if (!held || !pad) {
        answer.clear();
        return answer.c_str();
    }
    if (advance == 0 || held->tape.frames == 0 || !(position >= 0.0)) {
        return web::pageUpdate(pad->values(), forceExecute, logMode, 0, {});
    }
    const auto at =
        static_cast<std::uint64_t>(std::min(position, static_cast<double>(held->tape.frames - 1)));
    const tape::Frame& frame = frameAt(at);
    const sw::PadDecision& decision = pad->read(frame, held->tape.header.slot);
    noteServed(frame);
    std::string before;
    if (traceFrame != 0 && decision.writesIndex) {
        before = indexWriteLine(decision.newIndex, web::nextTraceFrame());
    }
    return web::pageUpdate(pad->values(), forceExecute, logMode, traceFrame, before);
}

// Where sw_tape_update leaves what it served: 1 or 0 (a controller or none),
// LT RT LX LY RX RY, the controller index after the read. Never moves.
EMSCRIPTEN_KEEPALIVE const double* sw_tape_served() {
    return servedNumbers.data();
}

// The page's tape's bytes and their length (0 without a tape).
EMSCRIPTEN_KEEPALIVE const char* sw_tape_text() {
    return held ? held->text.data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE int sw_tape_text_length() {
    return held ? static_cast<int>(held->text.size()) : 0;
}

// A recording from slot at frames a second in thousandths, frame by frame
// as the host program's recorder writes one.
EMSCRIPTEN_KEEPALIVE void sw_record_start(int slot, int rateThousandths) {
    const auto rate = static_cast<std::uint32_t>(std::clamp<std::int64_t>(
        rateThousandths, tape::kMinRateThousandths, tape::kMaxRateThousandths));
    recording.emplace(Recording{
        tape::TapeWriter(tape::TapeHeader{std::clamp(slot, 0, tape::kSlots - 1), rate}), {}});
    recording->put(recording->writer.start());
}

// The next frame of the recording: a pad's readings in XInput's units
// (clamped to them), or no controller (present 0). Returns the frames so far.
EMSCRIPTEN_KEEPALIVE double sw_record_add(int present, int lt, int rt, int lx, int ly, int rx,
                                          int ry) {
    if (!recording) {
        return 0.0;
    }
    tape::Frame frame;
    if (present != 0) {
        frame = tape::PadReading{
            clamped<std::uint8_t>(lt, 0, 255),        clamped<std::uint8_t>(rt, 0, 255),
            clamped<std::int16_t>(lx, -32768, 32767), clamped<std::int16_t>(ly, -32768, 32767),
            clamped<std::int16_t>(rx, -32768, 32767), clamped<std::int16_t>(ry, -32768, 32767)};
    }
    recording->put(recording->writer.add(frame));
    return static_cast<double>(recording->writer.frames());
}

// The recording ends and becomes the page's tape, read back as any opened
// tape is; answers as sw_tape_open ("" without a recording).
EMSCRIPTEN_KEEPALIVE const char* sw_record_stop() {
    if (!recording) {
        answer.clear();
        return answer.c_str();
    }
    std::string text = std::move(recording->text);
    recording.reset();
    return openTape(std::move(text));
}

}  // extern "C"
