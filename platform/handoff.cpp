/*
 * Shares a sealed memory file between the launcher and the shell. Create makes it, fixes its size
 * and stamps the magic and a fresh key. Open maps an inherited descriptor only if it is an open,
 * sealed regular file of exactly kMappingSize bytes that holds the magic and the expected key. On
 * the shell side one process-wide Attached record ties the calls together: Attach maps the block
 * from argv, TakeDirectories restores the DOS directories, NoteCommand keeps the command note, and
 * Leave, run at exit, writes the note, DOS state and directory into the platform area. The Left
 * readers refuse any record not stamped with the current generation or whose lengths exceed
 * capacity.
 */
#include "platform/handoff.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/dos/dos.h"

namespace platform::handoff {

namespace {

// The shrink and grow seals pin the file at kMappingSize, and F_SEAL_SEAL stops the set from being
// changed later; Open requires all three.
constexpr int kRequiredSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

// Digits only, no sign, no blanks, no leading '+': anything else is not a
// number the launcher wrote.
template <typename T>
bool ParseDecimal(std::string_view text, T& value) {
  // Ten digits cover every value of both types; an overflowing ten-digit text such as 9999999999
  // still fails in from_chars.
  if (text.empty() || text.size() > 10) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Loops until the key is nonzero, because Open refuses a key of 0.
uint32_t FreshKey() {
  uint32_t key = 0;
  while (key == 0) {
    if (getrandom(&key, sizeof key, 0) != static_cast<ssize_t>(sizeof key)) {
      // No entropy source: the key still tells our block from a stray
      // descriptor, which is all it is for.
      key =
          static_cast<uint32_t>(getpid()) * 2654435761u ^ static_cast<uint32_t>(std::time(nullptr));
    }
  }
  return key;
}

}  // namespace

Mapping::~Mapping() {
  if (base_ != nullptr) munmap(base_, kMappingSize);
  if (fd_ >= 0) close(fd_);
}

Mapping::Mapping(Mapping&& other) noexcept : base_(other.base_), fd_(other.fd_) {
  other.base_ = nullptr;
  other.fd_ = -1;
}

// Frees its own block and descriptor before taking the other's; the self check stops a self-move
// from unmapping what it keeps.
Mapping& Mapping::operator=(Mapping&& other) noexcept {
  if (this != &other) {
    if (base_ != nullptr) munmap(base_, kMappingSize);
    if (fd_ >= 0) close(fd_);
    base_ = other.base_;
    fd_ = other.fd_;
    other.base_ = nullptr;
    other.fd_ = -1;
  }
  return *this;
}

Mapping Mapping::Create() {
  Mapping m;
  const int fd = memfd_create("zapt!-handoff", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return m;
  if (ftruncate(fd, static_cast<off_t>(kMappingSize)) != 0 ||
      fcntl(fd, F_ADD_SEALS, kRequiredSeals) != 0) {
    // errno is saved across close so the caller sees why ftruncate or the seals failed.
    const int saved = errno;
    close(fd);
    errno = saved;
    return m;
  }
  void* base = mmap(nullptr, kMappingSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (base == MAP_FAILED) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return m;
  }
  m.base_ = static_cast<uint8_t*>(base);
  m.fd_ = fd;
  PlatformArea& a = m.area();
  // ftruncate zero-filled the file, so every length and generation field starts at 0; only the
  // magic and key need writing.
  std::memcpy(a.magic, kMagic, sizeof a.magic);
  a.key = FreshKey();
  return m;
}

// Nothing is mapped until every check passes, including the magic and key read with pread. The
// descriptor becomes owned only once it is mapped, and a refused one is not closed.
Mapping Mapping::Open(std::string_view fdText, std::string_view keyText) {
  Mapping m;
  int fd = -1;
  uint32_t key = 0;
  if (!ParseDecimal(fdText, fd) || !ParseDecimal(keyText, key)) return m;
  // 0-2 are the terminal; a key of 0 is never made.
  if (fd <= 2 || key == 0) return m;
  if (fcntl(fd, F_GETFD) < 0) return m;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size != static_cast<off_t>(kMappingSize)) {
    return m;
  }
  // Only a sealed memory file can carry seals; an ordinary file that the
  // numbers happen to name is refused here before anything is mapped.
  const int seals = fcntl(fd, F_GET_SEALS);
  if (seals < 0 || (seals & kRequiredSeals) != kRequiredSeals) return m;
  std::array<char, sizeof(kMagic) + sizeof(uint32_t)> head{};
  if (pread(fd, head.data(), head.size(), static_cast<off_t>(kAreaOffset)) !=
      static_cast<ssize_t>(head.size())) {
    return m;
  }
  uint32_t stored = 0;
  std::memcpy(&stored, head.data() + sizeof kMagic, sizeof stored);
  if (std::memcmp(head.data(), kMagic, sizeof kMagic) != 0 || stored != key) return m;
  void* base = mmap(nullptr, kMappingSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (base == MAP_FAILED) return m;
  m.base_ = static_cast<uint8_t*>(base);
  m.fd_ = fd;
  return m;
}

uint32_t Mapping::key() const { return valid() ? area().key : 0; }

std::span<uint8_t, kHandOffBlockSize> Mapping::block() const {
  return std::span<uint8_t, kHandOffBlockSize>(base_, kHandOffBlockSize);
}

// kAreaOffset is 1483 rounded up to a multiple of 8: (1483 + 7) / 8 * 8 = 1488. This keeps the
// area clear of the block and its fields aligned.
PlatformArea& Mapping::area() const {
  return *reinterpret_cast<PlatformArea*>(base_ + kAreaOffset);
}

void Mapping::closeDescriptor() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::string LeftDirectory(const PlatformArea& area) {
  // Records from another run, out-of-range lengths, relative paths and paths with a zero byte all
  // read as empty.
  if (area.leftGeneration != area.generation) return {};
  if (area.hostDirLength == 0 || area.hostDirLength > kHostDirCapacity) return {};
  std::string dir(area.hostDir, area.hostDirLength);
  if (dir.front() != '/' || dir.find('\0') != std::string::npos) return {};
  return dir;
}

void RecordDirectory(PlatformArea& area, std::string_view hostDir) {
  // An oversized path is stored with length 0, which LeftDirectory reads as nothing left.
  if (hostDir.size() > kHostDirCapacity) hostDir = {};
  area.hostDirLength = static_cast<uint32_t>(hostDir.size());
  if (!hostDir.empty()) std::memcpy(area.hostDir, hostDir.data(), hostDir.size());
  area.leftGeneration = area.generation;
}

std::span<const uint8_t> LeftDosState(const PlatformArea& area) {
  if (area.leftGeneration != area.generation || area.dosStateLength > kDosStateCapacity) return {};
  return std::span<const uint8_t>(area.dosState, area.dosStateLength);
}

void RecordDosState(PlatformArea& area, std::span<const uint8_t> state) {
  // This leaves leftGeneration alone; Leave stamps the run by calling RecordDirectory afterwards.
  if (state.size() > kDosStateCapacity) state = {};
  area.dosStateLength = static_cast<uint32_t>(state.size());
  if (!state.empty()) std::memcpy(area.dosState, state.data(), state.size());
}

namespace {
constexpr uint32_t kNoteFileIsProgram = 1;
constexpr uint32_t kNoteFileIsScript = 2;
}  // namespace

bool LeftCommandNote(const PlatformArea& area, CommandNote& note) {
  note = CommandNote{};
  // A stamp of 0 marks a note that was refused or is half written, so it never counts.
  if (area.noteGeneration != area.generation || area.noteGeneration == 0) return false;
  // The last test subtracts so it cannot wrap: a text length of 10 and a start of 4 allow a file
  // length of at most 6, so 7 is refused.
  if (area.noteTextLength > kNoteTextCapacity || area.noteHostLength > kHostDirCapacity ||
      area.noteFileStart > area.noteTextLength ||
      area.noteFileLength > area.noteTextLength - area.noteFileStart)
    return false;
  note.text.assign(reinterpret_cast<const char*>(area.noteText), area.noteTextLength);
  note.fileStart = area.noteFileStart;
  note.fileLength = area.noteFileLength;
  note.fileIsProgram = (area.noteFlags & kNoteFileIsProgram) != 0;
  note.fileIsScript = (area.noteFlags & kNoteFileIsScript) != 0;
  note.fileHost.assign(area.noteHost, area.noteHostLength);
  const bool hasFile = note.fileLength > 0 || note.fileIsProgram;
  // A file is handed over only by an absolute path without a 0 in it.
  if (hasFile && (note.fileHost.empty() || note.fileHost.front() != '/' ||
                  note.fileHost.find('\0') != std::string::npos))
    return false;
  return true;
}

void RecordCommandNote(PlatformArea& area, const CommandNote& note) {
  // Clearing the stamp first makes a refused or half-written note read as absent; the stamp is set
  // again only after every field is written.
  area.noteGeneration = 0;
  if (note.text.size() > kNoteTextCapacity || note.fileHost.size() > kHostDirCapacity) return;
  area.noteTextLength = static_cast<uint32_t>(note.text.size());
  if (!note.text.empty()) std::memcpy(area.noteText, note.text.data(), note.text.size());
  area.noteFileStart = note.fileStart;
  area.noteFileLength = note.fileLength;
  area.noteFlags =
      (note.fileIsProgram ? kNoteFileIsProgram : 0) | (note.fileIsScript ? kNoteFileIsScript : 0);
  area.noteHostLength = static_cast<uint32_t>(note.fileHost.size());
  if (!note.fileHost.empty())
    std::memcpy(area.noteHost, note.fileHost.data(), note.fileHost.size());
  area.noteGeneration = area.generation;
}

void ApplyDirectories(std::span<const uint8_t> state, const std::string& hostDir) {
  // The saved state goes first, so the host directory applied next decides the current drive; a
  // host path with no DOS name leaves the restored state as it is.
  if (!state.empty()) dos::RestoreDirectoryState(state);
  std::string dosDir;
  if (hostDir.empty() || dos::ToDosPath(hostDir, dosDir) != dos::err::kOk) return;
  if (dos::ChangeDirectory(dosDir) == dos::err::kOk) dos::SelectDrive(dosDir[0]);
}

namespace {

// own is declared before handOff, whose span is built over it.
struct Attached {
  Mapping mapping;
  std::array<uint8_t, kHandOffBlockSize> own{};  // used when not launched
  HandOff handOff{std::span<uint8_t, kHandOffBlockSize>(own)};
  bool attached = false;
  bool dosInUse = false;
  bool leftAtExit = false;
  CommandNote note;
};

Attached& State() {
  static Attached state;
  return state;
}

// Runs once, from whichever registration comes first at exit.
void LeaveAtExit() {
  // atexit runs handlers in reverse order, so the later registration from TakeDirectories runs
  // first and the earlier one then returns here.
  if (State().leftAtExit) return;
  State().leftAtExit = true;
  Leave();
}

}  // namespace

HandOff& Attach(int argc, char** argv) {
  Attached& s = State();
  if (s.attached) return s.handOff;
  s.attached = true;
  if (argc >= 2 && argv[1] != nullptr) s.handOff.firstStart = std::strcmp(argv[1], "I") == 0;
  // Launched means five arguments: the program name, the start kind, the descriptor, the key and
  // the startup directory. Any other count keeps the zero-filled own block.
  if (argc != 5) return s.handOff;
  s.mapping = Mapping::Open(argv[2], argv[3]);
  if (!s.mapping.valid()) return s.handOff;
  // The shell starts nothing itself, but nothing it might start should
  // inherit the block either.
  s.mapping.closeDescriptor();
  s.handOff.block = s.mapping.block();
  s.handOff.launched = true;
  s.handOff.startupDir = argv[4];
  std::atexit(LeaveAtExit);
  return s.handOff;
}

std::string WorkingDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) == nullptr ? std::string() : std::string(buffer);
}

void TakeDirectories() {
  Attached& s = State();
  if (!s.dosInUse && s.mapping.valid()) {
    // Registered again now that the DOS layer's state exists, so that the
    // exit handler runs before that state is destroyed.
    std::atexit(LeaveAtExit);
  }
  s.dosInUse = true;
  // Only a restart has something to take over (what the run before this one
  // left: the launcher has counted this start already); the first start and
  // a shell started by hand begin where the process is.
  std::span<const uint8_t> state;
  if (s.mapping.valid() && !s.handOff.firstStart) {
    const PlatformArea& area = s.mapping.area();
    // The launcher counts this start before it runs. With generation 6, only state left under
    // leftGeneration 5 is taken; anything else means the last run recorded nothing.
    if (area.leftGeneration + 1 == area.generation && area.dosStateLength <= kDosStateCapacity) {
      state = std::span<const uint8_t>(area.dosState, area.dosStateLength);
    }
  }
  ApplyDirectories(state, WorkingDirectory());
}

void NoteCommand(const CommandNote& note) { State().note = note; }

const CommandNote& NotedCommand() { return State().note; }

void Leave() {
  Attached& s = State();
  if (!s.mapping.valid()) return;
  PlatformArea& area = s.mapping.area();
  // The note is written first on both paths and RecordDirectory last, since it stamps
  // leftGeneration.
  RecordCommandNote(area, s.note);
  if (!s.dosInUse) {
    RecordDosState(area, {});
    RecordDirectory(area, WorkingDirectory());
    return;
  }
  const std::vector<uint8_t> state = dos::SaveDirectoryState();
  RecordDosState(area, state);
  std::string host;
  if (dos::CurrentHostDirectory(host) != dos::err::kOk) host = WorkingDirectory();
  RecordDirectory(area, host);
}

}  // namespace platform::handoff
