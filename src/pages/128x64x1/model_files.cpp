// Listing the model, template, icon and layout files, and reading the name
// a file is listed by.
#include "pages/128x64x1/model_files.h"

#include <strings.h>

#include <cstring>

#include "config/language.h"
#include "misc.h"
#include "target.h"

// Finds files in two ways: numbered models are probed by name until one is missing, and folder
// files are matched by extension in a single shared loop, walk. Counting, fetching and finding
// differ only in the visitor they pass to it, whose result says whether to stop. Positions follow
// the listing order, so one obtained earlier fits a later call only while the folder is unchanged.
int MODELFILES_CountModels(void)
{
    char file[32];
    int count = 0;
    while (count < MODELFILES_MAX_MODELS) {
        tfp_snprintf(file, sizeof(file), "models/model%d.ini", count + 1);
        if (!fexists(file))
            break;
        count++;
    }
    return count;
}

static int has_ext(const char* name, const char* ext)
{
    const size_t len = strlen(name);
    const size_t ext_len = strlen(ext);
    // The name must be longer than the extension, which also keeps the subtraction from going
    // below zero.
    return len > ext_len && strcasecmp(name + len - ext_len, ext) == 0;
}

// Calls `visit` for each matching file with its position (from 0) until it
// returns non-zero; returns the number of files seen.
template <typename Visit>
static int walk(const char* dir, const char* ext, Visit visit)
{
    char name[MODELFILES_NAME_LEN];
    int count = 0;
    if (!FS_OpenDir(dir))
        return 0;
    while (FS_ReadDir(name)) {
        if (!has_ext(name, ext))
            continue;
        if (visit(count, name)) {
            count++;
            // Leaves the loop rather than the function, so the folder is still closed.
            break;
        }
        count++;
    }
    FS_CloseDir();
    return count;
}

int MODELFILES_Count(const char* dir, const char* ext)
{
    return walk(dir, ext, [](int, const char*) { return 0; });
}

int MODELFILES_Get(const char* dir, const char* ext, int index, char* name)
{
    int found = 0;
    name[0] = '\0';
    walk(dir, ext, [&](int i, const char* file) {
        if (i != index)
            return 0;
        strlcpy(name, file, MODELFILES_NAME_LEN);
        found = 1;
        return 1;
    });
    return found;
}

int MODELFILES_Find(const char* dir, const char* ext, const char* name, unsigned len)
{
    int pos = 0;
    walk(dir, ext, [&](int i, const char* file) {
        // The search goes on after a match, so a later one replaces it; adding 1 keeps 0 free for
        // "none".
        if (strncasecmp(file, name, len) == 0)
            pos = i + 1;
        return 0;
    });
    return pos;
}

struct name_search {
    char* out;
    unsigned size;
    int n;
};

static int name_handler(void* user, const char* section, const char* name, const char* value)
{
    struct name_search* s = (struct name_search*)user;
    // Returning 1 moves on to the next entry; a non-empty section means the key is not top-level.
    if (section[0] || (strcasecmp(name, "name") != 0 && strcasecmp(name, "template") != 0))
        return 1;
    tfp_snprintf(s->out, (int)s->size, "%d: %s", s->n, value);
    return -1;  // the rest of the file is not needed
}

int MODELFILES_DisplayName(char* out, unsigned size, const char* path, int n)
{
    // Written first, so `out` holds valid text even if the file cannot be opened or has no name.
    tfp_snprintf(out, (int)size, "%d: NONE", n);
    struct name_search s = {out, size, n};
    return CONFIG_IniParse(path, name_handler, &s) >= 0;
}
