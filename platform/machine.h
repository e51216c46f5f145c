// The one PC a program runs on: video buffer, keyboard, mouse and clock
// over the installed console. Programs call these instead of the BIOS.
#pragma once

#include <cstdint>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/video.h"

namespace platform {

class Machine {
 public:
  explicit Machine(Console& console);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  VideoBuffer video;
  VideoState videoState;
  KeyQueue keys;
  MouseDriver mouse;
  Console& console;

  InputSink sink() { return InputSink{keys, mouse}; }
};

// The installed machine. Constructing a Machine installs it; destroying it
// uninstalls it. Exactly one exists while a program or a test runs.
Machine& machine();
bool machineInstalled();

VideoBuffer& video();

// Keyboard (int 16h): functions 00h, 01h and 02h.
bool KeyAvailable();
KeyEvent ReadKey();  // waits
uint8_t ShiftFlags();
void SetInsertFlag(bool on);

// Clock: date and time of day, monotonic milliseconds, a delay that keeps
// gathering input, and an idle wait that ends early on input.
DateTime Now();
// Sets the clock Now reads (DOS set date and set time), `when` local time.
ClockResult SetNow(const DateTime& when);
// The BIOS's set real-time-clock services: the battery clock takes the
// clock Now reads.
ClockResult SetBatteryClock();
uint64_t Ticks();
void Delay(int ms);
void Idle(int ms);

// Makes the terminal show the video buffer now (long operations call it
// between steps; waiting for input does it anyway).
void Present();
void Beep();

}  // namespace platform
