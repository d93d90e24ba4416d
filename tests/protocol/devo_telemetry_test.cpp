// DEVO telemetry: the decoding of each packet type into the telemetry
// record, and packets taken from the chip in the receive window.
#include "protocol/devo_fixture.h"

#include <string>
#include <utility>

#include "misc.h"
#include "protocol/devo_cyrf6936.h"

namespace {

const u32 ID = 0x0A1B2C;
const u8 NO_MFG[6] = {};

// A telemetry packet: type, up to 12 payload bytes, the ID in bytes 13..15.
Packet telemetry(u8 type, const std::string& payload, u32 id = ID)
{
    Packet p = {};
    p[0] = type;
    for (size_t i = 0; i < payload.size() && i < 12; i++)
        p[1 + i] = (u8)payload[i];
    p[13] = (u8)id;
    p[14] = (u8)(id >> 8);
    p[15] = (u8)(id >> 16);
    return p;
}

struct DecodeCase {
    const char* what;
    Packet packet;
    int taken;
    std::vector<std::pair<int, s32>> values;  // value number, expected value
    u8 updated[3];
};

class DevoTelemetry : public DevoTest {
protected:
    void SetUp() override
    {
        DevoTest::SetUp();
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
        TELEMETRY_SetType(TELEM_DEVO);
    }
};

TEST_F(DevoTelemetry, DecodesEachPacketType)
{
    const std::string voltages = {123, 0, 45, 0, (char)200, 0, 25, 0, (char)255, 0};
    const std::string temps = {45, (char)0xFF, 20, 0};
    const DecodeCase cases[] = {
        {"voltages raw, rpm in steps of 120",
         telemetry(0x30, voltages),
         1,
         {{TELEM_DEVO_VOLT1, 123}, {TELEM_DEVO_VOLT2, 45}, {TELEM_DEVO_VOLT3, 200}, {TELEM_DEVO_RPM1, 3000},
          {TELEM_DEVO_RPM2, 30600}},
         {0x0E, 0x03, 0x00}},
        {"temperatures less 20, 0xFF no sensor",
         telemetry(0x31, temps),
         1,
         {{TELEM_DEVO_TEMP1, 25}, {TELEM_DEVO_TEMP2, 0}, {TELEM_DEVO_TEMP3, 0}, {TELEM_DEVO_TEMP4, -20}},
         {0xF0, 0x00, 0x00}},
        // 12 deg 34.5678 min = 12 * 3600000 + 34 * 60000 + 5678 * 6
        {"longitude west", telemetry(0x32, "01234.5678W"), 1, {{TELEM_GPS_LONG, -45274068}}, {0, 0x10, 0}},
        {"longitude east", telemetry(0x32, "17959.9999E"), 1, {{TELEM_GPS_LONG, 647999994}}, {0, 0x10, 0}},
        // Three digits of degrees reach past 32 bits; the value wraps, nothing overflows.
        {"longitude of 999 degrees", telemetry(0x32, "99900.0000E"), 1,
         {{TELEM_GPS_LONG, (s32)(999LL * 3600000 - 4294967296LL)}}, {0, 0x10, 0}},
        {"latitude south", telemetry(0x33, "3330.0000S"), 1, {{TELEM_GPS_LAT, -120600000}}, {0, 0x08, 0}},
        {"latitude north", telemetry(0x33, "0001.0001N"), 1, {{TELEM_GPS_LAT, 60006}}, {0, 0x08, 0}},
        {"altitude with a point, in thousandths", telemetry(0x34, "12.34"), 1, {{TELEM_GPS_ALT, 12340}},
         {0, 0x20, 0}},
        {"altitude without a point, as it is", telemetry(0x34, "7"), 1, {{TELEM_GPS_ALT, 7}}, {0, 0x20, 0}},
        {"altitude reads 7 characters", telemetry(0x34, "123.4567"), 1, {{TELEM_GPS_ALT, 123456}}, {0, 0x20, 0}},
        {"altitude of 7 digits", telemetry(0x34, "12345678"), 1, {{TELEM_GPS_ALT, 1234567}}, {0, 0x20, 0}},
        {"altitude ends at a non-digit", telemetry(0x34, "42m.5"), 1, {{TELEM_GPS_ALT, 42}}, {0, 0x20, 0}},
        {"speed from byte 7", telemetry(0x35, "999999" "5.5"), 1, {{TELEM_GPS_SPEED, 5500}}, {0, 0x40, 0}},
        {"another type in range decodes nothing", telemetry(0x37, "123456789012"), 1, {}, {0, 0, 0}},
        {"another ID", telemetry(0x31, temps, ID + 1), 0, {{TELEM_DEVO_TEMP1, 0}}, {0, 0, 0}},
        {"type below the range", telemetry(0x2F, voltages), 0, {{TELEM_DEVO_VOLT1, 0}}, {0, 0, 0}},
        {"type above the range", telemetry(0x40, voltages), 0, {{TELEM_DEVO_VOLT1, 0}}, {0, 0, 0}},
    };
    for (const DecodeCase& c : cases) {
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
        Packet p = c.packet;
        EXPECT_EQ(DEVO_ParseTelemetry(p.data(), NO_MFG, ID), c.taken) << c.what;
        for (const auto& [number, value] : c.values)
            EXPECT_EQ(TELEMETRY_GetValue(number), value) << c.what << ", value " << number;
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(Telemetry.updated[i], c.updated[i]) << c.what << ", updated byte " << i;
    }
}

TEST_F(DevoTelemetry, DateAndTime)
{
    Packet p = telemetry(0x36, "123456071114");
    ASSERT_EQ(DEVO_ParseTelemetry(p.data(), NO_MFG, ID), 1);
    const u32 t = Telemetry.gps.time;
    EXPECT_EQ(t & 0x3F, 56u) << "seconds";
    EXPECT_EQ((t >> 6) & 0x3F, 34u) << "minutes";
    EXPECT_EQ((t >> 12) & 0x1F, 12u) << "hours";
    EXPECT_EQ((t >> 17) & 0x1F, 7u) << "day";
    EXPECT_EQ((t >> 22) & 0x0F, 11u) << "month";
    EXPECT_EQ(t >> 26, 14u) << "year";
    EXPECT_EQ(Telemetry.updated[1], 0x80);

    // A year of 63 fills the top bits of the word.
    Packet late = telemetry(0x36, "235959311263");
    ASSERT_EQ(DEVO_ParseTelemetry(late.data(), NO_MFG, ID), 1);
    EXPECT_EQ(Telemetry.gps.time >> 26, 63u);
}

TEST_F(DevoTelemetry, ScrambledPacketsAreTakenOnlyWithTheirChipId)
{
    const u8 mfg[6] = {0x13, 0xC4, 0x56, 0x78, 0x9A, 0xBC};
    const Packet plain = telemetry(0x31, std::string{45, 46, 47, 48});
    Packet p = scrambled(plain, mfg);
    ASSERT_EQ(DEVO_ParseTelemetry(p.data(), mfg, ID), 1);
    EXPECT_EQ(hex(p), hex(plain)) << "descrambled in place";
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_DEVO_TEMP4), 28);

    memset((void*)&Telemetry, 0, sizeof(Telemetry));
    Packet unscrambled = plain;
    EXPECT_EQ(DEVO_ParseTelemetry(unscrambled.data(), mfg, ID), 0);
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_DEVO_TEMP4), 0);

    // Outside the type range the packet is left as it came.
    Packet other = scrambled(telemetry(0x20, "xyz"), mfg);
    const Packet before = other;
    EXPECT_EQ(DEVO_ParseTelemetry(other.data(), mfg, ID), 0);
    EXPECT_EQ(hex(other), hex(before));
}

// Bytes that are not digits must not overflow anything on their way into
// the record, whatever they decode to.
TEST_F(DevoTelemetry, AnyBytesDecodeWithoutOverflow)
{
    for (int type = 0x30; type <= 0x3F; type++) {
        for (u8 fill : {0x00, 0x2E, 0x7F, 0x80, 0xFF}) {
            Packet p = telemetry((u8)type, std::string(12, (char)fill));
            EXPECT_EQ(DEVO_ParseTelemetry(p.data(), NO_MFG, ID), 1) << type << " " << int(fill);
        }
    }
}

// The chip completes every transmit and holds a received packet: the
// protocol listens between packets on one channel and takes it.
TEST_F(DevoTelemetry, ReceivedInTheWindowBetweenPackets)
{
    FakeCyrf chip;
    const u8 mfg[6] = {0x13, 0xC4, 0x56, 0x78, 0x9A, 0xBC};
    memcpy(chip.mfg, mfg, 6);
    chip.tx_irq = 0x02;
    chip.rx_irq = 0x22;
    chip.rx = scrambled(telemetry(0x31, std::string{45, (char)0xFF, 20, 0}), mfg);
    use_chip(chip);
    Model.fixed_id = ID;
    SpiLog log;
    start();
    run_until(2400 + 900 + 100);

    EXPECT_EQ(TELEMETRY_GetValue(TELEM_DEVO_TEMP1), 25);
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_DEVO_TEMP2), 0);
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_DEVO_TEMP3), 0);
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_DEVO_TEMP4), -20);

    // Everything after the first packet but the transmit-status reads.
    std::string window;
    for (const SpiTransfer& t : log.transfers()) {
        if (t.ms <= START_MS + 2400 || t.bytes[0] == CYRF_04_TX_IRQ_STATUS)
            continue;
        window += std::to_string(t.ms - START_MS);
        char b[4];
        for (u8 v : t.bytes) {
            snprintf(b, sizeof(b), " %02X", v);
            window += b;
        }
        window += "\n";
    }
    std::string zeros;
    for (int i = 0; i < 16; i++)
        zeros += " 00";
    EXPECT_EQ(window, "3300 8F 28\n3300 8E 20\n3300 87 80\n3300 85 80\n"  // receive mode, clear, start
                      "3400 07 00\n3400 21" + zeros + "\n"                 // status, then the packet
                      "3400 8F 2C\n3400 8E 80\n");                          // back to transmit
    run_until(2 * 2400);
    EXPECT_EQ(sent(log).back().at, 2u * 2400) << "the window keeps the packet period";
}

TEST_F(DevoTelemetry, ReceiveErrorsAreNotRead)
{
    FakeCyrf chip;
    chip.tx_irq = 0x02;
    chip.rx_irq = 0x23;  // received, with an error
    use_chip(chip);
    Model.fixed_id = ID;
    SpiLog log;
    start();
    run_until(2400 + 900 + 100);
    EXPECT_EQ(log.text().find("CYRF6936: 21"), std::string::npos);
}

// Where nothing is ever received the window fills the record with made-up
// values, so the telemetry pages have something to show.
TEST_F(DevoTelemetry, EmptyWindowsMakeUpValues)
{
    FakeCyrf chip;
    chip.tx_irq = 0x02;
    use_chip(chip);
    Model.fixed_id = ID;
    start();
    run_until(10 * 2400);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Telemetry.updated[i], 0xFF) << i;
    bool any = false;
    for (int v = TELEM_DEVO_VOLT1; v <= TELEM_GPS_TIME; v++)
        any = any || TELEMETRY_GetValue(v) != 0;
    EXPECT_TRUE(any);
}

// On the echoing bus a transmit never completes, so the window closes at
// once and nothing is made up.
TEST_F(DevoTelemetry, NothingOnTheEchoingBus)
{
    Model.fixed_id = ID;
    start();
    run_until(20 * 2400);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Telemetry.updated[i], 0) << i;
}

TEST_F(DevoTelemetry, StartClearsTheRecordAndSetsTheFamily)
{
    TELEMETRY_SetType(TELEM_FRSKY);
    Telemetry.gps.altitude = 5;
    Telemetry.updated[0] = 0x10;
    start();
    EXPECT_EQ(TELEMETRY_Type(), TELEM_DEVO);
    EXPECT_EQ(Telemetry.gps.altitude, 0);
    EXPECT_EQ(Telemetry.updated[0], 0);
}

}  // namespace
