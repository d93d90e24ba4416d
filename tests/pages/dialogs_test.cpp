// The system dialogs over the pages, raised as the main loop raises them:
// the safety list that holds the radio back, the binding countdown, the
// warnings and the permanent-timer reset, with the sticks on the
// emulated panel and a fake protocol that logs what it is told.
#include <unistd.h>

#include <string>
#include <vector>

#include "battery.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "mixer_standard.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/page_fixture.h"
#include "protocol/protocol.h"
#include "screen/frame.h"
#include "support/console_capture.h"
#include "support/music_log.h"
#include "headless_sound.h"
#include "timer.h"

namespace {

using page_test::PageTest;
using screen_test::console_of;

std::vector<ProtoCmds> fake_log;
const void* fake_cmds(enum ProtoCmds cmd)
{
    fake_log.push_back(cmd);
    return nullptr;
}

bool started() { return !fake_log.empty() && fake_log.back() == PROTOCMD_INIT; }

// Panel steps 0..10; in mode 2 the throttle is the stick the panel calls
// elevator.
void set_throttle_step(int step) { gui.elevator = step; }

u8 no_save(void) { return 1; }
void no_write_enable(unsigned) {}
const BatteryActions quiet_battery = {no_save, no_save, no_write_enable};

class SystemDialogs : public PageTest {
  protected:
    void SetUp() override
    {
        PageTest::SetUp();
        saved_gui_ = gui;
        Transmitter.mode = MODE_2;
        Transmitter.batt_alarm = 4100;
        Transmitter.batt_critical = 3900;
        gui.aileron = gui.elevator = gui.throttle = gui.rudder = 5;
        // Channel 3 follows the throttle, as the protocol without a
        // channel order expects it.
        MIXER_InitMixer(&Model.mixers[0], 2);
        Model.mixers[0].src = INP_THROTTLE;
        for (unsigned ch = 0; ch < NUM_OUT_CHANNELS; ch++)
            MIXER_SetDefaultLimit(&Model.limits[ch]);
        MIXER_Init();
        PROTOCOL_OverrideCmds(PROTOCOL_PPM, fake_cmds);
        Model.protocol = PROTOCOL_PPM;
        fake_log.clear();
        BATTERY_SetActions(&quiet_battery);
        BATTERY_Reset();
        PAGE_DisableSafetyDialog(0);
    }
    void TearDown() override
    {
        PROTOCOL_DeInit();
        Model.protocol = PROTOCOL_NONE;
        PROTOCOL_Load(0);
        PROTOCOL_OverrideCmds(PROTOCOL_PPM, nullptr);
        CLOCK_StopTimer();
        HEADLESS_SetVoltage(5100);
        BATTERY_SetActions(nullptr);
        BATTERY_Reset();
        PAGE_DisableSafetyDialog(0);
        gui = saved_gui_;
        // The alarms played here are no later test's business.
        HEADLESS_SoundClear();
        PageTest::TearDown();
    }

    // The main loop as start-up runs it: the channels and the buttons every
    // 5 ms; the page, the protocol dialogs, the battery watch and the
    // screen every 100 ms.
    void loop(u32 ms, u32 buttons = 0)
    {
        gui.buttons = buttons;
        for (u32 t = 0; t < ms; t += page_test::SCAN_MS) {
            MIXER_CalcChannels();
            BUTTON_Handler();
            if (++ticks_ % (100 / page_test::SCAN_MS) == 0) {
                PAGE_Event();
                PROTOCOL_CheckDialogs();
                BATTERY_Check();
                GUI_RefreshScreen();
            }
            HEADLESS_AddMs(page_test::SCAN_MS);
        }
    }
    void press(unsigned button)
    {
        loop(50, CHAN_ButtonMask(button));
        loop(100);
    }
    // The main menu with its second row selected, as a page to open over.
    void on_menu()
    {
        start_on_main();
        tap(BUT_ENTER);
        tap(BUT_DOWN);
        ASSERT_EQ(selected(), "Transmitter menu");
    }
    static std::string dialog_text()
    {
        guiObject_t* open = GUI_IsModal();
        if (!open || open != &gui_objs.dialog.header || !PAGE_DialogVisible())
            return "";
        const guiDialog_t* d = &gui_objs.dialog;
        return d->string_cb ? d->string_cb(open, d->cbData) : (const char*)d->cbData;
    }

    struct Gui saved_gui_;
};

// ---- Safety --------------------------------------------------------------------------

TEST_F(SystemDialogs, SafetyListsTheUnsafeInputsAndGoesWhenTheThrottleComesDown)
{
    Model.safety[0] = SAFE_MIN;  // the protocol's throttle channel, Ch3 here
    set_throttle_step(7);
    on_menu();
    loop(100);
    std::string shown = console_of([&] {
        PROTOCOL_Init(0);
        loop(300);
    });
    EXPECT_EQ(dialog_text(), "Ch3 is 40%,\nsafe value = -100%");
    EXPECT_EQ(shown, "Ch3 is 40%,\nsafe value = -100%\n") << "shown once while nothing changes";
    page_test::expect_frame("dialog_safety");
    EXPECT_FALSE(started());

    // Halfway down: the text follows, and is told once per change.
    shown = console_of([&] {
        set_throttle_step(3);
        loop(300);
    });
    EXPECT_EQ(shown, "Ch3 is -40%,\nsafe value = -100%\n");
    EXPECT_FALSE(started());

    set_throttle_step(0);
    loop(200);
    EXPECT_EQ(PAGE_DialogVisible(), 0);
    EXPECT_EQ(GUI_IsModal(), nullptr);
    EXPECT_TRUE(started());
    EXPECT_EQ(PROTOCOL_WaitingForSafe(), 0);
    EXPECT_EQ(selected(), "Transmitter menu") << "the page's selection comes back";
    page_test::expect_frame("dialog_safety_closed");
}

TEST_F(SystemDialogs, SafetyOkStartsTheProtocolAsTheSticksStand)
{
    Model.safety[0] = SAFE_MIN;
    set_throttle_step(10);
    on_menu();
    {
        ConsoleCapture quiet;
        PROTOCOL_Init(0);
        loop(200);
    }
    ASSERT_EQ(dialog_text(), "Ch3 is 100%,\nsafe value = -100%");
    press(BUT_ENTER);
    EXPECT_EQ(PAGE_DialogVisible(), 0);
    EXPECT_TRUE(started());
    EXPECT_EQ(PROTOCOL_WaitingForSafe(), 0);
    EXPECT_EQ(selected(), "Transmitter menu");
    // Still unsafe, but started: no dialog comes back.
    loop(500);
    EXPECT_EQ(PAGE_DialogVisible(), 0);
}

TEST_F(SystemDialogs, SafetyListsTheFirstUnsafeInputsThatTheBoxShows)
{
    // Sources 1..4 are the sticks, all centred; 5.. are switches, each at
    // -100 % or 100 %: ten unsafe inputs.
    for (unsigned entry = 1; entry <= 10; entry++)
        Model.safety[entry] = entry <= 4 ? SAFE_MAX : SAFE_ZERO;
    Model.safety[0] = SAFE_ZERO;  // Ch3 at 0 %: safe, not listed
    set_throttle_step(5);
    start_on_main();
    {
        ConsoleCapture quiet;
        PROTOCOL_Init(0);
        loop(200);
    }
    // Two line pairs fill the room above the Ok button.
    EXPECT_EQ(dialog_text(), "AIL is 0%,\nsafe value = 100%\nELE is 0%,\nsafe value = 100%");
    page_test::expect_frame("dialog_safety_first");

    // Those two made safe, the next two take their place.
    std::string shown = console_of([&] {
        gui.aileron = 10;
        gui.throttle = 10;  // the elevator, in mode 2
        loop(200);
    });
    EXPECT_EQ(shown, "THR is 0%,\nsafe value = 100%\nRUD is 0%,\nsafe value = 100%\n");
    EXPECT_FALSE(started());
}

TEST_F(SystemDialogs, SafetyStaysAwayWhileDisabled)
{
    Model.safety[0] = SAFE_MIN;
    set_throttle_step(8);
    start_on_main();
    PAGE_DisableSafetyDialog(1);
    PROTOCOL_Init(0);
    loop(300);
    EXPECT_EQ(PAGE_DialogVisible(), 0);
    EXPECT_EQ(PROTOCOL_WaitingForSafe(), 1);
    PAGE_DisableSafetyDialog(0);
    {
        ConsoleCapture quiet;
        loop(200);
    }
    EXPECT_EQ(PAGE_DialogVisible(), 1);
}

// ---- Binding ---------------------------------------------------------------------------

TEST_F(SystemDialogs, BindingCountsDownInWholeSecondsAndPlaysTheTuneWhenDone)
{
    strcpy(Model.name, "Helicopter 450");  // first nine characters shown
    on_menu();
    PROTOCOL_Init(0);
    ASSERT_TRUE(started());
    // Shown at the next check; half a second later it still says 3 s.
    std::string shown = console_of([&] {
        PROTOCOL_SetBindState(3500);
        PROTOCOL_CheckDialogs();
        loop(100);
    });
    EXPECT_EQ(shown, "Binding Helicopte...\nPress ENT to stop\n3 seconds left\n");
    page_test::expect_frame("dialog_binding");

    // Redrawn only when the text changes: once per second.
    shown = console_of([&] { loop(1000); });
    EXPECT_EQ(shown, "Binding Helicopte...\nPress ENT to stop\n2 seconds left\n");
    EXPECT_FALSE(GUI_ObjectNeedsRedraw(&gui_objs.dialog.header));
    page_test::expect_frame("dialog_binding_2s");

    // The time is up, yet the protocol still binds until it says otherwise.
    loop(3000);
    EXPECT_EQ(dialog_text(), "Binding Helicopte...\nPress ENT to stop\n0 seconds left");

    MusicLog_Begin();
    PROTOCOL_SetBindState(0);
    PROTOCOL_CheckDialogs();
    PROTOCOL_CheckDialogs();
    EXPECT_EQ(MusicLog_Count(MUSIC_DONE_BINDING), 1u);
    EXPECT_EQ(MusicLog_Total(), 1u);
    MusicLog_End();
    EXPECT_EQ(PAGE_DialogVisible(), 0);
    loop(100);
    EXPECT_EQ(selected(), "Transmitter menu");
}

TEST_F(SystemDialogs, BindingUntilStoppedEndsWithEnter)
{
    start_on_main();
    PROTOCOL_Init(0);
    {
        ConsoleCapture quiet;
        PROTOCOL_SetBindState(0xFFFFFFFF);
        loop(200);
    }
    EXPECT_EQ(dialog_text(), "Binding Glider 3...\nPress ENT to stop");
    page_test::expect_frame("dialog_binding_endless");
    press(BUT_ENTER);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    EXPECT_EQ(PAGE_DialogVisible(), 0);
}

TEST_F(SystemDialogs, ADialogKeepsItsTextWhenAPageReformatsTheSharedBuffer)
{
    start_on_main();
    PROTOCOL_Init(0);
    {
        ConsoleCapture quiet;
        PROTOCOL_SetBindState(0xFFFFFFFF);
        loop(200);
    }
    // A label formats into the shared buffer, then the whole screen is drawn.
    tempstring_cpy("Ch1 -100");
    GUI_RedrawAllObjects();
    loop(100);
    page_test::expect_frame("dialog_binding_endless");
    PROTOCOL_SetBindState(0);
    loop(100);

    {
        ConsoleCapture quiet;
        PAGE_ShowLowBattDialog();
    }
    tempstring_cpy("Ch1 -100");
    GUI_RedrawAllObjects();
    loop(100);
    page_test::expect_frame("dialog_lowbatt_main");
}

// ---- Warnings ----------------------------------------------------------------------------

TEST_F(SystemDialogs, ACriticalBatteryWarnsOnceAndOkGivesThePageBack)
{
    on_menu();
    std::string shown = console_of([&] {
        HEADLESS_SetVoltage(3800);
        loop(1000);
    });
    EXPECT_EQ(shown, "Battery too low,\ncan't save!\n");
    EXPECT_EQ(dialog_text(), "Battery too low,\ncan't save!");
    page_test::expect_frame("dialog_lowbatt");
    // Neither page buttons nor page changes get past it.
    press(BUT_DOWN);
    PAGE_ChangeByID(PAGEID_MAIN, 0);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MENU);
    press(BUT_ENTER);
    EXPECT_EQ(PAGE_DialogVisible(), 0);
    EXPECT_EQ(selected(), "Transmitter menu");
    loop(2000);
    EXPECT_EQ(PAGE_DialogVisible(), 0) << "not again while it stays critical";
}

TEST_F(SystemDialogs, AWarningWhileAnotherDialogIsOpenIsDropped)
{
    Model.safety[0] = SAFE_MIN;
    set_throttle_step(10);
    start_on_main();
    std::string shown = console_of([&] {
        PROTOCOL_Init(0);
        loop(200);
        PAGE_ShowWarning(nullptr, "Something else");
        const char* missing[5] = {nullptr, "A7105", nullptr, nullptr, nullptr};
        PAGE_ShowModuleDialog(missing);
        PAGE_ShowLowBattDialog();
        loop(200);
    });
    EXPECT_EQ(shown, "Ch3 is 100%,\nsafe value = -100%\n");
    EXPECT_EQ(dialog_text(), "Ch3 is 100%,\nsafe value = -100%");

    // And a binding waits for the warning instead of taking its box.
    press(BUT_ENTER);
    ASSERT_EQ(PAGE_DialogVisible(), 0);
    {
        ConsoleCapture quiet;
        PAGE_ShowWarning("Title", "Plain warning");
        PROTOCOL_SetBindState(5000);
        loop(200);
    }
    EXPECT_EQ(dialog_text(), "Plain warning");
    page_test::expect_frame("dialog_warning");

    // Once the warning is gone, the binding gets its box after all.
    {
        ConsoleCapture quiet;
        press(BUT_ENTER);
        loop(200);
    }
    EXPECT_EQ(PAGE_DialogVisible(), 1);
    EXPECT_EQ(dialog_text().rfind("Binding Glider 3...\nPress ENT to stop", 0), 0u) << dialog_text();
}

u8 page_dialog_outcome = 0xFF;
void page_dialog_closed(u8 state, void*) { page_dialog_outcome = state; }

TEST_F(SystemDialogs, APagesOwnConfirmationIsNeitherReplacedNorTakenForOurs)
{
    Model.safety[0] = SAFE_MIN;
    set_throttle_step(10);
    start_on_main();
    page_dialog_outcome = 0xFF;
    GUI_CreateDialog(&gui_objs.dialog, 2, 2, 124, 60, nullptr, nullptr, page_dialog_closed, dtOkCancel,
                     (void*)"Delete model?");
    std::string shown = console_of([&] {
        PAGE_ShowLowBattDialog();
        PROTOCOL_Init(0);
        loop(300);  // the safety dialog waits its turn
    });
    EXPECT_EQ(shown, "");
    EXPECT_EQ(PAGE_DialogVisible(), 0) << "the page's dialog is not a system dialog";
    EXPECT_EQ(gui_objs.dialog.CallBack, page_dialog_closed);
    shown = console_of([&] {
        press(BUT_ENTER);  // its Cancel
        loop(200);
    });
    EXPECT_EQ(page_dialog_outcome, 0);
    EXPECT_EQ(shown, "Ch3 is 100%,\nsafe value = -100%\n");
}

TEST_F(SystemDialogs, MissingModulesNameTheFirstOneOrTheSwitchModule)
{
    const struct {
        const char* missing[5];
        const char* text;
    } cases[] = {
        {{nullptr, nullptr, nullptr, "NRF24l01", nullptr}, "Missing Modules:\n NRF24l01"},
        {{nullptr, "A7105", "CC2500", nullptr, nullptr}, "Missing Modules:\n A7105 ..."},
        {{"CYRF6936", nullptr, nullptr, "NRF24l01", "MultiMod"}, "Missing Modules:\nMultiMod"},
        {{"", "A7105", nullptr, nullptr, nullptr}, "Missing Modules:\n A7105"},
    };
    start_on_main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const char* missing[5];
        memcpy(missing, c.missing, sizeof(missing));
        std::string shown = console_of([&] { PAGE_ShowModuleDialog(missing); });
        EXPECT_EQ(shown, std::string(c.text) + "\n");
        EXPECT_EQ(dialog_text(), c.text);
        loop(100);
        if (&c == &cases[0])
            page_test::expect_frame("dialog_modules");
        press(BUT_EXIT);
        EXPECT_EQ(PAGE_DialogVisible(), 0);
    }
}

// ---- Permanent timer ----------------------------------------------------------------------

TEST_F(SystemDialogs, PermanentTimerResetAsksFirstAndOnlyOkResets)
{
    Model.timer[2].type = TIMER_PERMANENT;
    Model.timer[2].val = 3723000;
    TIMER_Init();
    on_menu();
    const struct {
        unsigned button_downs;  // Down presses before Enter; 0 leaves Cancel selected
        u32 val_after;
    } cases[] = {
        {0, 3723000},
        {1, 0},
    };
    for (const auto& c : cases) {
        std::string shown = console_of([&] { PAGE_ShowResetPermTimerDialog(GUI_GetSelected(), 2); });
        EXPECT_EQ(shown, "Do you really want\nto reset the\n permanent timer 3?\n");
        loop(100);
        if (c.button_downs == 0)
            page_test::expect_frame("dialog_permtimer");
        for (unsigned i = 0; i < c.button_downs; i++)
            press(BUT_DOWN);
        press(BUT_ENTER);
        EXPECT_EQ(PAGE_DialogVisible(), 0);
        EXPECT_EQ(Model.timer[2].val, c.val_after);
        EXPECT_EQ((u32)TIMER_GetValue(2), c.val_after);
        EXPECT_EQ(selected(), "Transmitter menu");
    }
    // No such timer: nothing opens.
    PAGE_ShowResetPermTimerDialog(nullptr, 4);
    EXPECT_EQ(PAGE_DialogVisible(), 0);
}

// ---- Standard mixer reset ------------------------------------------------------------------

namespace std_mixer {

class StandardMixerReset : public SystemDialogs {
  protected:
    // An advanced model that standard mode cannot show: one mixer on the
    // tenth virtual channel.
    void SetUp() override
    {
        SystemDialogs::SetUp();
        Model.mixer_mode = MIXER_ADVANCED;
        MIXER_InitMixer(&Model.mixers[1], 21);
        Model.mixers[1].src = INP_AILERON;
        Model.limits[0].max = 80;
        ASSERT_EQ(STDMIXER_ValidateTraditionModel(), 0u);
        on_menu();
        select_ = GUI_GetSelected();
        before_ = Model;
    }
    void open()
    {
        std::string shown = console_of([&] { PAGE_ShowInvalidStandardMixerDialog(select_); });
        EXPECT_EQ(shown, "Model needs reset\nfor standard mixer\n");
        loop(100);
    }
    bool model_unchanged() const { return memcmp(&before_, &Model, sizeof(Model)) == 0; }
    guiObject_t* select_ = nullptr;
    struct Model before_;
};

TEST_F(StandardMixerReset, CancelKeepsTheModelAndOkGivesItTheStandardHeliSetUp)
{
    open();
    page_test::expect_frame("dialog_stdmixer");
    press(BUT_ENTER);  // Cancel is preselected
    EXPECT_EQ(PAGE_DialogVisible(), 0);
    EXPECT_TRUE(model_unchanged());
    EXPECT_EQ(selected(), "Transmitter menu");

    open();
    press(BUT_DOWN);
    std::string shown = console_of([&] { press(BUT_ENTER); });
    EXPECT_EQ(shown, "");
    EXPECT_EQ(PAGE_DialogVisible(), 0);
    EXPECT_EQ(STDMIXER_ValidateTraditionModel(), 1u) << "standard mode now accepts it";
    EXPECT_EQ(Model.mixer_mode, MIXER_ADVANCED) << "switched by the page's next step, not here";
    EXPECT_EQ(Model.type, MODELTYPE_HELI);
    EXPECT_NE(Model.limits[0].max, 80) << "the old limits went with the mixers";
    EXPECT_STREQ(Model.name, "Glider 3") << "a template keeps the model's name";
    EXPECT_EQ(selected(), "Transmitter menu");
}

TEST_F(StandardMixerReset, WithoutAUsableTemplateTheModelStaysAsItWas)
{
    const struct {
        const char* what;
        std::string heli_std;
    } cases[] = {
        {"missing", ""},
        {"not a standard set-up", "template=Broken\ntype=heli\n[mixer]\nsrc=THR\ndest=Ch3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen_test::FileSystemCopy files("template/heli_std.ini",
                                         std::vector<unsigned char>(c.heli_std.begin(), c.heli_std.end()));
        ASSERT_TRUE(files.ok());
        open();
        press(BUT_DOWN);
        std::string shown = console_of([&] { press(BUT_ENTER); });
        EXPECT_NE(shown.find("Cannot read\ntemplate/heli_std.ini\n"), std::string::npos) << shown;
        EXPECT_TRUE(model_unchanged());
        EXPECT_EQ(Model.mixer_mode, MIXER_ADVANCED);
        if (c.heli_std.empty())
            page_test::expect_frame("dialog_stdmixer_missing");
        press(BUT_ENTER);
        EXPECT_EQ(PAGE_DialogVisible(), 0);
        EXPECT_EQ(selected(), "Transmitter menu");
    }
}

}  // namespace std_mixer

}  // namespace
