/*
 * Keeps one installed Machine in a file-level pointer and sends the free keyboard, clock, video
 * and beep calls through it to its Console, aborting with a message when none or a second one is
 * installed. Keys reach the queue only through the console's poll or wait with a sink over the
 * machine's keys and mouse. Each wait presents the video buffer first, so the screen is current
 * while the program blocks.
 */
#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
Machine* installed = nullptr;
}

Machine::Machine(Console& console) : console(console) {
  if (installed != nullptr) {
    std::fputs("platform: a second machine was installed\n", stderr);
    std::abort();
  }
  installed = this;
}

Machine::~Machine() { installed = nullptr; }

Machine& machine() {
  if (installed == nullptr) {
    std::fputs("platform: no machine is installed\n", stderr);
    std::abort();
  }
  return *installed;
}

bool machineInstalled() { return installed != nullptr; }

VideoBuffer& video() { return machine().video; }

bool KeyAvailable() {
  Machine& m = machine();
  if (m.keys.empty()) {
    m.console.present(m.video);
    InputSink sink = m.sink();
    m.console.poll(sink);
  }
  return !m.keys.empty();
}

KeyEvent ReadKey() {
  Machine& m = machine();
  InputSink sink = m.sink();
  while (m.keys.empty()) {
    m.console.present(m.video);
    m.console.wait(sink, 1000, true);
  }
  return m.keys.pop();
}

uint8_t ShiftFlags() {
  Machine& m = machine();
  InputSink sink = m.sink();
  m.console.poll(sink);
  return m.keys.flags();
}

void SetInsertFlag(bool on) { machine().keys.setFlagBits(shift::kInsert, on); }

DateTime Now() { return machine().console.now(); }

ClockResult SetNow(const DateTime& when) { return machine().console.setNow(when); }

ClockResult SetBatteryClock() { return machine().console.setBatteryClock(); }

uint64_t Ticks() { return machine().console.ticksMs(); }

void Delay(int ms) {
  Machine& m = machine();
  InputSink sink = m.sink();
  m.console.present(m.video);
  const uint64_t end = m.console.ticksMs() + static_cast<uint64_t>(ms > 0 ? ms : 0);
  // wait may return early on input, so the loop waits again for the rest: for 100 ms with a wake
  // at 30, it waits 70 more. A negative ms counts as 0.
  for (uint64_t now = m.console.ticksMs(); now < end; now = m.console.ticksMs())
    m.console.wait(sink, static_cast<int>(end - now), false);
}

void Idle(int ms) {
  Machine& m = machine();
  InputSink sink = m.sink();
  m.console.present(m.video);
  if (m.keys.empty()) m.console.wait(sink, ms, true);
}

void Present() {
  Machine& m = machine();
  m.console.present(m.video);
}

void Beep() { machine().console.beep(); }

}  // namespace platform
