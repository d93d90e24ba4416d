#pragma once
// The invariants of Model that the channel computation and the list
// editing rely on, checked in one place. File readers and tests call it
// after building a model; the tick never does.
#include "config/model.h"

// 1 if `model` keeps every invariant; else 0, with the first broken one
// described in `why` (at most `len` bytes with the terminator; `why` may
// be null when `len` is 0).
int MIXER_CheckModel(const struct Model* model, char* why, int len);
