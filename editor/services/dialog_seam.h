// What the keyboard and macro code needs from the dialogs: the shared
// abort and error flags and the error box.
#pragma once

#include "editor/services/message.h"
