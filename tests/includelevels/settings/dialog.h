#pragma once

#include "dialog2.h"
#include "settings/store/settings.h"
#include "platform/form.h"
