// Lines of a model file that the reader reports: each case is a small
// file and the exact console output it gives. Refused lines end in the
// parse failure line; accepted ones do not.
#include <gtest/gtest.h>

#include "config/model_fixture.h"

using namespace model_test;

namespace {

// One row of the table below. Both members point at string literals, so rows can be copied freely.
struct MessageCase {
    // Placed after a "name=m" line, so text without a section header of its own is read as
    // belonging to the unnamed section at the top. That is why colour=red is reported with an
    // empty section name.
    const char* file;
    // The whole output in order. An empty string says that the reader stays silent, not that the
    // value was stored: [telemalarm7] and mixermode=Expert pass without a word.
    const char* console;
};

// A macro rather than a constant, because adjacent string literals are joined by the compiler and
// a pointer could not be. The path holds model1 since load() writes model 1 unless told otherwise.
// The line comes once per file, however many lines were refused.
#define FAILED "Failed to parse Model file: models/model1.ini\n"

// Section numbers above the limit, even channel99999999999, are reported but do not fail the file,
// while channel0, channel-3 and a bare [trim] do. The order of mixer keys matters: scalar or dest
// without a valid src before it is refused too, so src=KNOB gives one message for the name and one
// for each of the two keys. Bounds are probed just past the edge, such as scalar=128, max=256 and
// min=-256. min=100 fails because the lower limit has to be written as a negative number.
const MessageCase message_cases[] = {
    // Section numbers out of range.
    {"[channel13]\nreverse=1\n", "channel13: Only 12 channels are supported\n"},
    {"[channel0]\nreverse=1\n", "Unknown Channel: channel0\n" FAILED},
    {"[channel-3]\nreverse=1\n", "Unknown Channel: channel-3\n" FAILED},
    {"[channel99999999999]\nreverse=1\n", "channel99999999999: Only 12 channels are supported\n"},
    {"[virtchan11]\nname=x\n", "virtchan11: Only 10 virtual channels are supported\n"},
    {"[virtchan0]\nname=x\n", "Unknown Virtual Channel: virtchan0\n" FAILED},
    {"[trim7]\nstep=2\n", "trim7: Only 6 trims are supported\n"},
    {"[trim]\nstep=2\n", "Unknown Trim: trim\n" FAILED},
    {"[timer5]\ntype=countdown\n", "timer5: Only 4 timers are supported\n"},
    {"[timer0]\ntype=countdown\n", "Unknown Timer: timer0\n" FAILED},
    {"[telemalarm7]\nabove=1\n", ""},
    {"[telemalarm0]\nabove=1\n", "Unknown Telem-alarm: telemalarm0\n" FAILED},
    // Unknown keys and sections.
    {"colour=red\n", "Unknown Section: ''\n" FAILED},
    {"[wing]\nspan=2\n", "Unknown Section: 'wing'\n" FAILED},
    {"[radio]\nband=2.4\n", "Unknown Radio Key: band\n" FAILED},
    {"[channel2]\nlength=1\n", "channel2: Unknown key: length\n" FAILED},
    {"[virtchan2]\nlength=1\n", "virtchan2: Unknown key: length\n" FAILED},
    {"[trim2]\nlength=1\n", "trim2: Unknown trim setting: length\n" FAILED},
    {"[swash]\nlength=1\n", "Unknown Section: 'swash'\n" FAILED},
    {"[timer1]\nlength=1\n", "Unknown Section: 'timer1'\n" FAILED},
    {"[telemalarm1]\nlength=1\n", "Unknown Section: 'telemalarm1'\n" FAILED},
    {"[ppm-in]\nlength=1\n", "Unknown Section: 'ppm-in'\n" FAILED},
    {"[mixer]\nsrc=AIL\ndest=Ch1\nlength=1\n", "mixer: Couldn't parse key: length\n" FAILED},
    // Words outside their vocabulary.
    {"type=glider\n", FAILED},
    {"mixermode=Expert\n", ""},
    {"[radio]\nprotocol=Carrier\n", "Unknown protocol: Carrier\n"},
    {"[radio]\ntx_power=1W\n", "Unknown Tx power: 1W\n"},
    {"[channel1]\ntemplate=fancy\n", "channel1: Unknown template: fancy\n"},
    {"[virtchan1]\ntemplate=fancy\n", "virtchan1: Unknown template: fancy\n"},
    {"[mixer]\nsrc=AIL\ndest=Ch1\nmuxtype=xor\n", "mixer: Unknown Mux type: xor\n"},
    {"[mixer]\nsrc=AIL\ndest=Ch1\ncurvetype=sine\n", "mixer: Unknown Curve type: sine\n"},
    {"[swash]\ntype=180\n", "swash: Unknown swash_type: 180\n"},
    {"[timer1]\ntype=hourglass\n", "timer1: Unknown timer type: hourglass\n"},
    {"[telemalarm1]\nsource=Fuel\n", "telemalarm1: Unknown telemetry src: Fuel\n" FAILED},
    {"[telemalarm1]\nsource=Latitude\n", "telemalarm1: Unknown telemetry src: Latitude\n" FAILED},
    {"[safety]\nTHR=sometimes\n", "Unknown Section: 'safety'\n" FAILED},
    {"[ppm-in]\nmode=wireless\n", ""},
    // Names that match nothing.
    {"[mixer]\nsrc=AIL\ndest=Ch1\nswitch=KNOB\n", "mixer: Could not parse Source KNOB\n"},
    {"[trim1]\nsrc=AIL\npos=Middle\n", "trim1: Could not parse Button Middle\n"},
    {"[trim1]\nsrc=AIL\nswitch=KNOB\n", ""},
    {"[safety]\nKNOB=min\n", "safety: Could not parse Source KNOB\nUnknown Section: 'safety'\n" FAILED},
    {"[safety]\nNone=min\n", "Unknown Section: 'safety'\n" FAILED},
    // Values the record cannot hold.
    {"[mixer]\nscalar=50\n", "mixer: Couldn't parse key: scalar\n" FAILED},
    {"[mixer]\nsrc=KNOB\ndest=Ch1\n",
     "mixer: Could not parse Source KNOB\nmixer: Couldn't parse key: src\nmixer: Couldn't parse key: dest\n" FAILED},
    {"[mixer]\nsrc=!None\n", "mixer: Couldn't parse key: src\n" FAILED},
    {"[mixer]\nsrc=AIL\ndest=AIL\n", "mixer: Couldn't parse key: dest\n" FAILED},
    {"[mixer]\nsrc=AIL\ndest=PPM1\n", "mixer: Couldn't parse key: dest\n" FAILED},
    {"[mixer]\nsrc=AIL\ndest=!Ch2\n", "mixer: Couldn't parse key: dest\n" FAILED},
    {"[mixer]\nsrc=AIL\ndest=Ch1\nscalar=128\n", "mixer: Couldn't parse key: scalar\n" FAILED},
    {"[channel1]\nmax=256\n", "channel1: Unknown key: max\n" FAILED},
    {"[channel1]\nspeed=-1\n", "channel1: Unknown key: speed\n" FAILED},
    {"[channel1]\nsubtrim=40000\n", "channel1: Unknown key: subtrim\n" FAILED},
    {"[channel1]\nmin=100\n", "channel1: Unknown key: min\n" FAILED},
    {"[channel1]\nmin=-256\n", "channel1: Unknown key: min\n" FAILED},
    {"[channel1]\nfailsafe=200\n", "channel1: Unknown key: failsafe\n" FAILED},
    {"permanent_timer=99999999999\n", "Unknown Section: ''\n" FAILED},
    {"[radio]\nnum_channels=300\n", "Unknown Radio Key: num_channels\n" FAILED},
    {"[trim1]\nsrc=!AIL\n", "trim1: Unknown trim setting: src\n" FAILED},
    {"[trim1]\nstep=194\n", "trim1: Unknown trim setting: step\n" FAILED},
    {"[timer1]\ntime=70000\n", "Unknown Section: 'timer1'\n" FAILED},
    {"[telemalarm1]\nvalue=-1\n", "Unknown Section: 'telemalarm1'\n" FAILED},
    {"[safety]\n!THR=min\n", "Unknown Section: 'safety'\n" FAILED},
    {"[ppm-in]\nnum_channels=9\n", "Unknown Section: 'ppm-in'\n" FAILED},
    {"[ppm-in]\nnum_channels=63\n", "Unknown Section: 'ppm-in'\n" FAILED},
    {"icon=a-very-long-name.bmp\n", "Unknown Section: ''\n" FAILED},
    {"icon=../media/splash.bmp\n", "Unknown Section: ''\n" FAILED},
    {"icon=sub/heli.bmp\n", "Unknown Section: ''\n" FAILED},
    // The last line of the file decides nothing: later lines still count.
    {"[channel0]\nmax=1\n[channel1]\nmax=120\n[channel14]\nmax=2\n",
     "Unknown Channel: channel0\nchannel14: Only 12 channels are supported\n" FAILED},
};

// WithParamInterface is used instead of TestWithParam because ModelFileTest already derives from
// testing::Test, and a second copy of that base would make the class ambiguous. Each row gets its
// own SetUp and TearDown, so no file or record leaks from one row into the next.
class ModelMessages : public ModelFileTest, public testing::WithParamInterface<MessageCase> {};

TEST_P(ModelMessages, ConsoleLinesAreExact)
{
    const MessageCase& c = GetParam();
    // load() also runs the mixer's model check, so a refused line must still leave a consistent
    // record behind. The file text is added to the failure message because the generated test
    // names carry just an index.
    EXPECT_EQ(load(std::string("name=m\n") + c.file), c.console) << c.file;
}

// New rows are picked up from the array without further changes. Tests are numbered by position,
// so a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Lines, ModelMessages, testing::ValuesIn(message_cases));

}  // namespace
