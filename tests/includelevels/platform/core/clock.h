#pragma once

// Upward: the core reaches the shell.
#include "shell/menus.h"
