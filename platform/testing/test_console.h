// The console of the tests: nothing is drawn (tests read the video buffer),
// input comes from a script, and time is virtual, so every wait, delay,
// clock display and double click runs without real waiting.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/machine.h"

namespace platform::testing {

class TestConsole : public Console {
 public:
  // One scripted happening. gapMs is virtual time that passes, while the
  // program waits, before it arrives. A typeahead event also arrives when
  // the program only polls (a key pressed during a long operation).
  struct Event {
    enum class Kind : uint8_t { Key, Mouse, Flags, Pause, Call } kind = Kind::Key;
    KeyEvent key;
    MouseEvent mouse;
    uint8_t flags = 0;
    int gapMs = 0;
    bool typeahead = false;
    std::function<void()> call;
  };

  TestConsole();

  // Script building; each returns *this for chaining.
  TestConsole& key(uint8_t ch, uint8_t scan = 0);
  TestConsole& extended(uint8_t scan) { return key(0, scan); }
  // Printable text, one key per byte (scan codes left 0).
  TestConsole& type(std::string_view text);
  TestConsole& mouse(int col, int row, uint8_t buttons);
  // A press and release of one button on a cell.
  TestConsole& click(int col, int row, int button = 0);
  TestConsole& doubleClick(int col, int row, int button = 0);
  TestConsole& flags(uint8_t flags);
  TestConsole& pause(int ms);
  // Runs fn when the program next waits for input here, to look at the
  // screen in the middle of a command; the script then goes on.
  TestConsole& then(std::function<void()> fn);
  // Makes the last scripted event arrive at a poll too.
  TestConsole& typeahead();

  // Sent when the script has run out and the program waits for input. A
  // program that keeps waiting after many of them is stuck: the test fails.
  void setFallbackKey(KeyEvent key) { fallback_ = key; }
  int fallbacksUsed() const { return fallbacksUsed_; }
  static constexpr int kFallbackLimit = 1000;

  bool scriptDone() const { return script_.empty(); }
  size_t pending() const { return script_.size(); }

  void setClock(const DateTime& when);
  void advance(uint64_t ms) { ticks_ += ms; }
  // Every reading of the clock takes `ms` of virtual time, so that work
  // that never waits (a long file copy) can take seconds.
  void advanceOnEachReading(uint64_t ms) { ticksPerReading_ = ms; }
  // The system clock's setter answers `result` and changes nothing unless
  // it is Ok (a machine without the privilege, say).
  void setClockResult(ClockResult result) { clockResult_ = result; }
  // The battery clock: what was last written into it and how often; its
  // setter answers `result`, writing only when it is Ok.
  void setBatteryResult(ClockResult result) { batteryResult_ = result; }
  const DateTime& batteryClock() const { return battery_; }
  int batteryWrites() const { return batteryWrites_; }
  int presents() const { return presents_; }
  int beeps() const { return beeps_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }
  // What a program wrote to the handed-over terminal, and the keys it
  // read there.
  const std::string& handedOverText() const { return handedOver_; }
  int handedOverKeys() const { return handedOverKeys_; }

  // Console
  void present(const VideoBuffer& video) override;
  void poll(InputSink& sink) override;
  void wait(InputSink& sink, int ms, bool wantInput) override;
  DateTime now() override;
  uint64_t ticksMs() override { return ticks_ += ticksPerReading_; }
  ClockResult setNow(const DateTime& when) override;
  ClockResult setBatteryClock() override;
  void suspend() override { ++suspends_; }
  void resume() override { ++resumes_; }
  void handedOverWrite(std::string_view text) override { handedOver_ += text; }
  void handedOverKey(std::string_view prompt) override {
    handedOver_ += prompt;
    ++handedOverKeys_;
  }
  void beep() override { ++beeps_; }

 private:
  void deliver(InputSink& sink, const Event& event);
  TestConsole& add(Event event);

  std::deque<Event> script_;
  KeyEvent fallback_{27, 1};
  int fallbacksUsed_ = 0;
  uint64_t ticks_ = 0;
  uint64_t ticksPerReading_ = 0;
  int64_t epochHundredths_ = 0;  // the clock's value at ticks_ == 0
  ClockResult clockResult_ = ClockResult::Ok;
  ClockResult batteryResult_ = ClockResult::Ok;
  DateTime battery_;
  int batteryWrites_ = 0;
  int presents_ = 0;
  int beeps_ = 0;
  int suspends_ = 0;
  int resumes_ = 0;
  std::string handedOver_;
  int handedOverKeys_ = 0;
};

// A machine over a test console, for a test's lifetime.
class TestMachine {
 public:
  explicit TestMachine(int rows = 25);
  TestConsole console;
  Machine machine;

  // The row as text (CP437 bytes, trailing blanks kept), 1-based.
  std::string row(int r) const;
  // Columns from..to of a row.
  std::string text(int r, int from, int to) const;
  uint8_t attr(int r, int c) const { return machine.video.get(r, c).attr; }
  uint8_t ch(int r, int c) const { return machine.video.get(r, c).ch; }
  // The whole screen, rows joined by '\n', for failure messages.
  std::string dump() const;
};

}  // namespace platform::testing
