// Only regular files are files: FIFOs, sockets and device nodes met under a
// drive are refused at once, and never opened in a way that could block.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "tests/platform/dos/dos_fixture.h"

namespace dostest {
namespace {

// Runs `op` in a child that an alarm ends after a few seconds: a call that
// blocks fails the test instead of hanging it. Gives the DOS result, or -1
// when the child was killed.
int Bounded(const std::function<dos::Result()>& op) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(5);
    _exit(op() & 0xFF);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Special {
  const char* what;
  std::function<void(const std::string& host)> make;  // makes C:\SPECIAL.TXT
};

const std::vector<Special>& Specials() {
  static const std::vector<Special> rows = {
      {"a FIFO, which would wait for a writer",
       [](const std::string& h) { mkfifo(h.c_str(), 0644); }},
      {"a link to /dev/zero, endless bytes",
       [](const std::string& h) { symlink("/dev/zero", h.c_str()); }},
      {"a link to /dev/null, a device node",
       [](const std::string& h) { symlink("/dev/null", h.c_str()); }},
      {"a socket",
       [](const std::string& h) {
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un a{};
         a.sun_family = AF_UNIX;
         snprintf(a.sun_path, sizeof a.sun_path, "%s", h.c_str());
         bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
         close(s);
       }},
  };
  return rows;
}

TEST_F(DosTest, NonRegularFilesAreRefusedAtOnceAndLeftAsTheyWere) {
  for (const Special& row : Specials()) {
    SCOPED_TRACE(row.what);
    const std::string host = c + "/special.txt";
    row.make(host);
    struct stat before;
    ASSERT_EQ(lstat(host.c_str(), &before), 0);
    // Listed like any name, so the user sees it...
    dos::FindData found;
    ASSERT_EQ(dos::FindFirst("C:\\SPECIAL.TXT", 0, found), 0);
    // ...but no open of any kind reaches it.
    for (auto mode : {dos::OpenMode::Read, dos::OpenMode::Write, dos::OpenMode::ReadWrite}) {
      EXPECT_EQ(Bounded([&] {
                  dos::Handle h;
                  return dos::Open("C:\\SPECIAL.TXT", mode, h);
                }),
                dos::err::kAccessDenied)
          << int(mode);
    }
    EXPECT_EQ(Bounded([&] {
                dos::Handle h;
                return dos::Create("C:\\SPECIAL.TXT", 0, h);
              }),
              dos::err::kAccessDenied);
    struct stat after;
    ASSERT_EQ(lstat(host.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    unlink(host.c_str());
  }
  // The null device is still there by its DOS name.
  dos::Handle h;
  ASSERT_EQ(dos::Open("C:\\NUL", dos::OpenMode::Read, h), 0);
  dos::Close(h);
}

TEST_F(DosTest, ADanglingLinkIsAnEmptyFileInListingsAndWalks) {
  symlink("/nowhere/at/all/a-rather-long-target", (c + "/gone.txt").c_str());
  put("real.txt", "12345");
  dos::FindData found;
  ASSERT_EQ(dos::FindFirst("C:\\GONE.TXT", 0, found), 0);
  EXPECT_EQ(found.size, 0u);
  std::map<std::string, uint32_t> walked;
  dos::WalkTree("C:\\", 0, [&](const dos::WalkEntry& e) {
    walked[e.data.name] = e.data.size;
    return dos::WalkStep::Continue;
  });
  EXPECT_EQ(walked, (std::map<std::string, uint32_t>{{"GONE.TXT", 0}, {"REAL.TXT", 5}}));
}

TEST_F(DosTest, CreateHostNamedKeepsALongNameAndGivesItsDosPath) {
  struct Row {
    const char* directory;
    const char* hostName;
    dos::Result result;
    const char* path;  // the DOS path given back
  };
  put("sub/taken name.txt", "old");
  const Row rows[] = {
      {"C:\\SUB", "My Long Name.tex", 0, "C:\\SUB\\MYLO~"},
      {"C:\\", "README.TXT", 0, "C:\\README.TXT"},
      {"C:\\SUB", "taken name.txt", dos::err::kFileExists, ""},
      {"C:\\SUB", "a/b", dos::err::kPathNotFound, ""},
      {"C:\\NOPE", "x.txt", dos::err::kPathNotFound, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.hostName);
    dos::Handle h = 0;
    std::string path;
    ASSERT_EQ(dos::CreateHostNamed(row.directory, row.hostName, h, path), row.result);
    if (row.result != 0) continue;
    EXPECT_EQ(path.substr(0, std::string(row.path).size()), row.path);
    uint32_t written = 0;
    ASSERT_EQ(dos::Write(h, "new", 3, written), 0);
    ASSERT_EQ(dos::Close(h), 0);
    // The DOS path given back names the file just made.
    ASSERT_EQ(dos::Open(path, dos::OpenMode::Read, h), 0);
    char text[8] = {};
    uint32_t got = 0;
    dos::Read(h, text, sizeof text, got);
    dos::Close(h);
    EXPECT_EQ(std::string(text, got), "new");
  }
  EXPECT_EQ(slurp(c + "/sub/My Long Name.tex"), "new");
  EXPECT_EQ(slurp(c + "/README.TXT"), "new");
  EXPECT_EQ(slurp(c + "/sub/taken name.txt"), "old");
}

// The companion files shipped beside a program are read from where the
// program is, reached through a drive or not, and never passed on to a
// command the program starts.
TEST_F(DosTest, OpenBesideProgramReadsTheProgramsNeighbourOnly) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const std::string name = "zapt-beside-" + std::to_string(getpid()) + ".tmp";
  const fs::path file = self.parent_path() / name;
  { std::ofstream(file, std::ios::binary) << "beside"; }
  dos::Handle h = 0;
  ASSERT_EQ(dos::OpenBesideProgram(name, h), dos::err::kOk);
  char buf[16] = {};
  uint32_t got = 0;
  EXPECT_EQ(dos::Read(h, buf, sizeof buf, got), dos::err::kOk);
  EXPECT_EQ(std::string(buf, got), "beside");
  bool closeOnExec = false;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(fd.path(), ec) == file)
      closeOnExec = (fcntl(std::stoi(fd.path().filename()), F_GETFD) & FD_CLOEXEC) != 0;
  }
  EXPECT_TRUE(closeOnExec);
  EXPECT_EQ(dos::Close(h), dos::err::kOk);
  fs::remove(file);

  for (const std::string& bad :
       {std::string("../") + self.filename().string(), std::string(".."), std::string(""), name})
    EXPECT_EQ(dos::OpenBesideProgram(bad, h), dos::err::kFileNotFound) << bad;
  fs::create_directory(file);
  EXPECT_EQ(dos::OpenBesideProgram(name, h), dos::err::kAccessDenied) << "a directory";
  fs::remove(file);
}

}  // namespace
}  // namespace dostest
