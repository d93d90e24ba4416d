#pragma once
// The firmware's version text, as the splash and about pages show it:
// the target's name, the version number and the source revision, joined
// by hyphens.
extern const char VelmoraVersion[];
