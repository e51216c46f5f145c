/*
 * Declares the shared version text, defined once in its source.
 */
#pragma once

namespace shell {
extern const char* const kVersion;
}
