// The seam between the programs' model of a PC and the place it runs: a
// real terminal, or the in-memory console of the tests.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/video.h"

namespace platform {

struct DateTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int dayOfWeek = 2;  // 0 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// What became of a request to set a clock: set, a value the clock cannot
// hold, refused for want of the privilege, no clock device to write, or
// another failure of the system.
enum class ClockResult : uint8_t { Ok, Invalid, Denied, NoDevice, Failed };

// Where decoded input goes. The console fills these; programs read them
// through the BIOS-style calls of machine.h.
struct InputSink {
  KeyQueue& keys;
  MouseDriver& mouse;
};

class Console {
 public:
  virtual ~Console() = default;

  // Brings the display in line with the video buffer. Cheap when nothing
  // changed; the machine calls it before every wait for input.
  virtual void present(const VideoBuffer& video) = 0;
  // Gathers input that is already there, without waiting.
  virtual void poll(InputSink& sink) = 0;
  // The program has nothing to do: wait up to ms milliseconds for input.
  // wantInput is false for a plain delay, which a test console never
  // answers with its fallback key.
  virtual void wait(InputSink& sink, int ms, bool wantInput) = 0;

  virtual DateTime now() = 0;
  // Milliseconds from an arbitrary start; never goes back.
  virtual uint64_t ticksMs() = 0;
  // Sets the clock the programs see (the system date and time commands),
  // `when` being local time.
  virtual ClockResult setNow(const DateTime& when) {
    (void)when;
    return ClockResult::Failed;
  }
  // Copies the clock the programs see into the battery-backed clock.
  virtual ClockResult setBatteryClock() { return ClockResult::NoDevice; }

  // Hands the terminal to a child program and takes it back; the whole
  // screen is drawn again on resume.
  virtual void suspend() {}
  virtual void resume() {}
  // While the terminal is handed over: the descriptor a child program gets
  // as its terminal (-1 when there is none: the child keeps the program's
  // own standard descriptors), text written to the terminal as it is, and
  // a prompt answered by one key read raw (anything typed before the prompt
  // showed is dropped).
  virtual int terminalFd() const { return -1; }
  virtual void handedOverWrite(std::string_view text) { (void)text; }
  virtual void handedOverKey(std::string_view prompt) { (void)prompt; }
  // A bell.
  virtual void beep() {}
};

}  // namespace platform
