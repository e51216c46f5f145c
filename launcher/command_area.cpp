/*
 * Decodes the 128-byte command area, whose first byte is a length, into a HandedCommand of one of
 * two forms: a program path followed by a 0 byte and a counted tail, or a command-processor text
 * starting with /C. ApplyNote then replaces the area's cut text with a matching note's full text
 * and puts the chosen file's host path in place of its DOS name.
 */
#include "launcher/command_area.h"

#include <algorithm>

#include "platform/cp437.h"

namespace launcher {

namespace {

constexpr uint8_t kCr = 13;

// A text ends at its length, at a CR or at a 0 byte, whichever comes first:
// an argument cannot carry a 0, and a CR ends a DOS command tail.
std::string TextAt(std::span<const uint8_t, kCommandAreaSize> area, int from, int length) {
  std::string text;
  for (int i = from; i < from + length && i < kCommandAreaSize; ++i) {
    if (area[i] == kCr || area[i] == 0) break;
    text.push_back(static_cast<char>(area[i]));
  }
  return text;
}

}  // namespace

std::vector<std::string> SplitTail(const std::string& tail) {
  std::vector<std::string> words;
  std::string word;
  for (char c : tail) {
    if (c == ' ' || c == '\t') {
      // A moved-from string is in an unspecified state, so word is cleared before it is reused.
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

void ApplyNote(HandedCommand& command, const platform::handoff::CommandNote& note) {
  if (command.kind != HandedCommand::Kind::Shell && command.kind != HandedCommand::Kind::Program)
    return;
  const std::string& full = note.text;
  // The note must begin with the area's raw text; otherwise it belongs to another command.
  if (full.compare(0, command.raw.size(), command.raw) != 0) return;
  const bool hasFile = note.fileLength > 0;
  const size_t end = note.fileStart + note.fileLength;
  if (command.kind == HandedCommand::Kind::Shell) {
    // The note's text starts with the two bytes of /C, so a file span has to lie past them.
    if (full.size() < 2 || (hasFile && note.fileStart < 2)) return;
    if (!hasFile) {
      command.shellText = platform::Cp437TextToUtf8(full.substr(2));
      return;
    }
    command.shellText = platform::Cp437TextToUtf8(full.substr(2, note.fileStart - 2)) +
                        (note.fileIsScript ? "/bin/sh \"$1\"" : "\"$1\"") +
                        platform::Cp437TextToUtf8(full.substr(end));
    command.fileArgument = note.fileHost;
    return;
  }
  // dosArguments keep the file's DOS name, while arguments put the host path in that span's place
  // as a single word, even when it holds blanks. Example: tail A.TXT /N with the file at 0, length
  // 5 gives the host path, then /N.
  command.dosArguments = SplitTail(platform::Cp437TextToUtf8(full));
  command.arguments = command.dosArguments;
  if (hasFile) {
    command.arguments = SplitTail(platform::Cp437TextToUtf8(full.substr(0, note.fileStart)));
    command.arguments.push_back(note.fileHost);
    for (std::string& word : SplitTail(platform::Cp437TextToUtf8(full.substr(end))))
      command.arguments.push_back(std::move(word));
  }
  if (note.fileIsProgram) command.programHost = note.fileHost;
}

HandedCommand ReadCommandArea(std::span<const uint8_t, kCommandAreaSize> area) {
  HandedCommand command;
  const int n = area[0];
  if (n == 0) return command;

  // Program form: path, 0, tail length, tail, CR. The path must leave room
  // for the 0, the tail length and the CR.
  if (n <= kCommandAreaSize - 4 && area[n + 1] == 0) {
    command.kind = HandedCommand::Kind::Program;
    command.program = TextAt(area, 1, n);
    // Example: n of 10 puts the tail at byte 13 with room for 114 bytes, so it ends by byte 126
    // and the CR fits in byte 127.
    const int roomForTail = kCommandAreaSize - 1 - (n + 3);
    const int m = std::min<int>(area[n + 2], roomForTail);
    command.raw = TextAt(area, n + 3, m);
    command.arguments = SplitTail(platform::Cp437TextToUtf8(command.raw));
    command.dosArguments = command.arguments;
    if (command.program.empty()) command.kind = HandedCommand::Kind::Unreadable;
    return command;
  }

  // Command-processor form: "/C" or "/c", then the command, then CR.
  const int length = std::min(n, kCommandAreaSize - 2);
  const std::string text = TextAt(area, 1, length);
  if (text.size() >= 2 && text[0] == '/' && (text[1] == 'C' || text[1] == 'c')) {
    command.kind = HandedCommand::Kind::Shell;
    command.raw = text;
    command.shellText = platform::Cp437TextToUtf8(text.substr(2));
    return command;
  }
  command.kind = HandedCommand::Kind::Unreadable;
  return command;
}

}  // namespace launcher
