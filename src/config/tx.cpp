#include "config/tx.h"

struct Transmitter Transmitter;
