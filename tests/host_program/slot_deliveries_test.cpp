/*
 * Checks how deliveries seen from the host are traced back to the slots that made them. Within a
 * frame the search moves forward through the slots, so equal lines land in different ones;
 * endFrame starts it over. The fixture supplies the slots' lines through a callback and counts the
 * calls.
 */
#include "tools/slot_deliveries.h"

#include <gtest/gtest.h>

namespace host_program {
namespace {

using Delivery = host::HostModel::Delivery;

Delivery executed(const std::string& line) {
    return {Delivery::Kind::Executed, {}, "", "", line, false};
}

// The tests pass "1" as the value while the slot's line reads 1.000000, so a match cannot rest on
// the value's text being the same.
Delivery directSet(const std::string& variable, const std::string& value) {
    return {Delivery::Kind::DirectSet, {}, variable, value, "", false};
}

// Slots 1 and 3 yield the same executed line, slot 2 sets a variable directly,
// slot 4 yields nothing.
class SlotDeliveriesTest : public ::testing::Test {
protected:
    // The callback is handed over before the body fills the lines. That works because it reads
    // them only when called, at the first delivery of a frame.
    SlotDeliveriesTest()
        : deliveries([this] {
              ++linesAsked;
              return lines;
          }) {
        lines[0] = "say 0.500000";
        lines[1] = "boost_power 1.000000";
        lines[2] = "say 0.500000";
    }

    SlotLines lines;
    int linesAsked = 0;
    SlotDeliveries deliveries;
};

TEST_F(SlotDeliveriesTest, EqualLinesFillTheSlotsInTheOrderTheyDeliver) {
    deliveries.onDelivery(executed("say 0.500000"));
    deliveries.onDelivery(directSet("boost_power", "1"));
    // The search goes on after slot 2, so this equal line falls to slot 3 and not to slot 1 again.
    deliveries.onDelivery(executed("say 0.500000"));
    EXPECT_EQ(deliveries.lastDelivered()[0], "say 0.500000");
    EXPECT_EQ(deliveries.lastDelivered()[1], "boost_power 1.000000");
    EXPECT_EQ(deliveries.lastDelivered()[2], "say 0.500000");
    EXPECT_EQ(deliveries.lastDelivered()[3], "");
}

TEST_F(SlotDeliveriesTest, AForcedExecutionOfADirectSetLineStillMatches) {
    deliveries.onDelivery(executed("boost_power 1.000000"));
    EXPECT_EQ(deliveries.lastDelivered()[1], "boost_power 1.000000");
}

TEST_F(SlotDeliveriesTest, ASlotThatStaysQuietLeavesTheNextToMatch) {
    // Slot 1's line did not change, so only slot 3 delivers this frame.
    deliveries.onDelivery(directSet("boost_power", "1"));
    // Slot 2 has already delivered, so slot 1 is behind the search although its line is equal.
    deliveries.onDelivery(executed("say 0.500000"));
    EXPECT_EQ(deliveries.lastDelivered()[0], "");
    EXPECT_EQ(deliveries.lastDelivered()[2], "say 0.500000");
}

TEST_F(SlotDeliveriesTest, ADeliveryNoSlotYieldsChangesNothing) {
    const Delivery strangers[] = {executed("say 0.7"), directSet("other_variable", "1")};
    for (const auto& delivery : strangers) {
        SCOPED_TRACE(delivery.line + delivery.variable);
        deliveries.onDelivery(delivery);
        // Both strangers go to the same object, so the second check also covers the first.
        EXPECT_EQ(deliveries.lastDelivered(), SlotLines{});
    }
}

TEST_F(SlotDeliveriesTest, LinesAreWorkedOutOnceAFrameAndAfreshTheNext) {
    deliveries.onDelivery(executed("say 0.500000"));
    deliveries.onDelivery(executed("say 0.500000"));
    EXPECT_EQ(linesAsked, 1);

    deliveries.endFrame();
    // Changed before the frame's first delivery, which is when the lines are asked for again.
    lines[0] = "say 1.000000";
    deliveries.onDelivery(executed("say 1.000000"));
    EXPECT_EQ(linesAsked, 2);
    // The new frame searches from slot 1 again, with its own lines.
    EXPECT_EQ(deliveries.lastDelivered()[0], "say 1.000000");
    // Left from the frame before: endFrame restarts the search but keeps what each slot last
    // delivered.
    EXPECT_EQ(deliveries.lastDelivered()[2], "say 0.500000");
}

TEST_F(SlotDeliveriesTest, AFrameWithoutDeliveriesWorksNothingOut) {
    deliveries.endFrame();
    deliveries.endFrame();
    EXPECT_EQ(linesAsked, 0);
}

}  // namespace
}  // namespace host_program
