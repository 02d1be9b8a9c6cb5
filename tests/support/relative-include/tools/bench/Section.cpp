#include "Bench.h"
#include "../../PCR/core/Tool.h"
