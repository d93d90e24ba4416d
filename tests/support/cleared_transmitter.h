#pragma once
// A test whose transmitter record starts cleared and is put back afterwards,
// so tests that set modules, pins or switches leave no trace for others.
#include <gtest/gtest.h>

#include <cstring>

#include "config/tx.h"

class ClearedTransmitterTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = Transmitter;
        memset(&Transmitter, 0, sizeof(Transmitter));
    }
    void TearDown() override { Transmitter = saved_; }

private:
    struct Transmitter saved_;
};
