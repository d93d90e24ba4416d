#pragma once
// What the model reader, writer, template and layout modules share; not
// for use outside config/.
#include <cstdio>

#include "config/model.h"

// Set by the "automap" key while a file is read.
extern u8 auto_map;

// Full (1): the whole record zeroed; partial (0, templates): only the
// mixers, templates, trims and swash. Then the defaults of every mixer,
// limit, trim and the trainer input.
void clear_model(u8 full);

// Forgets the mixer that the previous file was filling; before each file.
void model_read_begin(void);
// The line handler of model and template files, into the Model at `user`.
int model_ini_handler(void* user, const char* section, const char* name, const char* value);

// Makes every field that depends on the protocol hold what it allows:
// the channel count within 1 .. the protocol's maximum, its default when 0.
void model_fit_protocol(struct Model* m);

// A file being written: the first failed write is remembered and nothing
// more is written after it.
struct ModelOut {
    FILE* fh;
    int failed;
};
void model_printf(struct ModelOut* out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// The whole model file, in the order readers expect.
void model_write(struct ModelOut* out, const struct Model* m);
// The "gui-128x64" section: header, elements, quick pages.
void layout_write(struct ModelOut* out, const struct Model* m);
