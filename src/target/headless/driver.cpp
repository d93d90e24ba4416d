// The headless runner's driver: reads one command per line and runs
// virtual time in 1 ms ticks. Host side, so ordinary C++ is fine here.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "target.h"
#include "emu.h"
#include "panel.h"
#include "mixer.h"
#include "music.h"
#include "buttons.h"
#include "headless.h"
#include "radio.h"
#include "output_trace.h"
#include "telem_inject.h"

#include "gui/gui.h"
#include "inputs.h"
#include "keys.h"
#include "pages/128x64x1/pages.h"

static FILE* script;
static u32 budget_ms;                 // virtual time left of the current `wait`
static std::deque<std::string> queued;  // commands expanded from `tap` and `hold`

// Where the runner was started: start-up moves the working directory into
// the file system, but a frame asked for by a relative name belongs beside
// the script that asked, not among the models.
static std::string start_dir;

void HEADLESS_SetScript(FILE* in)
{
    script = in;
    char buf[4096];
    if (getcwd(buf, sizeof(buf)))
        start_dir = buf;
}

bool HEADLESS_HasScript(void) { return script != nullptr; }

unsigned HEADLESS_ButtonByName(const char* name)
{
    for (unsigned b = 1; b < BUT_LAST; b++)
        if (strcasecmp(name, INPUT_ButtonName(b)) == 0)
            return b;
    return 0;
}

static void write_pbm(const char* name)
{
    const std::string full = name[0] == '/' || start_dir.empty() ? name : start_dir + "/" + name;
    const char* path = full.c_str();
    FILE* f = fopen(path, "w");
    if (!f) {
        fprintf(stderr, "lcd: cannot write %s\n", path);
        return;
    }
    fprintf(f, "P1\n%d %d\n", LCD_WIDTH, LCD_HEIGHT);
    for (unsigned y = 0; y < LCD_HEIGHT; y++) {
        for (unsigned x = 0; x < LCD_WIDTH; x++)
            fputc(EMU_LcdPixelIsSet(x, y) ? '1' : '0', f);
        fputc('\n', f);
    }
    fclose(f);
}

static void print_values(const char* label, int count, s32 (*value)(int))
{
    printf("%s", label);
    for (int i = 0; i < count; i++)
        printf(" %d", (int)value(i));
    printf("\n");
    fflush(stdout);
}

static s32 input_value(int i) { return CHAN_ReadInput(i + 1); }
static s32 channel_value(int i) { return Channels[i]; }

static bool set_button(const std::string& name, bool down)
{
    unsigned b = HEADLESS_ButtonByName(name.c_str());
    if (!b)
        return false;
    if (down)
        gui.buttons |= CHAN_ButtonMask(b);
    else
        gui.buttons &= ~CHAN_ButtonMask(b);
    return true;
}

static bool parse_ms(const std::string& s, u32* ms)
{
    if (s.empty() || !isdigit((unsigned char)s[0]))
        return false;
    char* end;
    unsigned long long v = strtoull(s.c_str(), &end, 10);
    if (*end || v > 0xFFFFFFFFull)
        return false;
    *ms = (u32)v;
    return true;
}

static bool parse_input_value(const std::string& s, s16* value)
{
    size_t digits = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (digits >= s.size() || !isdigit((unsigned char)s[digits]))
        return false;
    char* end;
    long v = strtol(s.c_str(), &end, 10);
    if (*end || v < -10000 || v > 10000)
        return false;
    *value = (s16)v;
    return true;
}

// Upper case without spaces, so "sw a0" names what the firmware calls "SW A0".
static std::string name_key(const std::string& name)
{
    std::string key;
    for (char c : name)
        if (c != ' ' && c != '\t')
            key += (char)toupper((unsigned char)c);
    return key;
}

// Input 1..NUM_RAW_INPUTS by its place in `print inputs`, its source name
// (AIL, ELE, THR, RUD, HOLD0 .. SW B2) or a stick's read-out label
// (RIGHT_H ..), any case; 0 for none.
static int input_by_name(const std::string& name)
{
    u32 number;
    if (parse_ms(name, &number))
        return number >= 1 && number <= NUM_RAW_INPUTS ? (int)number : 0;
    const std::string key = name_key(name);
    if (key.empty())
        return 0;  // only sticks have a read-out label: the others' is ""
    for (int i = 1; i <= NUM_RAW_INPUTS; i++) {
        char source[INPUT_NAME_SIZE];
        if (key == name_key(INPUT_SourceName(source, (unsigned)i)) ||
            key == name_key(INPUT_StickName((unsigned)i)))
            return i;
    }
    return 0;
}

// `input NAME VALUE`: the name may hold spaces, the value is the last word.
static bool set_input(const std::string& arg)
{
    size_t sp = arg.find_last_of(" \t");
    if (sp == std::string::npos)
        return false;
    s16 value;
    int input = input_by_name(arg.substr(0, arg.find_last_not_of(" \t", sp) + 1));
    return input && parse_input_value(arg.substr(sp + 1), &value) && EMU_SetInput(input, value);
}

// `page: NAME dialog: 0|1`. Pages without a name of their own (the menu)
// and the USB screen, which comes before any page, are named in brackets
// so they cannot be taken for a page that has one.
static void print_page(void)
{
    std::string name = "(none)";
    int dialog = 0;
    if (HEADLESS_PagesShown()) {
        enum PageID id = PAGE_GetID();
        if ((unsigned)id < PAGEID_LAST && page_names[id][0])
            name = page_names[id];
        else if (id == PAGEID_MENU)
            name = "(menu)";
        else
            name = "(page " + std::to_string((int)id) + ")";
        guiObject_t* modal = GUI_IsModal();
        dialog = PAGE_DialogVisible() || (modal && modal->Type == Dialog);
    }
    printf("page: %s dialog: %d\n", name.c_str(), dialog);
    fflush(stdout);
}

// Main thread only, between the firmware's console lines.
static void print_tune(enum Music music, const char* section)
{
    (void)music;
    printf("tune %u %s\n", (unsigned)CLOCK_getms(), section);
    fflush(stdout);
}

static void run_command(const std::string& line)
{
    size_t start = line.find_first_not_of(" \t\r");
    // Blank lines and comments.
    if (start == std::string::npos || line[start] == '#')
        return;
    size_t end = line.find_last_not_of(" \t\r");
    std::string text = line.substr(start, end - start + 1);
    size_t sp = text.find_first_of(" \t");
    std::string cmd = text.substr(0, sp);
    std::string arg;
    if (sp != std::string::npos)
        arg = text.substr(text.find_first_not_of(" \t", sp));

    bool ok = true;
    std::string why;  // a reason beyond "cannot run", if the command has one
    if (cmd == "wait") {
        ok = parse_ms(arg, &budget_ms);
    } else if (cmd == "down" || cmd == "up") {
        ok = set_button(arg, cmd == "down");
    } else if (cmd == "tap") {
        ok = HEADLESS_ButtonByName(arg.c_str()) != 0;
        if (ok)
            queued.insert(queued.begin(), {"down " + arg, "wait 50", "up " + arg, "wait 50"});
    } else if (cmd == "hold") {
        size_t name_end = arg.find_first_of(" \t");
        std::string name = arg.substr(0, name_end);
        std::string ms_text;
        if (name_end != std::string::npos)
            ms_text = arg.substr(arg.find_first_not_of(" \t", name_end));
        u32 ms;
        ok = HEADLESS_ButtonByName(name.c_str()) != 0 && parse_ms(ms_text, &ms);
        if (ok)
            queued.insert(queued.begin(), {"down " + name, "wait " + ms_text, "up " + name, "wait 50"});
    } else if (cmd == "key") {
        // One character, exactly as the window's key-down takes it.
        ok = arg.size() == 1;
        if (ok) {
            int c = (unsigned char)arg[0];
            EMU_KeyDown(c, tolower(c), isupper(c) ? 1 : 0);
        }
    } else if (cmd == "input") {
        ok = set_input(arg);
    } else if (cmd == "voltage") {
        u32 mv;
        ok = parse_ms(arg, &mv) && mv <= 0xFFFF;
        if (ok)
            HEADLESS_SetVoltage((u16)mv);
    } else if (cmd == "telem") {
        ok = EMU_TelemCommand(arg, &why);
    } else if (cmd == "lcd") {
        ok = !arg.empty();
        if (ok)
            write_pbm(arg.c_str());
    } else if (cmd == "print") {
        if (arg == "inputs")
            print_values("inputs:", NUM_RAW_INPUTS, input_value);
        else if (arg == "channels")
            print_values("channels:", NUM_OUT_CHANNELS, channel_value);
        else if (arg == "clock") {
            printf("clock: %u\n", (unsigned)CLOCK_getms());
            fflush(stdout);
        } else if (arg == "wakeups") {
            printf("wakeups: %u\n", (unsigned)HEADLESS_Wakeups());
            fflush(stdout);
        } else if (arg == "page")
            print_page();
        else
            ok = false;
    } else if (cmd == "echo") {
        printf("%s\n", arg.c_str());
        fflush(stdout);
    } else if (cmd == "spi") {
        // Each transfer goes straight to fd 1; flush what stdio holds first.
        ok = arg == "on" || arg == "off";
        if (ok) {
            fflush(stdout);
            EMU_SpiCapture(arg == "on");
        }
    } else if (cmd == "ppm" || cmd == "hid") {
        // Straight to fd 1 as well; flush what stdio holds first.
        ok = arg == "on" || arg == "off";
        if (ok) {
            fflush(stdout);
            (cmd == "ppm" ? EMU_PpmTrace : EMU_HidTrace)(arg == "on");
        }
    } else if (cmd == "tunes") {
        ok = arg == "on" || arg == "off";
        if (ok)
            MUSIC_SetTrace(arg == "on" ? print_tune : nullptr);
    } else if (cmd == "quit") {
        // As the close dialog's plain "Exit": nothing is saved.
        EMU_Exit(0);
    } else {
        ok = false;
    }
    if (!ok)
        fprintf(stderr, "headless: cannot run \"%s\"%s%s\n", text.c_str(), why.empty() ? "" : ": ", why.c_str());
}

static void next_command(void)
{
    if (!queued.empty()) {
        std::string cmd = queued.front();
        queued.pop_front();
        run_command(cmd);
        return;
    }
    char buf[4096];
    if (!fgets(buf, sizeof(buf), script))
        EMU_Exit(0);  // end of input ends as `quit` does
    std::string line(buf);
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    else if (!feof(script)) {
        // An over-long line is refused whole.
        int c;
        while ((c = fgetc(script)) != EOF && c != '\n') {
        }
        fprintf(stderr, "headless: line too long\n");
        return;
    }
    run_command(line);
}

void HEADLESS_DriveOneMs(void)
{
    if (script) {
        while (budget_ms == 0)
            next_command();
        budget_ms--;
    }
    HEADLESS_Tick();
    // Right after the tick, so its console lines keep their place among
    // the spi lines it traced.
    CONSOLE_DrainTickLines();
}
