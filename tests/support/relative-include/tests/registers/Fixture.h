#pragma once

#include "../support/TestSupport.h"
