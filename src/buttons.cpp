// Button events: turns the held-button mask into press, release and
// long-press events and hands each one to the first registration that
// accepts it.
#include "buttons.h"

#include "autodimmer.h"
#include "target.h"

#define LONGPRESS_FIRST_MS 500
#define LONGPRESS_REPEAT_MS 100
// A change older than this is kept at this age, so that on a clock that
// keeps running for weeks without a button change the last change never
// starts to look as if it lay in the future (the wrap-safe comparison
// below sees anything more than 2^31 ms back as ahead).
#define LAST_CHANGE_MAX_AGE 0x40000000u

static struct buttonAction* buttonHEAD;
// The registration that consumed the last press; only it is offered the
// release. Compared by address only, never followed.
static struct buttonAction* buttonPressed;
static u8 interrupt_longpress;

static u32 last_buttons;
static u32 last_buttons_pressed;
static u32 long_press_at;
static u8 longpress_release;
static u32 last_button_time;

// The millisecond clock wraps every 2^32 ms; a time difference taken as
// signed orders two times correctly as long as they are less than 2^31
// apart.
static s32 ms_since(u32 now, u32 then) { return (s32)(now - then); }

static void unlink_action(struct buttonAction* action)
{
    for (struct buttonAction** link = &buttonHEAD; *link; link = &(*link)->next) {
        if (*link == action) {
            // action->next is left as it was: a callback that unregisters
            // itself during delivery must not cut the walk short.
            *link = action->next;
            return;
        }
    }
}

unsigned BUTTON_RegisterCallback(struct buttonAction* action, u32 button, unsigned flags,
                                 unsigned (*callback)(u32, unsigned, void*), void* data)
{
    unlink_action(action);
    if (flags & BUTTON_PRIORITY) {
        action->next = buttonHEAD;
        buttonHEAD = action;
    } else {
        struct buttonAction** link = &buttonHEAD;
        for (; *link; link = &(*link)->next) {
            const struct buttonAction* other = *link;
            if ((other->button & button) && (other->flags & flags) &&
                !(other->flags & BUTTON_PRIORITY)) {
                tfp_printf("WARNING: Button %08x with flags %d is already assigned\n",
                           (unsigned)button, (int)flags);
            }
        }
        action->next = nullptr;
        *link = action;
    }
    action->button = button;
    action->flags = (u8)flags;
    action->callback = callback;
    action->data = data;
    return 1;
}

void BUTTON_UnregisterCallback(struct buttonAction* action) { unlink_action(action); }

void BUTTON_InterruptLongPress(void) { interrupt_longpress = 1; }

static void exec_callbacks(u32 buttons, unsigned flags)
{
    for (struct buttonAction* action = buttonHEAD; action; action = action->next) {
        if (!(action->button & buttons) || !(action->flags & flags))
            continue;
        if ((flags & BUTTON_RELEASE) && action != buttonPressed)
            continue;
        if (action->callback(buttons, flags, action->data)) {
            if (flags & BUTTON_PRESS)
                buttonPressed = action;
            return;
        }
    }
}

void BUTTON_Handler(void)
{
    u32 now = CLOCK_getms();
    if (ms_since(now, last_button_time) < 0)
        return;
    if ((u32)(now - last_button_time) > LAST_CHANGE_MAX_AGE)
        last_button_time = now - LAST_CHANGE_MAX_AGE;

    u32 buttons = ScanButtons();
    u32 pressed = buttons & ~last_buttons;
    u32 released = last_buttons & ~buttons;
    if (buttons != last_buttons)
        last_button_time = now;

    if (pressed && !longpress_release) {
        AUTODIMMER_Check();
        // Reset before delivering, so that a press handler that stops the
        // long press (a page change, a dialog closing) is heard.
        last_buttons_pressed = pressed;
        long_press_at = now + LONGPRESS_FIRST_MS;
        longpress_release = 0;
        interrupt_longpress = 0;
        exec_callbacks(pressed, BUTTON_PRESS);
    }

    if (released) {
        unsigned flags = BUTTON_RELEASE;
        if (longpress_release)
            flags |= BUTTON_HAD_LONGPRESS;
        interrupt_longpress = 0;
        longpress_release = 0;
        exec_callbacks(released, flags);
    }

    if (buttons && buttons == last_buttons && !interrupt_longpress &&
        ms_since(now, long_press_at) > 0) {
        exec_callbacks(last_buttons_pressed, BUTTON_LONGPRESS);
        longpress_release = 1;
        long_press_at += LONGPRESS_REPEAT_MS;
    }

    last_buttons = buttons;
}
