#pragma once
// The words and names of the model file: vocabularies, the name
// comparison, and the readers of sources, switches, buttons, numbers and
// number lists. Shared by the model, template and layout readers.
#include "types.h"

extern const char* const MODEL_TYPE_VAL[2];
extern const char* const RADIO_TX_POWER_VAL[8];
extern const char* const MIXER_MUXTYPE_VAL[6];
extern const char* const MIXER_CURVETYPE_VAL[15];
extern const char* const CHAN_TEMPLATE_VAL[7];
extern const char* const TIMER_TYPE_VAL[5];
extern const char* const SAFETY_VAL[4];
extern const char* const PPMIN_MODE_VALUE[4];

// Equal (0) when every byte matches, or a lower-case byte (0x61..0x7F)
// meets the same byte minus 32, or a space meets an underscore; else -1
// or 1 by the signed order of the first bytes that differ.
s8 mapstrcasecmp(const char* s1, const char* s2);

// Index of the first entry equal to `value` ignoring case, or -1.
int find_word(const char* const* table, int count, const char* value);
// The same under mapstrcasecmp.
int find_name(const char* const* table, int count, const char* value);
// `table[index]` when index is inside it, else null: stored values are
// checked before a word is written.
const char* word_of(const char* const* table, int count, int index);

// A source name (with a leading "!" for an inverted source), a legacy
// stick name or another transmitter's switch name, as a source number
// with the invert bit. Nothing matching: a console line naming `section`,
// and 0.
u8 get_source(const char* section, const char* value);
// The first source 0..44 whose whole-switch name equals `value` under
// mapstrcasecmp, or -1 (quietly) when none does.
int get_switch(const char* value);
// Button 0..14 by name ignoring case; nothing matching: a console line
// and 0.
u8 get_button(const char* section, const char* value);

// Reads a number the way atoi does (white space, sign, digits, anything
// else ends it, no digits is 0) without overflowing. 1 with the value in
// *out when it lies in min..max, else 0.
int parse_int(const char* value, s32 min, s32 max, s32* out);
// The leading number of `value`, saturated to the s32 range.
s32 parse_atoi(const char* value);

// Reads up to `max_count` comma-separated numbers: digits accumulate, a
// "-" anywhere makes the number negative, "," or the end stores it, any
// other character stops the list without storing the number being read.
// Values saturate at +-999999999. `*end` (may be null) is where the
// reading stopped: after the "," that followed the last number stored when
// `max_count` was reached, else the stopping character or the end.
int parse_int_list(const char* ptr, s32* vals, int max_count, const char** end);
// A list value into an s8 field: -127..127.
s8 clamp_s8(s32 v);
