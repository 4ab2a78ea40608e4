#include "app/pending.h"
