#include "version.h"

#define VELMORA_TARGET_NAME "VORU-7r-Oda"
#define VELMORA_VERSION_NUMBER "0.3.0"
// A build from a checkout may name its revision; any other build says so.
#ifndef VELMORA_REVISION
#define VELMORA_REVISION "dev"
#endif

const char VelmoraVersion[] = VELMORA_TARGET_NAME "-" VELMORA_VERSION_NUMBER "-" VELMORA_REVISION;
