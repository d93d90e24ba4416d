// The tick side of injected telemetry: it stores and marks only while
// injection runs, only the values of the family they were given for (the
// GPS values in every family), and allocates nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/tx.h"
#include "support/alloc_count.h"
#include "telem_inject.h"
#include "telemetry.h"

namespace {

class TelemInject : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_tx_ = Transmitter;
        memset(&Transmitter, 0, sizeof(Transmitter));
        clear(TELEM_DEVO);
    }
    void TearDown() override
    {
        std::string why;
        EMU_TelemCommand("stop", &why);
        clear(TELEM_DEVO);
        Transmitter = saved_tx_;
    }
    // As a protocol's start leaves the record.
    static void clear(int family)
    {
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
        TELEMETRY_SetType(family);
    }
    static void command(const char* arg)
    {
        std::string why;
        ASSERT_TRUE(EMU_TelemCommand(arg, &why)) << arg << ": " << why;
    }
    struct Transmitter saved_tx_;
};

TEST_F(TelemInject, TheTickStoresAndMarksUntilStop)
{
    command("Volt1 5.2");
    command("Latitude -33.5");
    EXPECT_EQ(Telemetry.p.devo.volt[0], 0) << "stored before a tick";
    AllocCount allocs;
    EMU_TelemInjectTick();
    EXPECT_EQ(allocs.finish(), 0u);
    EXPECT_EQ(Telemetry.p.devo.volt[0], 52);
    EXPECT_EQ(Telemetry.gps.latitude, -120600000);
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_DEVO_VOLT1));
    EXPECT_FALSE(TELEMETRY_IsUpdated(TELEM_DEVO_VOLT2));

    // A protocol storing its own value is overruled at the next tick.
    Telemetry.p.devo.volt[0] = 99;
    Telemetry.updated[0] = 0;
    EMU_TelemInjectTick();
    EXPECT_EQ(Telemetry.p.devo.volt[0], 52);
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_DEVO_VOLT1));

    command("stop");
    memset((void*)Telemetry.updated, 0, sizeof(Telemetry.updated));
    EMU_TelemInjectTick();
    EXPECT_FALSE(TELEMETRY_IsUpdated(TELEM_ANY_UPDATED));
    EXPECT_EQ(Telemetry.p.devo.volt[0], 52) << "stop keeps the last value";
}

TEST_F(TelemInject, AFamilyValueWaitsForItsFamily)
{
    command("Volt1 5.2");
    command("Altitude 12.5");
    // Another model: number 1 is FadesA in the DSM record.
    clear(TELEM_DSM);
    EMU_TelemInjectTick();
    EXPECT_EQ(Telemetry.p.dsm.flog.fades[0], 0);
    EXPECT_FALSE(TELEMETRY_IsUpdated(TELEM_DSM_FLOG_FADESA));
    EXPECT_EQ(Telemetry.gps.altitude, 12500);
    // The DEVO model again.
    clear(TELEM_DEVO);
    EMU_TelemInjectTick();
    EXPECT_EQ(Telemetry.p.devo.volt[0], 52);
}

}  // namespace
