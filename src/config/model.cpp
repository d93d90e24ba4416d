#include "config/model.h"

struct Model Model;
