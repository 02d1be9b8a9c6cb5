#include "core/Tool.h"
#include "../app/PCR.h"
