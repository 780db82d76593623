#pragma once

#include "calc/window.h"
