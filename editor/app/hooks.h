// The one place that connects the lower layers' hooks to the routines
// above them that answer.
#pragma once

namespace editor {

// Fills the text model's hooks: failures become error boxes, and long
// block marking stops for a waiting key.
void hooks_install();

}  // namespace editor
