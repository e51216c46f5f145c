#include "platform/terminal/terminal.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform::terminal {

namespace {

// Placeholder until the terminal writer and decoder exist: shows nothing and
// reads nothing.
class NullConsole : public Console {
 public:
  void present(const VideoBuffer&) override {}
  void poll(InputSink&) override {}
  void wait(InputSink&, int ms, bool) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  DateTime now() override {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday,
                    tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
  }
  uint64_t ticksMs() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
};

}  // namespace

int Run(const std::function<int(Machine&)>& body) {
  NullConsole console;
  Machine machine(console);
  return body(machine);
}

}  // namespace platform::terminal
