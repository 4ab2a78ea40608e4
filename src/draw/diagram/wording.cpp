#include "draw/diagram/wording.h"
