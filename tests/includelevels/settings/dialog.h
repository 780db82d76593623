#pragma once

#include "dialog2.h"
#include "platform/form.h"
#include "settings/store/settings.h"
