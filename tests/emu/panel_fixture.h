#pragma once
// A zeroed panel and a transmitter record restored after each test.
#include <gtest/gtest.h>
#include <cstring>

#include "panel.h"
#include "config/tx.h"

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_tx = Transmitter;
        memset(&gui, 0, sizeof(gui));
    }
    void TearDown() override
    {
        Transmitter = saved_tx;
        memset(&gui, 0, sizeof(gui));
    }

private:
    struct Transmitter saved_tx;
};
