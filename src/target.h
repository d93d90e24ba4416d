#pragma once
// The board seam: every service the firmware expects from the hardware.
// The desktop board (target/common/emu + target/emu_deri7z) and the
// headless test board implement these; the firmware only calls them.
#include <cstdio>
#include <cstdarg>
#include "types.h"

// ---- Clock and scheduler -------------------------------------------------
enum MsecCallback {
    MEDIUM_PRIORITY = 0,
    LOW_PRIORITY = 1,
    LAST_PRIORITY = 2,
};
#define NUM_MSEC_CALLBACKS 3
#define TIMER_ENABLE LAST_PRIORITY

void CLOCK_Init(void);
u32 CLOCK_getms(void);  // milliseconds, 32 bits, wraps every 2^32 ms
void CLOCK_SetMsecCallback(int cb, u32 msec);
void CLOCK_ClearMsecCallback(int cb);
void CLOCK_StartTimer(unsigned us, u16 (*cb)(void));
void CLOCK_StopTimer(void);
void CLOCK_StartWatchdog(void);
void CLOCK_ResetWatchdog(void);
// 1 once the millisecond count `now` has reached `due`. The count wraps
// every 2^32 ms, so due times are compared by their signed distance.
static inline int CLOCK_IsDue(u32 now, u32 due) { return (s32)(now - due) >= 0; }
// Block the main thread, which then runs nothing of the firmware, until a
// bit of `mask` is set in priority_ready (main.h) ...
void CLOCK_WaitPriority(u8 mask);
// ... or until CLOCK_getms() has reached `ms`.
void CLOCK_WaitUntil(u32 ms);
// 1 while the caller runs on the tick (ALARMhandler and what it calls),
// where nothing may lock, allocate, open files or use stdio.
int CLOCK_IsTickContext(void);

void RTC_Init(void);
u32 RTC_GetValue(void);
void RTC_SetValue(u32 value);

// ---- Power -----------------------------------------------------------------
void PWR_Init(void);
int PWR_CheckPowerSwitch(void);
[[noreturn]] void PWR_Shutdown(void);
void PWR_Sleep(void);
unsigned PWR_ReadVoltage(void);

// ---- Buttons and inputs ------------------------------------------------------
void Initialize_ButtonMatrix(void);
u32 ScanButtons(void);
void CHAN_Init(void);
s16 CHAN_ReadInput(int channel);
s32 CHAN_ReadRawInput(int channel);
void CHAN_SetSwitchCfg(const char* str);
// Start-up, once the transmitter settings are read: the controls take
// their start positions (an emulated panel centres its sticks and puts
// the throttle stick of the stick mode at its low end).
void CHAN_PlaceSticks(void);

// ---- LCD pixels ----------------------------------------------------------------
enum DrawDir {
    DRAW_NWSE,  // rows top to bottom
    DRAW_SWNE,  // rows bottom to top
};
void LCD_Init(void);
void LCD_DrawStart(unsigned x0, unsigned y0, unsigned x1, unsigned y1, enum DrawDir dir);
void LCD_DrawPixel(unsigned int color);
void LCD_DrawPixelXY(unsigned int x, unsigned int y, unsigned int color);
void LCD_DrawStop(void);
void LCD_Clear(unsigned int color);
void LCD_Contrast(unsigned contrast);

// ---- Touch (this target has no touch screen) ---------------------------------
struct touch {
    u16 x;
    u16 y;
    u16 z1;
    u16 z2;
};
void SPITouch_Init(void);
int SPITouch_IRQ(void);
struct touch SPITouch_GetCoords(void);
void SPITouch_Calibrate(s32 xscale, s32 yscale, s32 xoff, s32 yoff);
u32 ReadFlashID(void);

// ---- Backlight, vibration, USB, trainer, flash ---------------------------------
void BACKLIGHT_Init(void);
void BACKLIGHT_Brightness(unsigned brightness);
void VIBRATINGMOTOR_Init(void);
void VIBRATINGMOTOR_Start(void);
void VIBRATINGMOTOR_Stop(void);
void USB_Enable(unsigned type, unsigned use_interrupt);
void USB_Disable(void);
void HID_Enable(void);
void HID_Disable(void);
void HID_Write(s8* pkt, u8 size);
void PPMin_Start(void);
void PPMin_Stop(void);
void PPMin_TIM_Init(void);
void SPIFlash_Init(void);
u32 SPIFlash_ReadID(void);
void SPI_FlashBlockWriteEnable(unsigned enable);
void UART_Initialize(void);
void _usleep(u32 usec);

// Trainer input; no trainer signal is ever captured on the desktop.
extern volatile s16 ppmChannels[8];
extern volatile u8 ppmSync;
extern volatile u8 ppmin_num_channels;

// ---- Radio modules and their SPI bus ---------------------------------------
// `module` is a radio module index of protocol/protocol.h (CYRF6936 ..).
struct mcu_pin;
u8 PROTOSPI_xfer(u8 byte);          // one byte out, the byte clocked in back
u8 PROTOSPI_read3wire(void);        // one byte in on the shared data line
void PROTOSPI_Select(int module);   // chip select low: a transfer begins
void PROTOSPI_Deselect(int module); // chip select high: the transfer ends
void SPI_ProtoInit(void);
int SPI_ConfigSwitch(unsigned csn_high, unsigned csn_low);  // 1 = configured
int SPI_ProtoGetPinConfig(int module, int state);
int CYRF_Reset(void);   // 1 when the chip answered
int A7105_Reset(void);
int CC2500_Reset(void);
// The board's own module pins, before the hardware file may change them.
void MCU_InitModules(void);
// Parses a pin name of the hardware file into `port`; 1 when accepted.
int MCU_SetPin(struct mcu_pin* port, const char* name);
void PWM_Initialize(void);
void PWM_Stop(void);
void PPM_Enable(unsigned low_time, volatile u16* pulses);
void SPI_AVRProgramInit(void);

// ---- Identity ---------------------------------------------------------------------
#define BL_ID 0
void TxName(u8* var, int len);
void MCU_SerialNumber(u8* var, int len);
u8* BOOTLOADER_Read(int idx);

// ---- File system ---------------------------------------------------------------------
int FS_Mount(void* FAT, const char* drive);
int FS_OpenDir(const char* path);
int FS_ReadDir(char* path);
void FS_CloseDir(void);
// Saving replaces a file only once its new content is safely written: write
// to the stream FS_SaveBegin returns (null when the temporary file cannot be
// made), then FS_SaveFinish flushes it to disk and renames it over `path`.
// FS_SaveFinish returns 1 when the file was replaced; on any failure the old
// file stays as it was and the temporary file is removed.
struct FS_Save {
    FILE* fh;
    int fd;
    int failed;
    char path[256];
    char tmp[260];
};
FILE* FS_SaveBegin(struct FS_Save* save, const char* path);
int FS_SaveFinish(struct FS_Save* save);

// ---- Tone output -----------------------------------------------------------------------
void SOUND_Init(void);
void SOUND_SetFrequency(unsigned freq, unsigned volume);
void SOUND_Start(unsigned msec, u16 (*next_note_cb)(void));
void SOUND_StartWithoutVibrating(unsigned msec, u16 (*next_note_cb)(void));
void SOUND_Stop(void);

// ---- Formatted output ------------------------------------------------------------------
// Conversions d u x X c s %, optional 0 flag, width and l; no floating point.
typedef void (*putcf)(void*, char);
// buffer_len: room of a string destination including its terminator (at
// most buffer_len - 1 characters are produced); negative = unlimited.
void tfp_format(void* putp, putcf putf, int buffer_len, const char* fmt, va_list va);
// On the tick, the line is queued and written by the main thread.
void tfp_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Writes out the lines the tick printed since the last call; main thread.
void CONSOLE_DrainTickLines(void);
void tfp_fprintf(FILE* fh, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void tfp_sprintf(char* s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void tfp_snprintf(char* s, int len, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
