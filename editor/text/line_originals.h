// The bytes a line had on disk, for the few lines whose loaded form is not
// those bytes: a tab expanded, blanks at its end (not text), or a long run
// of blanks where a long line had to be cut. A save writes a line that
// still has its loaded form back as these bytes, so untouched lines leave
// the file exactly as they came; an edited one is written from its text.
//
// A long line is held as several records, pieces of at most kPiece bytes
// of the file, each record but the last marked kLineContinues. Originals
// belong to pieces: a piece's original goes with the first record made
// from it (a piece whose expanded tabs need more than one record makes a
// short chain of continuing records).
//
// The blob lives in the editor's arena and is counted like any text; the
// record only carries kLineOriginal, and a side table finds the blob from
// the record's arena offset, so ordinary lines pay nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/text/text_line.h"

namespace editor {

// The most bytes of a file one record takes.
constexpr int kPiece = 998;

// How many of the n bytes at p go into the next piece: all when they fit,
// else up to kPiece, cut where the piece does not end in a blank or tab
// (blanks at the end of a record are not text, so a cut there would lose
// them once the piece is edited).
size_t piece_cut(const uint8_t* p, size_t n);
// The piece as the loader holds it: tabs expanded to `tab` columns (no
// expansion for 0).
void piece_expand(const uint8_t* p, size_t n, int tab, std::string& out);

// Keeps the piece's bytes for the record. False (no memory reported)
// when the arena has no room for them.
bool original_keep(TextLine* line, const uint8_t* p, size_t n, int tab);
// The kept bytes of a record with kLineOriginal, and the tab width they
// were loaded with.
std::string_view original_of(const TextLine* line, int& tab);
// Releases the record's kept bytes (line_free does it).
void original_drop(TextLine* line);
// Forgets every entry: the arena they lived in has been started afresh.
void originals_reset();
// Entries held, for tests.
size_t originals_count();

}  // namespace editor
