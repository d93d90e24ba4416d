// The window's remembered switch positions.
#include "panel_file.h"

#include <cstring>

#include "target.h"
#include "emu.h"
#include "panel.h"
#include "config/ini.h"

#define SWITCH_POSITIONS 6  // the counters run mod 6

static bool remembering;

struct panel_key {
    const char* name;
    int* counter;
};
// The switches in the order the read-outs show them.
static const struct panel_key panel_keys[] = {
    {"hold", &gui.rud_dr},
    {"fmode", &gui.gear},
    {"swa", &gui.ele_dr},
    {"swb", &gui.ail_dr},
};

// The positions the file held (or the defaults): an end that leaves them
// as they were writes nothing, as the model and settings files do.
static int restored[sizeof(panel_keys) / sizeof(panel_keys[0])];

void EMU_RememberPanel(void) { remembering = true; }

static int panel_line(void* user, const char* section, const char* name, const char* value)
{
    (void)user;
    if (*section)
        return 1;  // nothing of ours lives in sections
    for (const struct panel_key& key : panel_keys) {
        if (strcmp(name, key.name) != 0)
            continue;
        // One digit, a counter position; anything else keeps the default.
        if (value[0] >= '0' && value[0] < '0' + SWITCH_POSITIONS && value[1] == '\0') {
            *key.counter = value[0] - '0';
            return 1;
        }
        tfp_printf("%s: %s=%s is not a switch position (0-%d); kept %d\n", PANEL_FILE, name, value,
                   SWITCH_POSITIONS - 1, *key.counter);
        return 1;
    }
    return 1;  // an unknown key is somebody else's business
}

void EMU_RestorePanel(void)
{
    if (remembering)
        ini_parse(PANEL_FILE, panel_line, nullptr);
    for (unsigned i = 0; i < sizeof(panel_keys) / sizeof(panel_keys[0]); i++)
        restored[i] = *panel_keys[i].counter;
}

static bool panel_moved(void)
{
    for (unsigned i = 0; i < sizeof(panel_keys) / sizeof(panel_keys[0]); i++)
        if (*panel_keys[i].counter != restored[i])
            return true;
    return false;
}

int EMU_SavePanel(void)
{
    if (!remembering || !EMU_FilesystemMounted() || !panel_moved())
        return 1;
    struct FS_Save save;
    FILE* f = FS_SaveBegin(&save, PANEL_FILE);
    if (f) {
        fputs("; The emulator's switch positions at its last end (counters 0-5),\n"
              "; restored at start. Delete the file to start from the defaults.\n",
              f);
        for (const struct panel_key& key : panel_keys)
            fprintf(f, "%s=%d\n", key.name, *key.counter);
    }
    if (!FS_SaveFinish(&save)) {
        tfp_printf("%s: the switch positions could not be saved\n", PANEL_FILE);
        return 0;
    }
    return 1;
}
