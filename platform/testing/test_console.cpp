#include "platform/testing/test_console.h"

#include <cstdio>
#include <cstdlib>

#include "platform/text_window.h"

namespace platform::testing {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counts March as month 1, so January and February belong to the year before. Example:
  // 1970-01-01 gives y 1969, era 4, yoe 369, doy 306, doe 135080, and the result is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Undoes DaysFromCivil; day 0 comes back as 1970, 1, 1. The month is counted from March until the
// last step, which adds the year back for January and February.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

}  // namespace

// Every test starts from the same clock reading, whatever the host's time.
TestConsole::TestConsole() {
  setClock(DateTime{1994, 3, 15, 2, 10, 30, 0, 0});
}

TestConsole& TestConsole::add(Event event) {
  script_.push_back(event);
  return *this;
}

TestConsole& TestConsole::key(uint8_t ch, uint8_t scan) {
  Event e;
  e.kind = Event::Kind::Key;
  e.key = KeyEvent{ch, scan};
  return add(e);
}

TestConsole& TestConsole::type(std::string_view text) {
  for (char c : text) key(static_cast<uint8_t>(c));
  return *this;
}

TestConsole& TestConsole::mouse(int col, int row, uint8_t buttons) {
  Event e;
  e.kind = Event::Kind::Mouse;
  e.mouse = MouseEvent{col, row, buttons};
  return add(e);
}

// Press with the button's bit (button 1 gives mask 2), 60 ms of virtual time, then a release with
// no buttons.
TestConsole& TestConsole::click(int col, int row, int button) {
  mouse(col, row, static_cast<uint8_t>(1u << button));
  pause(60);
  return mouse(col, row, 0);
}

TestConsole& TestConsole::doubleClick(int col, int row, int button) {
  click(col, row, button);
  pause(60);
  return click(col, row, button);
}

TestConsole& TestConsole::flags(uint8_t value) {
  Event e;
  e.kind = Event::Kind::Flags;
  e.flags = value;
  return add(e);
}

TestConsole& TestConsole::pause(int ms) {
  Event e;
  e.kind = Event::Kind::Pause;
  e.gapMs = ms;
  return add(e);
}

TestConsole& TestConsole::then(std::function<void()> fn) {
  Event e;
  e.kind = Event::Kind::Call;
  e.call = std::move(fn);
  return add(e);
}

TestConsole& TestConsole::typeahead() {
  if (!script_.empty()) script_.back().typeahead = true;
  return *this;
}

// Subtracts the hundredths already elapsed (ticks_ 2500 ms gives 250), so now() read at this
// moment returns `when` and later ticks move it on.
void TestConsole::setClock(const DateTime& when) {
  const int64_t days = DaysFromCivil(when.year, static_cast<unsigned>(when.month),
                                     static_cast<unsigned>(when.day));
  const int64_t seconds =
      days * 86400 + when.hour * 3600 + when.minute * 60 + when.second;
  epochHundredths_ = seconds * 100 + when.hundredths - static_cast<int64_t>(ticks_ / 10);
}

ClockResult TestConsole::setNow(const DateTime& when) {
  if (clockResult_ == ClockResult::Ok) setClock(when);
  return clockResult_;
}

ClockResult TestConsole::setBatteryClock() {
  if (batteryResult_ != ClockResult::Ok) return batteryResult_;
  battery_ = now();
  ++batteryWrites_;
  return ClockResult::Ok;
}

DateTime TestConsole::now() {
  // ticks_ is in milliseconds, so dividing by 10 gives hundredths.
  const int64_t total = epochHundredths_ + static_cast<int64_t>(ticks_ / 10);
  const int64_t seconds = total / 100;
  DateTime t;
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Brings times before 1970 into the previous day, with 0..86399 seconds into it.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  CivilFromDays(days, t.year, t.month, t.day);
  // Adding 11 keeps the remainder positive for negative days: day 0 gives 4, day -1 gives 3.
  t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  t.hundredths = static_cast<int>(total % 100);
  return t;
}

void TestConsole::present(const VideoBuffer&) { ++presents_; }

void TestConsole::deliver(InputSink& sink, const Event& event) {
  switch (event.kind) {
    case Event::Kind::Key:
      sink.keys.push(event.key);
      break;
    case Event::Kind::Mouse:
      sink.mouse.feed(event.mouse, ticks_);
      break;
    case Event::Kind::Flags:
      // The scripted flags replace every shift bit except Insert, which stays as the sink had it.
      sink.keys.setFlags(static_cast<uint8_t>((sink.keys.flags() & shift::kInsert) |
                                              (event.flags & ~shift::kInsert)));
      break;
    case Event::Kind::Pause:
      break;
    case Event::Kind::Call:
      event.call();
      break;
  }
}

// Stops at the first event that is not typeahead or still has a gap, so scripted order is kept and
// no virtual time passes.
void TestConsole::poll(InputSink& sink) {
  while (!script_.empty() && script_.front().typeahead &&
         script_.front().gapMs == 0) {
    Event e = script_.front();
    script_.pop_front();
    deliver(sink, e);
  }
}

void TestConsole::wait(InputSink& sink, int ms, bool wantInput) {
  // Example: with ms 100 and a gap of 250, ticks grow by 100, 150 ms of gap is left, and wait
  // returns. A later wait of 200 spends those 150 ms and delivers the event with 50 ms to spare.
  uint64_t budget = static_cast<uint64_t>(ms > 0 ? ms : 0);
  while (!script_.empty()) {
    Event& next = script_.front();
    if (next.gapMs > 0) {
      const uint64_t step = std::min<uint64_t>(budget, static_cast<uint64_t>(next.gapMs));
      ticks_ += step;
      budget -= step;
      next.gapMs -= static_cast<int>(step);
      if (next.gapMs > 0) return;  // the wait ran out first
    }
    // Copied first: `next` refers into the deque, and pop_front ends its life.
    Event e = next;
    script_.pop_front();
    deliver(sink, e);
    // One arrival ends a wait for input, as a real key would; pauses and
    // plain delays go on through the script.
    if (wantInput && e.kind != Event::Kind::Pause && e.kind != Event::Kind::Call) return;
  }
  // The budget is not spent here: a waiting program gets the fallback key at once.
  if (wantInput && sink.keys.empty()) {
    if (++fallbacksUsed_ > kFallbackLimit) {
      std::fputs("TestConsole: the program keeps waiting for keys after the "
                 "script ended\n", stderr);
      std::abort();
    }
    sink.keys.push(fallback_);
    return;
  }
  // No input came or none was wanted, so the whole remaining wait passes in virtual time.
  ticks_ += budget;
}

// console is declared before machine, so it is constructed first and can be handed over. The
// shared text window is reset so that a window or cursor left by one test does not carry into the
// next.
TestMachine::TestMachine(int rows) : machine(console) {
  platform::text() = TextWindow();
  machine.video.setRows(rows);
  machine.mouse.setPresent(true);
}

std::string TestMachine::row(int r) const { return text(r, 1, VideoBuffer::kColumns); }

// Columns are 1-based and both ends are included.
std::string TestMachine::text(int r, int from, int to) const {
  std::string out;
  for (int c = from; c <= to; ++c) out += static_cast<char>(machine.video.get(r, c).ch);
  return out;
}

std::string TestMachine::dump() const {
  std::string out;
  for (int r = 1; r <= machine.video.rows(); ++r) out += row(r) + '\n';
  return out;
}

}  // namespace platform::testing
