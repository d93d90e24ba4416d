/*
 * Pins the record sizes and the plain-memory traits that byte copies and checksums rely on, so a
 * changed field shows up here first.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <type_traits>

#include "config/model.h"
#include "config/tx.h"

// The records are copied, cleared and checksummed as plain memory.
TEST(Records, ArePlainData) {
    EXPECT_TRUE(std::is_trivially_copyable_v<struct Model>);
    EXPECT_TRUE(std::is_trivially_copyable_v<struct Transmitter>);
    EXPECT_TRUE(std::is_standard_layout_v<struct Model>);
    EXPECT_EQ(sizeof(struct Curve), 14u);
    EXPECT_EQ(sizeof(Model.mixers) / sizeof(Model.mixers[0]), 88u);
    EXPECT_EQ(sizeof(Model.safety), 45u);
    EXPECT_EQ(sizeof(Model.templates), 22u);
}

TEST(Records, CurveTypeKeepsSmoothBit) {
    struct Curve c {};
    // Bit 7 shares the field with the type, so it has to be masked off before comparing with a
    // CURVE_ value.
    c.type = (enum CurveType)(CURVE_5POINT | 0x80);
    EXPECT_EQ((u8)c.type & 0x7F, CURVE_5POINT);
    EXPECT_EQ((u8)c.type & 0x80, 0x80);
}
