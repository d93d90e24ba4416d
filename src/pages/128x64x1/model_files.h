#pragma once
// The files the load / save screen lists: the numbered model files and the
// files of one extension in a folder, and the names they are listed by.
#include "types.h"

// Models are counted while "models/model%d.ini" exists from number 1, at
// most this many.
#define MODELFILES_MAX_MODELS 100
// A listed file's name: 8.3, as the file system returns it.
#define MODELFILES_NAME_LEN 13

// Number of model files from model1.ini on without a gap.
int MODELFILES_CountModels(void);
// Files in `dir` whose name ends in `ext` (".ini", ".bmp"), ignoring case,
// in the order the listing returns them; a folder that cannot be opened
// holds none.
int MODELFILES_Count(const char* dir, const char* ext);
// The name of the `index`-th (from 0) such file into `name`
// (MODELFILES_NAME_LEN bytes); 0, with `name` empty, when there is none.
int MODELFILES_Get(const char* dir, const char* ext, int index, char* name);
// Position (from 1) of the last such file whose name starts like `name`
// in its first `len` characters, ignoring case; 0 when none does.
int MODELFILES_Find(const char* dir, const char* ext, const char* name, unsigned len);
// "N: NAME" for entry `n` with the first top-level "name" or "template"
// value of `path` (the file is read no further), "N: NONE" when the file
// has neither; into `out` (`size` bytes). 0 when the file cannot be opened.
int MODELFILES_DisplayName(char* out, unsigned size, const char* path, int n);
