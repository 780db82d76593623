#pragma once

// The controls of the toolkit, one kind to a header. Each is placed in client coordinates of its
// parent with setBounds(); event bindings run through the program-wide error handler.

#include "platform/button.h"
#include "platform/edit.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/memo.h"
#include "platform/panel.h"
#include "platform/placement.h"
#include "platform/radiogroup.h"
#include "platform/speedbutton.h"
#include "platform/spinedit.h"
