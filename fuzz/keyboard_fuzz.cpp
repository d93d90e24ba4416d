// Types on the on-screen keyboard with arbitrary layouts, limits, starting
// texts, button sequences and touches, and stops at any write past the
// caller's buffer or any text longer than the keyboard may make.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "config/display.h"
#include "gui/gui.h"
#include "screen/lcd_string.h"

// The theme and the keyboard's font from the generated file system beside
// the fuzz binaries, when there is one. The font stays open once opened,
// so the working directory can go back to where libFuzzer keeps its
// corpus and crash files; the tunes are then not found, which costs only
// a console line per key.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    char start_dir[4096];
    if (!getcwd(start_dir, sizeof(start_dir)))
        return 1;
    if (!freopen("/dev/null", "w", stdout))
        return 1;
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path((*argv)[0]).parent_path() / "../filesystem/deri7z";
    if (std::filesystem::is_directory(dir, ec) && chdir(dir.c_str()) == 0) {
        CONFIG_ReadDisplay();
        LCD_SetFont(Display.keyboard.font);
        if (chdir(start_dir) != 0)
            abort();
    }
    return 0;
}

static struct {
    char text[KEYBOARD_MAX_LEN + 1];
    char guard[16];
} buffer;
static guiKeyboard_t keyboard;
static s32 result;
static int open_keyboard;

static void closed(guiObject_t* obj, void*)
{
    GUI_RemoveObj(obj);
    open_keyboard = 0;
}

static void check(size_t start_len)
{
    for (char g : buffer.guard) {
        if (g != 0x5A)
            abort();
    }
    // The numeric keyboard writes at most the ten digits of an s32.
    const size_t len = strnlen(buffer.text, sizeof(buffer.text));
    if (len == sizeof(buffer.text) || (len > start_len && len > KEYBOARD_MAX_LEN))
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    GUI_RemoveAllObjects();
    objTOUCHED = nullptr;
    memset(&buffer, 0, sizeof(buffer));
    memset(buffer.guard, 0x5A, sizeof(buffer.guard));

    size_t at = 0;
    const enum KeyboardType type = (enum KeyboardType)(data[at++] % 3);
    s32 max_size;
    if ((data[at] & 0x80) && at + 5 <= size) {
        u32 raw;
        memcpy(&raw, data + at + 1, 4);
        max_size = (s32)raw;
        at += 5;
    } else {
        max_size = (s32)(data[at++] % 48) - 4;
    }
    size_t start_len = at < size ? data[at++] % (KEYBOARD_MAX_LEN + 1) : 0;
    for (size_t i = 0; i < start_len && at < size; i++)
        buffer.text[i] = (char)(data[at++] | 1);  // never a terminator
    start_len = strlen(buffer.text);
    result = (s32)(s8)(at < size ? data[at++] : 0);

    GUI_CreateKeyboard(&keyboard, type, buffer.text, max_size, closed, &result);
    open_keyboard = 1;
    GUI_RefreshScreen();
    static const unsigned flags[] = {BUTTON_PRESS, BUTTON_LONGPRESS};
    for (; open_keyboard && at + 3 <= size; at += 3) {
        const uint8_t* p = data + at;
        switch (p[0] % 4) {
        case 0:
        case 1: {
            const unsigned button = BUT_LEFT + p[1] % 6;
            keyboard.action.callback(CHAN_ButtonMask(button), flags[p[2] & 1], keyboard.action.data);
            break;
        }
        case 2: {
            struct touch t = {(u16)(p[1] % 140), (u16)(p[2] % 70), 0, 0};
            GUI_CheckTouch(&t, (p[0] >> 2) & 1);
            if (p[0] & 0x10)
                GUI_TouchRelease();
            break;
        }
        case 3:
            GUI_RefreshScreen();
            break;
        }
        check(start_len);
    }
    GUI_TouchRelease();
    check(start_len);
    GUI_RemoveAllObjects();
    return 0;
}
