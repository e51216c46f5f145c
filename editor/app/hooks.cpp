/*
 * Connects the text layer's failure and key-waiting hooks to the message and keyboard routines
 * that answer them.
 */
#include "editor/app/hooks.h"

#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/text/text_failure.h"

namespace editor {

void hooks_install() {
  TextLayerHooks.failed = show_text_failure;
  TextLayerHooks.keyWaiting = key_waiting;
}

}  // namespace editor
