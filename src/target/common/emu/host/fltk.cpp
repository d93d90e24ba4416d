// The desktop panel: one FLTK window with the LCD at twice its size on the
// left, read-outs of the raw inputs and channels on the right, and the
// keyboard and mouse as the transmitter's buttons, sticks, switches and pen.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "target.h"
#include "emu.h"
#include "panel.h"
#include "screenshot.h"
#include "spi_trace.h"
#include "telem_inject.h"
#include "inputs.h"
#include "keys.h"
#include "mixer.h"
#include "config/model.h"
#include "config/tx.h"

#define READOUT_PANEL_WIDTH 320
#define WINDOW_MIN_HEIGHT 240
#define WINDOW_WIDTH (IMAGE_WIDTH + READOUT_PANEL_WIDTH)
#define WINDOW_HEIGHT (IMAGE_HEIGHT > WINDOW_MIN_HEIGHT ? IMAGE_HEIGHT : WINDOW_MIN_HEIGHT)
#define READOUT_TEXT_SIZE 10
#define CALIBRATION_ONE 65536  // scales are 16.16 fixed point

class mywin : public Fl_Window {
public:
    mywin(int w, int h) : Fl_Window(w, h) {}
    int handle(int event) override;
};

class image_box : public Fl_Box {
public:
    image_box(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {}
    void draw() override;
};

static struct {
    s32 xscale, yscale, xoffset, yoffset;
} calibration = {CALIBRATION_ONE, CALIBRATION_ONE, 0, 0};

static mywin* main_window;
static image_box* image;
static const int image_ypos = (WINDOW_HEIGHT - IMAGE_HEIGHT) / 2;

// Diagnostic hook: when VELMORA_READOUT_LOG names a file, every read-out
// whose text changes is appended to it as one "LABEL TEXT" line, so scripts
// can follow the panel without reading pixels.
static FILE* readout_log;

static int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

static void set_pen(int window_x, int window_y)
{
    int x = clamp(window_x, 0, LCD_WIDTH - 1);
    int y = clamp(window_y - image_ypos, 0, LCD_HEIGHT - 1);
    gui.mouse = 1;
    // 64-bit so that any calibration scale multiplies without overflow.
    gui.mousex = (u16)((s64)x * calibration.xscale / CALIBRATION_ONE + calibration.xoffset);
    gui.mousey = (u16)((s64)y * calibration.yscale / CALIBRATION_ONE + calibration.yoffset);
}

// FLTK leaves the text of the latest key-down in place on key-up (after
// Shift+e, Shift+a the release of e still reads "A"), so the released
// key's character is taken from its key code instead.
static int released_text(int key)
{
    if (key == FL_Enter || key == FL_KP_Enter)
        return KEY_RETURN;
    return key < 128 ? key : 0;
}

// The stick read-out the mouse holds (0..NUM_STICKS-1), or -1. Pressing
// on a stick's field sets that stick at the pointer, finer than the keys
// can: -100 % at the field's left edge to +100 % at its right edge;
// dragging follows the pointer, a double click centres the stick.
static int held_stick = -1;

static int stick_under_pointer(void)
{
    for (int i = 0; i < NUM_STICKS; i++)
        if (gui.raw[i] && Fl::event_inside((Fl_Widget*)gui.raw[i]))
            return i;
    return -1;
}

static void set_stick_at_pointer(int stick)
{
    const Fl_Widget* field = (const Fl_Widget*)gui.raw[stick];
    const int span = field->w() > 1 ? field->w() - 1 : 1;
    const int offset = clamp(Fl::event_x() - field->x(), 0, span);
    // Rounded to the nearest hundredth of a percent.
    const s32 value = (offset * 20000 + span / 2) / span - 10000;
    EMU_SetInput(stick + 1, (s16)value);
}

int mywin::handle(int event)
{
    switch (event) {
    case FL_PUSH:
        held_stick = stick_under_pointer();
        if (held_stick >= 0) {
            if (Fl::event_clicks())
                EMU_SetInput(held_stick + 1, 0);
            else
                set_stick_at_pointer(held_stick);
            return 1;
        }
        set_pen(Fl::event_x(), Fl::event_y());
        return 1;
    case FL_DRAG:
        if (held_stick >= 0) {
            set_stick_at_pointer(held_stick);
            return 1;
        }
        set_pen(Fl::event_x(), Fl::event_y());
        return 1;
    case FL_RELEASE:
        held_stick = -1;
        gui.mouse = 0;
        return 1;
    case FL_FOCUS:
    case FL_UNFOCUS:
        return 1;  // accepting focus is what routes the keyboard here
    case FL_KEYDOWN:
        if (Fl::event_key() == FL_F + 12) {
            EMU_Screenshot();
            return 1;
        }
        redraw();
        // Every key is consumed: unhandled ones would otherwise become
        // shortcuts, and Escape would close the window.
        EMU_KeyDown((unsigned char)Fl::event_text()[0], Fl::event_key(),
                    Fl::event_state(FL_SHIFT) != 0);
        return 1;
    case FL_KEYUP:
        EMU_KeyUp(released_text(Fl::event_key()), Fl::event_key(),
                  Fl::event_state(FL_SHIFT) != 0);
        return 1;
    default:
        return Fl_Window::handle(event);
    }
}

void image_box::draw() { fl_draw_image(gui.image, x(), y(), IMAGE_WIDTH, IMAGE_HEIGHT, 3, 0); }

// The value each read-out shows, so an unchanged one costs a compare; the
// check callback runs on every event poll, hundreds of times a second.
static s32 shown_raw[NUM_RAW_INPUTS];
static s32 shown_final[NUM_READOUT_CHANNELS];
static bool shown_any;

static void show_value(Fl_Output* field, s32* shown, s16 value)
{
    if (shown_any && *shown == value)
        return;
    *shown = value;
    char text[16];
    snprintf(text, sizeof(text), "%6.2f%%", value * 100.0 / 10000);
    if (strcmp(field->value(), text) == 0)
        return;
    field->value(text);
    if (readout_log)
        fprintf(readout_log, "%s %s\n", field->label(), text);
}

static void update_channels(void*)
{
    if (!gui.raw[0] || !gui.final[0])
        return;
    for (int i = 0; i < NUM_RAW_INPUTS; i++)
        show_value((Fl_Output*)gui.raw[i], &shown_raw[i], CHAN_ReadInput(i + 1));
    for (int i = 0; i < NUM_READOUT_CHANNELS; i++)
        show_value((Fl_Output*)gui.final[i], &shown_final[i], Channels[i]);
    shown_any = true;
}

static void close_window(Fl_Widget*, void*)
{
    char save_and_exit[32];
    snprintf(save_and_exit, sizeof(save_and_exit), "%s && %s\n", "Save", "Exit");
    if (fl_choice(" ", save_and_exit, "Exit", NULL) == 0) {
        CONFIG_SaveModelIfNeeded();
        CONFIG_SaveTxIfNeeded();
    }
    EMU_Exit(0);
}

static Fl_Output* new_readout(int x, int y, int w, const char* label)
{
    Fl_Output* field = new Fl_Output(x, y, w, 15);
    field->textsize(READOUT_TEXT_SIZE);
    field->copy_label(label);
    return field;
}

// A button already held when the window opens sends no key-down, so take
// the held keys from the keyboard itself: starting with Enter held must be
// seen by the first ScanButtons.
static void seed_held_buttons(void)
{
    int shift = Fl::get_key(FL_Shift_L) || Fl::get_key(FL_Shift_R);
    for (int i = 0; keymap[i]; i++) {
        int key = keymap[i];
        if (key >= 'A' && key <= 'Z') {
            if (!shift)
                continue;
            key += 'a' - 'A';  // FLTK names letter keys by their lower case
        } else if (key == KEY_RETURN) {
            key = FL_Enter;
        }
        if (Fl::get_key(key))
            gui.buttons |= 1u << i;
    }
}

// Ctrl+C in the terminal, a logout or a plain `kill` switches the power
// off as the key does: the model is saved, and the audio libraries are not
// cut off halfway through their start (which would leave their shared
// lock taken for every later start). A second signal ends it at once.
static volatile sig_atomic_t stop_requested;

static void request_stop(int sig)
{
    stop_requested = 1;
    signal(sig, SIG_DFL);
}

void EMU_HandleStopSignals(void)
{
    struct sigaction sa = {};
    sa.sa_handler = request_stop;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

// Standard input: the runner's `telem` commands, one a line, typed in the
// terminal or piped in. Read on the main thread from the event loop.
static bool reading_stdin;
static std::string stdin_line;

static void run_stdin_command(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#')
        return;
    const std::string text = line.substr(start, line.find_last_not_of(" \t") - start + 1);
    const size_t sp = text.find_first_of(" \t");
    std::string why = "the window takes only telem commands";
    bool ok = false;
    if (text.substr(0, sp) == "telem")
        ok = EMU_TelemCommand(sp == std::string::npos ? "" : text.substr(text.find_first_not_of(" \t", sp)), &why);
    if (!ok)
        fprintf(stderr, "velmora: cannot run \"%s\": %s\n", text.c_str(), why.c_str());
}

static void stop_reading_stdin(void)
{
    Fl::remove_fd(STDIN_FILENO);
    reading_stdin = false;
}

static void stdin_ready(FL_SOCKET, void*)
{
    char buf[1024];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof(buf));
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        // End of input, or a terminal this process may no longer read
        // from (put in the background): the last line, then no more.
        if (!stdin_line.empty())
            run_stdin_command(stdin_line);
        stdin_line.clear();
        stop_reading_stdin();
        return;
    }
    stdin_line.append(buf, (size_t)n);
    size_t nl;
    while ((nl = stdin_line.find('\n')) != std::string::npos) {
        std::string line = stdin_line.substr(0, nl);
        stdin_line.erase(0, nl + 1);
        run_stdin_command(line);
    }
    if (stdin_line.size() > 4096) {
        fprintf(stderr, "velmora: line too long\n");
        stdin_line.clear();
    }
}

static void start_reading_stdin(void)
{
    // A terminal that belongs to the foreground job is read; a start in
    // the background must not be stopped by it. A later read from the
    // background then fails instead of stopping the emulator.
    if (isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) != getpgrp())
        return;
    signal(SIGTTIN, SIG_IGN);
    Fl::add_fd(STDIN_FILENO, FL_READ, stdin_ready);
    reading_stdin = true;
}

void LCD_Init(void)
{
    Fl::visual(FL_RGB);
    main_window = new mywin(WINDOW_WIDTH, WINDOW_HEIGHT);
    main_window->label("Velmora");
    image = new image_box(0, image_ypos, IMAGE_WIDTH, IMAGE_HEIGHT);
    memset(&gui, 0, sizeof(gui));

    for (int i = 0; i < NUM_RAW_INPUTS; i++) {
        // Sticks by their physical axis, whatever the stick mode.
        char name[INPUT_NAME_SIZE];
        const char* label = i < NUM_STICKS ? INPUT_StickName(i + 1) : INPUT_SourceName(name, i + 1);
        int x = i < 7 ? 346 : 486;
        int y = i < 7 ? 20 * i + 5 : 20 * i - 135;
        gui.raw[i] = new_readout(x, y, 60, label);
    }
    for (int i = 0; i < NUM_READOUT_CHANNELS; i++) {
        char label[8];
        snprintf(label, sizeof(label), "Ch%d", i + 1);
        int x = i < 4 ? 306 : i < 8 ? 406 : 516;
        gui.final[i] = new_readout(x, 20 * (i % 4) + 155, 50, label);
    }
    main_window->end();

    const char* log_name = getenv("VELMORA_READOUT_LOG");
    if (log_name && *log_name) {
        readout_log = fopen(log_name, "a");
        if (readout_log)
            setvbuf(readout_log, NULL, _IOLBF, 0);
        else
            printf("Cannot open read-out log %s\n", log_name);
    }

    main_window->show();
    main_window->callback(close_window);
    Fl::add_check(update_channels);
    start_reading_stdin();
    Fl::check();
    seed_held_buttons();
    gui.init = 1;
}

// Each check is a round trip to the X server and a pass over the
// read-outs; the drawing calls ask for one around every object they draw,
// so more than one a millisecond only costs time.
// Nothing to read from the X server or standard input: one poll()
// instead of the select, reads and flush of a full check. Events the
// library has already read from the connection (while it waited for a
// reply, say) sit in its own queue, which the socket no longer shows:
// they count too, or a key could wait there for the next redraw.
static bool input_waiting(void)
{
    if (XEventsQueued(fl_display, QueuedAlready) > 0)
        return true;
    struct pollfd p[2] = {{ConnectionNumber(fl_display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    return poll(p, reading_stdin ? 2 : 1, 0) != 0;
}

void EMU_ProcessEvents(void)
{
    static u32 last_ms;
    static bool checked;
    const u32 now = CLOCK_getms();
    if (checked && now == last_ms)
        return;
    checked = true;
    last_ms = now;
    EMU_SpiTraceFlush();
    // The idle main page changes nothing most of the time: the read-outs
    // are brought up to date here, and the toolkit is entered only when
    // they, the LCD or the server have something for it.
    if (fl_display && main_window && main_window->shown()) {
        update_channels(nullptr);
        if (!Fl::damage() && !input_waiting())
            return;
    }
    Fl::check();
}

void EMU_RedrawLcd(void)
{
    if (image)
        image->redraw();
}

int PWR_CheckPowerSwitch(void)
{
    EMU_ProcessEvents();
    if (stop_requested)
        gui.powerdown = 1;
    return gui.powerdown;
}

// This target has no touch screen; the pen follows the mouse for the
// targets that do.
int SPITouch_IRQ(void) { return gui.mouse; }

struct touch SPITouch_GetCoords(void)
{
    struct touch t = {};
    t.x = gui.mousex;
    t.y = gui.mousey;
    return t;
}

void SPITouch_Calibrate(s32 xscale, s32 yscale, s32 xoff, s32 yoff)
{
    calibration.xscale = xscale;
    calibration.yscale = yscale;
    calibration.xoffset = xoff;
    calibration.yoffset = yoff;
}

u32 ReadFlashID(void) { return 0; }
