// The hand-off block: 1483 bytes that the launcher keeps alive across every
// run of the shell, so that a command, the configuration and the remembered
// texts survive the shell ending and starting again.
//
// The launcher makes the block as a sealed memory file and passes two
// decimal numbers: the descriptor the shell inherits it on, and a random key
// that is also written inside the mapping. The shell maps the block only
// when the descriptor is such a sealed memory file of exactly the right
// size carrying that key, so a stale or made-up pair of numbers maps
// nothing and the shell runs on a zero-filled block of its own.
//
// After the 1483 bytes (never inside them) lies the platform area: what the
// platform hands from one program to the next, i.e. the directory the shell
// leaves behind and the DOS layer's drive state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kHandOffBlockSize = 1483;

// What the shell gets.
struct HandOff {
  std::span<uint8_t, kHandOffBlockSize> block;
  bool launched = false;    // four parameters and a valid block
  bool firstStart = false;  // parameter 1 is exactly "I"
  std::string startupDir;   // parameter 4 (a DOS path) when launched
};

namespace handoff {

// The platform area, right after the block (at an 8-byte boundary).
inline constexpr size_t kAreaOffset = (kHandOffBlockSize + 7) / 8 * 8;
inline constexpr size_t kHostDirCapacity = 4096;
inline constexpr size_t kDosStateCapacity = 8192;
inline constexpr size_t kNoteTextCapacity = 1024;

// What the shell says beside the command area about the command it left.
// The area keeps its fixed forms, but a name in them is a DOS name (an
// alias on the host) and a long command had to be cut there; so the shell
// also notes the whole text, and which part of it is the file the user
// chose. The launcher then runs the whole text and hands that file's host
// path over as an argument of its own: a name never becomes command text.
struct CommandNote {
  // The whole command: the command-processor text ("/c LIST.BAT -x"), or
  // for the program form its tail.
  std::string text;
  // The chosen file's place in `text` (length 0: none in the text).
  uint32_t fileStart = 0;
  uint32_t fileLength = 0;
  bool fileIsProgram = false;  // program form: the program is the chosen file
  bool fileIsScript = false;   // the file is run by /bin/sh (a batch file)
  std::string fileHost;        // the chosen file's absolute host path
};

struct PlatformArea {
  char magic[8];
  uint32_t key;
  // The launcher counts the shell's starts; the shell copies the count into
  // leftGeneration when it records where it left, so the launcher never
  // takes a directory from an earlier run for this one.
  uint32_t generation;
  uint32_t leftGeneration;
  uint32_t hostDirLength;
  char hostDir[kHostDirCapacity];  // absolute host path, not terminated
  uint32_t dosStateLength;
  uint8_t dosState[kDosStateCapacity];  // the DOS layer's own bytes
  // The command note of the run counted as noteGeneration (see CommandNote).
  uint32_t noteGeneration;
  uint32_t noteTextLength;
  uint8_t noteText[kNoteTextCapacity];  // PC characters
  uint32_t noteFileStart;
  uint32_t noteFileLength;
  uint32_t noteFlags;
  uint32_t noteHostLength;
  char noteHost[kHostDirCapacity];
};

inline constexpr size_t kMappingSize = (kAreaOffset + sizeof(PlatformArea) + 4095) / 4096 * 4096;
inline constexpr char kMagic[8] = {'Z', 'A', 'P', 'T', '!', 'H', 'O', '1'};

// ---- The shell's side ----------------------------------------------------

// Reads the parameters, maps the block when the launcher passed a valid one
// (else gives a zero-filled block of the process's own) and, when launched,
// arranges for Leave() to run at exit. Once per process: later calls return
// the same hand-off.
HandOff& Attach(int argc, char** argv);

// Call once the DOS layer is configured: the DOS current drive and
// directory become the process's working directory (where the launcher
// started it, or where the user started it by hand) when a drive holds it,
// and on a restart the other drives get back the current directories that
// the previous run left. From then on Leave() hands over the DOS layer's
// state rather than the host working directory.
void TakeDirectories();

// Records the current drive and directories in the platform area for the
// launcher. Runs at exit by itself; calling it earlier is harmless.
void Leave();

// Notes the command the shell has just written into the area (an empty
// note: nothing beside it). Written into the platform area with the
// directories when the shell ends.
void NoteCommand(const CommandNote& note);
const CommandNote& NotedCommand();

// ---- Shared by both sides and the tests ----------------------------------

// One mapping of a block and its platform area. Owns the mapping.
class Mapping {
 public:
  Mapping() = default;
  ~Mapping();
  Mapping(Mapping&& other) noexcept;
  Mapping& operator=(Mapping&& other) noexcept;
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

  // Makes a new zero-filled block as a sealed memory file with a fresh key.
  // The descriptor is close-on-exec; the launcher clears that flag only in
  // the child that becomes the shell. Empty (no block) on failure, with
  // errno set.
  static Mapping Create();
  // Maps the block named by the two parameters, or gives an empty mapping
  // when they do not name one (never maps anything else).
  static Mapping Open(std::string_view fdText, std::string_view keyText);

  bool valid() const { return base_ != nullptr; }
  int fd() const { return fd_; }
  uint32_t key() const;
  std::span<uint8_t, kHandOffBlockSize> block() const;
  PlatformArea& area() const;

  // Drops the descriptor (the mapping stays).
  void closeDescriptor();

 private:
  uint8_t* base_ = nullptr;
  int fd_ = -1;
};

// The directory recorded by the shell in the run counted as `generation`,
// or empty when that run recorded nothing (it crashed, or is an old shell).
std::string LeftDirectory(const PlatformArea& area);
// Stores a directory into the area (what Leave does with the current one).
void RecordDirectory(PlatformArea& area, std::string_view hostDir);
// The DOS layer's drive state as the run counted as `generation` left it
// (empty when it left none), and storing it.
std::span<const uint8_t> LeftDosState(const PlatformArea& area);
void RecordDosState(PlatformArea& area, std::span<const uint8_t> state);
// The note of the run counted as `generation`; false when that run left
// none or what is there does not hold together.
bool LeftCommandNote(const PlatformArea& area, CommandNote& note);
void RecordCommandNote(PlatformArea& area, const CommandNote& note);
// Sets the DOS layer's current drive and directories from saved state and
// then from the host directory (which wins for the current drive).
void ApplyDirectories(std::span<const uint8_t> state, const std::string& hostDir);

}  // namespace handoff
}  // namespace platform
