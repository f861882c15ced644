#pragma once

// Downward: allowed.
#include "data/Record.h"
