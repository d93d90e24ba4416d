// Board services of the desktop: the file system is a host directory, the
// identity is fixed or derived from the transmitter id, the battery is
// always full, and the remaining hardware does nothing or prints what it
// would do.
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

#include "target.h"
#include "misc.h"
#include "config/tx.h"
#include "options.h"
#include "emu.h"
#include "output_trace.h"

#define FS_ROOT "filesystem/deri7z"
#define FS_NAME_MAX 12  // 8.3 names of the transmitter's file system
#define SERIAL_LEN 12

static const char tx_name[] = "VORU-7r-Oda";
static u8 bootloader_name[] = "VORU-7r-Oda";
static u8 bootloader_empty[] = "";

static const u8 fixed_serial[SERIAL_LEN] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF,
                                            0x11, 0x22, 0x33, 0x44, 0x55, 0x66};

// The one open directory listing (main thread only).
static DIR* dh;

volatile s16 ppmChannels[8];
volatile u8 ppmSync;
volatile u8 ppmin_num_channels;

// ---- File system ---------------------------------------------------------------

// The file system's folder: FS_ROOT below the working directory, or below
// the folder the command line names.
static char fs_root[PATH_MAX] = FS_ROOT;
static bool mounted;

bool EMU_FilesystemMounted(void) { return mounted; }

bool EMU_SetFilesystemParent(const char* dir)
{
    const int n = snprintf(fs_root, sizeof(fs_root), "%s/%s", dir, FS_ROOT);
    return n > 0 && (size_t)n < sizeof(fs_root);
}

int FS_Mount(void* FAT, const char* drive)
{
    (void)FAT;
    (void)drive;
    if (chdir(fs_root) == 0) {
        mounted = true;
        return 1;
    }
    // Start-up may ask twice (before and after the USB screen): say it once.
    static bool reported;
    if (!reported)
        tfp_printf("File system not found: %s\n", fs_root);
    reported = true;
    return 0;
}

int FS_OpenDir(const char* path)
{
    FS_CloseDir();
    dh = opendir(path);
    return dh ? 1 : 0;
}

int FS_ReadDir(char* path)
{
    if (!dh)
        return 0;
    struct dirent* entry = readdir(dh);
    if (!entry)
        return 0;
    size_t len = strnlen(entry->d_name, FS_NAME_MAX);
    memcpy(path, entry->d_name, len);
    path[len] = '\0';
    return 1;
}

void FS_CloseDir(void)
{
    if (dh)
        closedir(dh);
    dh = nullptr;
}

// ---- Identity -------------------------------------------------------------------

void TxName(u8* var, int len)
{
    if (len <= 0)
        return;
    int n = (int)sizeof(tx_name) - 1;
    if (n > len - 1)
        n = len - 1;
    memcpy(var, tx_name, (size_t)n);
    var[n] = 0;
}

void MCU_SerialNumber(u8* var, int len)
{
    if (len <= 0)
        return;
    if (len > SERIAL_LEN)
        len = SERIAL_LEN;
    if (Transmitter.txid == 0) {
        memcpy(var, fixed_serial, (size_t)len);
        return;
    }
    u32 seed = 0x4D3AB5D0;
    u32 id = Transmitter.txid;
    for (int i = 0; i < 4; i++)
        rand32_r(&seed, (u8)(id >> (8 * i)));
    u8 bytes[16];
    for (int v = 0; v < 4; v++) {
        u32 value = rand32_r(&seed, 0);
        for (int i = 0; i < 4; i++)
            bytes[v * 4 + i] = (u8)(value >> (8 * i));
    }
    // The first generated value is not used.
    memcpy(var, bytes + 4, (size_t)len);
}

u8* BOOTLOADER_Read(int idx) { return idx == BL_ID ? bootloader_name : bootloader_empty; }

u32 SPIFlash_ReadID(void) { return 0x12345678; }

// ---- Power, display, sound hardware -------------------------------------------------

void PWR_Init(void) {}
void PWR_Sleep(void) {}
// Millivolts of a full battery, so the battery alarms never sound; only
// the headless board changes it.
static unsigned battery_mv = 5100;
unsigned PWR_ReadVoltage(void) { return battery_mv; }
void EMU_SetVoltage(unsigned mv) { battery_mv = mv; }

void BACKLIGHT_Init(void) {}
void BACKLIGHT_Brightness(unsigned brightness) { tfp_printf("Brightness: %d\n", (int)brightness); }
void LCD_Contrast(unsigned contrast) { tfp_printf("Contrast: %d\n", (int)contrast); }

void VIBRATINGMOTOR_Init(void) {}
void VIBRATINGMOTOR_Start(void) {}
void VIBRATINGMOTOR_Stop(void) {}

void USB_Enable(unsigned type, unsigned use_interrupt)
{
    (void)type;
    (void)use_interrupt;
}
void USB_Disable(void) {}
void HID_Enable(void) { EMU_TraceHidEnable(1); }
void HID_Disable(void) { EMU_TraceHidEnable(0); }
// The reports go nowhere but the runner's trace.
void HID_Write(s8* pkt, u8 size) { EMU_TraceHidReport(pkt, size); }

void PPMin_Start(void) {}
void PPMin_Stop(void) {}
void PPMin_TIM_Init(void) {}

void Initialize_ButtonMatrix(void) {}
void CHAN_Init(void) {}
void SPIFlash_Init(void) {}
void SPI_FlashBlockWriteEnable(unsigned enable) { (void)enable; }
void SPITouch_Init(void) {}
void UART_Initialize(void) {}
