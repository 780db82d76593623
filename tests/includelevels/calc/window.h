#pragma once

// With vish/diagram.h, a circle between two folders of windows.
#include "vish/diagram.h"
