// Start-up sequence and the main loop.
#include "main.h"

#include "target.h"
#include "buttons.h"
#include "music.h"
#include "misc.h"
#include "autodimmer.h"
#include "battery.h"
#include "config/tx.h"
#include "mixer.h"
#include "config/language.h"
#include "gui/gui.h"
#include "config/display.h"
#include "config/model.h"
#include "protocol/protocol.h"
#include "pages/128x64x1/pages.h"
#include "screen/lcd_gfx.h"
#include "screen/lcd_string.h"
#include "telemetry.h"
#include "timer.h"

#define MEDIUM_BIT ((u8)(1u << MEDIUM_PRIORITY))
#define LOW_BIT ((u8)(1u << LOW_PRIORITY))
#define SHUTDOWN_TUNE_MS 700

std::atomic<u8> priority_ready{0};

u8 MAIN_ClearPriority(u8 mask) { return priority_ready.fetch_and((u8)~mask) & mask; }

void Init(void)
{
    PWR_Init();
    CLOCK_Init();
    UART_Initialize();
    Initialize_ButtonMatrix();
    SPIFlash_Init();
    LCD_Init();
    CHAN_Init();
    SPITouch_Init();
    SOUND_Init();
    BACKLIGHT_Init();
    BACKLIGHT_Brightness(1);
    AUTODIMMER_Init();
    SPI_FlashBlockWriteEnable(1);
    PPMin_TIM_Init();
}

void medium_priority_cb(void) { MIXER_CalcChannels(); }

// This target has no touch screen.
void TOUCH_Handler(void) {}

[[noreturn]] static void power_off(void)
{
    // In the critical battery state everything was saved when it began.
    if (!(BATTERY_Check() & BATTERY_CRITICAL)) {
        CONFIG_SaveModelIfNeeded();
        CONFIG_SaveTxIfNeeded();
    }
    if (Transmitter.music_shutdown) {
        MUSIC_Play(MUSIC_SHUTDOWN);
        // Long enough for the tune to be heard.
        CLOCK_WaitUntil(CLOCK_getms() + SHUTDOWN_TUNE_MS);
    }
    PWR_Shutdown();
}

void EventLoop(void)
{
    CLOCK_ResetWatchdog();
    MAIN_ClearPriority(MEDIUM_BIT);
    if (PWR_CheckPowerSwitch())
        power_off();
    MUSIC_PlayPending();
    CONSOLE_DrainTickLines();
    BUTTON_Handler();
    TOUCH_Handler();
    if (MAIN_ClearPriority(LOW_BIT)) {
        PAGE_Event();
        PROTOCOL_CheckDialogs();
        TIMER_Update();
        TELEMETRY_Alarm();
        BATTERY_Check();
        AUTODIMMER_Update();
        GUI_RefreshScreen();
    }
}

void VELMORA_Main(void)
{
    Init();
    if (PWR_CheckPowerSwitch())
        PWR_Shutdown();
    LCD_Clear(0);
    if ((ScanButtons() & CHAN_ButtonMask(BUT_ENTER)) || !FS_Mount(nullptr, "")) {
        LCD_DrawUSBLogo(128, 64);  // centred on the whole screen
        USB_Connect();
        LCD_Clear(0);
        FS_Mount(nullptr, "");
    }
    CONFIG_LoadTx();
    // The stick mode is known now, and the mixer has not read the sticks yet.
    CHAN_PlaceSticks();
    SPI_ProtoInit();
    CONFIG_ReadDisplay();
    CONFIG_ReadModel(CONFIG_GetCurrentModel());
    CONFIG_ReadLang(Transmitter.language);

    BACKLIGHT_Brightness(Transmitter.brightness);
    LCD_Contrast(Transmitter.contrast);
    LCD_SetFont(Display.font[0].font);
    LCD_SetFontColor(Display.font[0].font_color);

    MUSIC_Play(MUSIC_STARTUP);

    GUI_HandleButtons(1);
    MIXER_Init();
    PAGE_Init();
    CLOCK_StartWatchdog();

    priority_ready.store(0);
    CLOCK_SetMsecCallback(LOW_PRIORITY, 100);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);

    // By the first 100 ms tick the mixer has run about twenty times, so the
    // protocols' safety check sees real channel values.
    CLOCK_WaitPriority(LOW_BIT);

    PROTOCOL_InitModules();
    GUI_DrawScreen();

    for (;;) {
        if (priority_ready.load())
            EventLoop();
        else
            CLOCK_WaitPriority(MEDIUM_BIT | LOW_BIT);
    }
}
