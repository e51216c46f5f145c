#include "shell/launch/associations.h"

#include <cstring>

#include "shell/core/shell_state.h"

namespace shell {

PointTable pointTable{};

namespace {

template <int N>
bool LengthFits(const CountedString<N>& s) {
  return s.length <= N;
}

// Reads a whole table from a DOS path; false when it cannot be had whole.
bool LoadTable(const std::string& path, PointTable& table) {
  ::dos::Handle h = 0;
  if (::dos::Open(path, ::dos::OpenMode::Read, h) != ::dos::err::kOk) return false;
  uint8_t bytes[sizeof(PointTable)];
  uint32_t got = 0;
  const ::dos::Result r = ::dos::Read(h, bytes, sizeof bytes, got);
  ::dos::Close(h);
  return r == ::dos::err::kOk && ParseAssociations(std::span<const uint8_t>(bytes, got), table);
}

}  // namespace

bool ParseAssociations(std::span<const uint8_t> bytes, PointTable& table) {
  if (bytes.size() < sizeof(PointTable)) return false;
  PointTable read;
  std::memcpy(&read, bytes.data(), sizeof read);
  for (int n = 0; n < kPointEntries; ++n) {
    if (!LengthFits(read.extensions[n]) || !LengthFits(read.programs[n]) ||
        !LengthFits(read.arguments[n]))
      return false;
  }
  table = read;
  return true;
}

void ReadAssociations() {
  // A table here chooses what runs for a data file, so one that came with
  // an archive or that others could write does not count.
  ::dos::HostFacts facts;
  if (::dos::GetHostFacts("ZAPT!.PRG", facts) == ::dos::err::kOk && facts.regular &&
      facts.trusted && LoadTable("ZAPT!.PRG", pointTable))
    return;
  if (LoadTable(session.homeBase + ".prg", pointTable)) return;
  pointTable = PointTable{};
}

int FindAssociation(const PointTable& table, std::string_view extension) {
  char ext[3] = {' ', ' ', ' '};
  for (size_t i = 0; i < 3 && i < extension.size(); ++i) ext[i] = extension[i];
  for (int n = 0; n < kPointEntries; ++n) {
    // All three stored positions count, whatever the length byte says, so
    // an empty entry never matches a real extension.
    bool match = true;
    for (int i = 0; i < 3 && match; ++i) {
      const auto stored = static_cast<uint8_t>(table.extensions[n].chars[i]);
      match = stored == '?' ||
              ::dos::UpperAsciiChar(stored) == ::dos::UpperAsciiChar(static_cast<uint8_t>(ext[i]));
    }
    if (match) return n;
  }
  return -1;
}

::dos::Result SaveAssociations(const PointTable& table, std::string_view path) {
  ::dos::Handle h = 0;
  ::dos::Result r = ::dos::CreateReplacement(path, h);
  if (r != ::dos::err::kOk) return r;
  uint32_t written = 0;
  r = ::dos::Write(h, &table, sizeof table, written);
  if (r == ::dos::err::kOk && written != sizeof table) r = ::dos::err::kDiskFull;
  if (r != ::dos::err::kOk) {
    ::dos::AbandonReplacement(h);
    return r;
  }
  bool backupFailed = false;
  return ::dos::CommitReplacement(h, "", backupFailed);
}

std::string PointRowText(const PointTable& table, int n) {
  std::string row(78, ' ');
  auto put = [&row](size_t column, const std::string& text, size_t most) {
    const std::string cut = text.substr(0, most);
    row.replace(column - 1, cut.size(), cut);
  };
  put(2, std::string(1, static_cast<char>('0' + n)), 1);
  put(5, table.extensions[n].str(), 3);
  put(10, table.programs[n].str(), 45);
  put(57, table.arguments[n].str(), 13);
  put(72, table.askFlags[n] != 0 ? "TRUE" : "FALSE", 5);
  return row;
}

}  // namespace shell
