/*
 * Plays one tape into a virtual pad and steps two host sessions, each started with its own file,
 * once per tape frame to find where their deliveries differ. Listeners gather a frame's deliveries
 * as text in each Side, and unequal lists are lined up through a table of longest shared runs and
 * printed as rows. The result is 0 for no difference, 1 for some, 2 when the comparison cannot be
 * made, and stopExitCode() when it is interrupted. On Windows it only reports an error.
 */
#include "tape_compare.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/interrupts.h"
#include "start_up.h"
#include "tools/trace.h"
#if !defined(_WIN32)
#include "simulation/tape_player.h"
#endif

namespace host_program {

// The Windows build has no virtual pads to play a tape into.
#if !defined(_WIN32)
namespace {

// The width of the first column, so the second starts in one place.
constexpr std::size_t kLeftColumn = 40;
// Beyond this many pairs of deliveries in one frame, they are paired in order
// rather than matched up.
constexpr std::size_t kMostPairsMatched = 1'000'000;

// One of the two runs.
struct Side {
    std::string name;
    std::unique_ptr<HostSession> session;
    std::vector<std::string> deliveries;  // of the frame being run
    // While set, the session's error lines reach the standard streams; later its output is
    // dropped, leaving only the comparison to be printed.
    bool starting = true;
};

std::unique_ptr<Side> startSide(const std::string& file, const HostOptions& options,
                                const SessionSettings& settings, int slot) {
    auto side = std::make_unique<Side>();
    side->name = file;
    side->session = std::make_unique<HostSession>(settings);
    HostSession& session = *side->session;
    // The callbacks keep this raw pointer. It stays valid when the unique_ptr is returned, because
    // the Side itself does not move.
    Side* self = side.get();
    session.output().setWriter([self](std::string_view line, bool isError) {
        if (isError && self->starting) {
            writeToStandardStreams(line, true);
        }
    });
    session.addDeliveryListener([self](const host::HostModel::Delivery& delivery) {
        self->deliveries.push_back(host::deliveryText(delivery));
    });
    session.host().gameState().mode = host::GameMode::Freeplay;
    std::vector<std::string> loads = options.loads;
    if (loads.empty()) {
        loads.emplace_back("stickweaver");
    }
    std::vector<std::string> execs = options.execs;
    // Runs after the --exec files that both sides share, so they cannot override what it sets.
    execs.push_back(file);
    if (!startUp(session, loads, execs)) {
        session.output().error("start-up failed for " + side->name + "; nothing is compared");
        return nullptr;
    }
    // Comes after the start because the setting exists only once a plug-in is loaded, and the
    // files just run may have chosen another slot.
    lockControllerSlot(session, slot);
    side->starting = false;
    return side;
}

struct Row {
    std::string left;
    std::string right;
};

// The deliveries of a and b that are not in both, lined up as rows: a's
// and b's between two shared ones side by side, the longer run alone.
std::vector<Row> differingRows(const std::vector<std::string>& a,
                               const std::vector<std::string>& b) {
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    // common[i][j]: the longest run of deliveries shared by a[i..] and b[j..].
    std::vector<std::size_t> common;
    // The limit counts the extra row and column: 999 deliveries a side make exactly 1,000,000
    // cells and are matched, 1,000 a side make 1,002,001 and are not.
    if ((n + 1) * (m + 1) <= kMostPairsMatched) {
        common.assign((n + 1) * (m + 1), 0);
        // Filled from the end backwards, since each cell needs its neighbours at i + 1 and j + 1.
        // The last row and column stay 0: an empty tail shares nothing.
        for (std::size_t i = n; i-- > 0;) {
            for (std::size_t j = m; j-- > 0;) {
                common[i * (m + 1) + j] = a[i] == b[j] ? common[(i + 1) * (m + 1) + j + 1] + 1
                                                       : std::max(common[(i + 1) * (m + 1) + j],
                                                                  common[i * (m + 1) + j + 1]);
            }
        }
    }
    // Without a table this gives 0 everywhere, so the test for a shared pair below (0 == 0 + 1)
    // fails. All of a then goes to lefts, all of b to rights, and the last flush pairs them by
    // position.
    const auto at = [&](std::size_t i, std::size_t j) {
        return common.empty() ? 0 : common[i * (m + 1) + j];
    };
    std::vector<Row> rows;
    std::vector<std::string> lefts;
    std::vector<std::string> rights;
    const auto flush = [&] {
        for (std::size_t k = 0; k < std::max(lefts.size(), rights.size()); ++k) {
            rows.push_back({k < lefts.size() ? lefts[k] : "", k < rights.size() ? rights[k] : ""});
        }
        lefts.clear();
        rights.clear();
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        // With a = {X, Y} and b = {X, Z, Y}, X is shared and skipped. Then at(2, 1) = 0 is less
        // than at(1, 2) = 1, so Z goes to rights, and the shared Y flushes it as a row with an
        // empty left side. On a tie the left one is taken first.
        if (i < n && j < m && a[i] == b[j] && at(i, j) == at(i + 1, j + 1) + 1) {
            flush();
            ++i;
            ++j;
        } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
            lefts.push_back(a[i++]);
        } else {
            rights.push_back(b[j++]);
        }
    }
    // Differences after the last shared delivery have nothing else to flush them.
    flush();
    return rows;
}

std::string padded(const std::string& text) {
    // Longer text is kept whole, which pushes the second column to the right.
    return text.size() >= kLeftColumn ? text : text + std::string(kLeftColumn - text.size(), ' ');
}

// A row as diff -y marks it: '|' both sides, '<' the first alone, '>' the second.
std::string rowText(const Row& row) {
    if (row.right.empty()) {
        return "  " + padded(row.left) + " <";
    }
    if (row.left.empty()) {
        return "  " + padded("") + " > " + row.right;
    }
    return "  " + padded(row.left) + " | " + row.right;
}

std::string frameHeading(std::uint64_t number, const tape::Frame& frame) {
    return "frame " + std::to_string(number) + ": " +
           (frame ? "pad " + tape::frameText(frame) : std::string("no controller"));
}

}  // namespace
#endif

int runCompare(const HostOptions& options, const SessionSettings& settings) {
    ConsoleOutput output;
#if defined(_WIN32)
    (void)settings;
    output.error("--compare plays --tape " + *options.tape +
                 " into a virtual pad; this Windows build reads XInput, which takes real "
                 "controllers only");
    return 2;
#else
    std::string err;
    auto source = TapeSource::open(*options.tape, output, &err);
    if (!source) {
        if (!err.empty()) {
            output.error(err);
        }
        return workShouldStop() ? stopExitCode() : 2;
    }
    // Read now, because source is moved into the player below.
    const int slot = source->header().slot;
    const auto first = startSide(options.compare[0], options, settings, slot);
    const auto second = first ? startSide(options.compare[1], options, settings, slot) : nullptr;
    // second is also null when first failed, so one test covers both.
    if (!second) {
        return 2;
    }
    auto player = TapePlayer::start(std::move(source), slot, std::nullopt, output, &err);
    if (!player) {
        output.error(err);
        return 2;
    }
    std::uint64_t differing = 0;
    while (player->hasNext() && !workShouldStop()) {
        // Played once for both sides, so they run against the same pad values.
        player->playFrame();
        for (Side* side : {first.get(), second.get()}) {
            // Also drops, before the first frame, whatever was delivered during the start.
            side->deliveries.clear();
            side->session->calls().runFrame();
        }
        if (first->deliveries == second->deliveries) {
            continue;
        }
        if (differing++ == 0) {
            output.info("  " + padded(first->name) + " | " + second->name);
        }
        output.info(frameHeading(player->source().position(), player->playedFrame()));
        for (const Row& row : differingRows(first->deliveries, second->deliveries)) {
            output.info(rowText(row));
        }
    }
    const std::uint64_t frames = player->source().position();
    if (workShouldStop()) {
        output.error("the comparison stops at frame " + std::to_string(frames) + ": " +
                     stopCause());
        return stopExitCode();
    }
    // hasNext() turns false on damage as well as at the end, so without this test a broken tape
    // could pass for two equal runs.
    if (player->failed()) {
        return 2;
    }
    if (differing == 0) {
        return 0;
    }
    output.info(first->name + " and " + second->name + " differ in " + std::to_string(differing) +
                " of " + std::to_string(frames) + " frames");
    return 1;
#endif
}

}  // namespace host_program
