// Key rules of the emulated panel.
#include "keys.h"

#include "panel.h"
#include "config/tx.h"

#define STEP_MIN 0
#define STEP_MAX 10
#define STEP_CENTRE 5
#define SWITCH_POSITIONS 6  // counters run mod 6: parity and mod 3 both cycle

// Shift+letter trims, then the navigation keys, in button order.
const u16 keymap[KEYMAP_SIZE] = {
    'A', 'Q', 'D', 'E', 'S', 'W', 'F', 'R',
    KEY_LEFT, KEY_RIGHT, KEY_DOWN, KEY_UP, KEY_RETURN, KEY_ESCAPE,
    0,
};

int get_button(int key, int shift)
{
    if (shift && key >= 'a' && key <= 'z')
        key -= 'a' - 'A';
    for (int i = 0; keymap[i]; i++) {
        if (keymap[i] == key)
            return i;
    }
    return -1;
}

static int lookup_button(int text, int keycode, int shift)
{
    int button = get_button(text, shift);
    if (button < 0)
        button = get_button(keycode, shift);
    return button;
}

static void step_up(int* step)
{
    if (*step < STEP_MAX)
        (*step)++;
    EMU_ControlMoved(step);
}

static void step_down(int* step)
{
    if (*step > STEP_MIN)
        (*step)--;
    EMU_ControlMoved(step);
}

static void next_position(int* counter)
{
    *counter = (*counter + 1) % SWITCH_POSITIONS;
    EMU_ControlMoved(counter);
}

// This target has no proportional controls or switches beyond these;
// the letters other panels give them are ignored like any other key.
static void stick_or_switch_key(int text)
{
    switch (text) {
    case 'q': step_up(&gui.elevator); break;
    case 'a': step_down(&gui.elevator); break;
    case 'w': step_up(&gui.rudder); break;
    case 's': step_down(&gui.rudder); break;
    case 'e': step_up(&gui.throttle); break;
    case 'd': step_down(&gui.throttle); break;
    case 'r': step_up(&gui.aileron); break;
    case 'f': step_down(&gui.aileron); break;
    case 'x': next_position(&gui.rud_dr); break;
    case 'z': next_position(&gui.gear); break;
    case 'c': next_position(&gui.ele_dr); break;
    case 'v': next_position(&gui.ail_dr); break;
    default: break;  // not a panel key
    }
}

void EMU_KeyDown(int text, int keycode, int shift)
{
    int button = lookup_button(text, keycode, shift);
    if (button >= 0) {
        gui.buttons |= 1u << button;
        gui.tapped |= 1u << button;
        return;
    }
    if (text == '\\' || text == '\'') {
        gui.powerdown = 1;
        return;
    }
    stick_or_switch_key(text);
}

// Sticks and switches keep their step; only buttons are released. The
// letter is looked up as if Shift were still held: Shift is often let go
// before the letter, and the trim button must not stay pressed then.
void EMU_KeyUp(int text, int keycode, int shift)
{
    (void)shift;
    int button = lookup_button(text, keycode, 1);
    if (button >= 0)
        gui.buttons &= ~(1u << button);
}

void set_stick_positions(void)
{
    gui.throttle = gui.rudder = gui.elevator = gui.aileron = STEP_CENTRE;
    switch (Transmitter.mode) {
    case MODE_1:
    case MODE_3:
        gui.throttle = STEP_MIN;
        break;
    case MODE_2:
    case MODE_4:
        gui.elevator = STEP_MIN;
        break;
    default:  // no mode yet: all centred
        break;
    }
}
