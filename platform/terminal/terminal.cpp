/*
 * Runs the machine on a terminal. Run opens the tty, loads its capabilities, builds a
 * TerminalConsole and has tty.start send enterSequence, keeping leaveSequence for the end, before
 * body runs; tty.stop follows once the console is destroyed. The console ties a ScreenWriter,
 * KeyDecoder and KeyRouter together: present renders the last video buffer into a single write,
 * poll reads bytes, and decode turns them into events, holds back button changes so each stands
 * for kButtonStandMs, and routes the rest into the InputSink. While suspended, the tty belongs to
 * a child program and only the handedOver calls touch it.
 */
#include "platform/terminal/terminal.h"

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "platform/clock.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_router.h"
#include "platform/terminal/linux_console.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/tty.h"

namespace platform::terminal {

namespace {

// Mouse: clicks, drags, SGR coordinates.
constexpr const char* kMouseOn = "\x1B[?1000h\x1B[?1002h\x1B[?1006h";
// Modes are switched off in the reverse order of kMouseOn.
constexpr const char* kMouseOff = "\x1B[?1006l\x1B[?1002l\x1B[?1000l";
constexpr const char* kPasteOn = "\x1B[?2004h";
constexpr const char* kPasteOff = "\x1B[?2004l";
// Alt sends Esc (xterm), modifyOtherKeys level 1 (xterm), kitty's
// "disambiguate" keys: each is ignored by terminals that lack it.
constexpr const char* kKeysOn = "\x1B[?1036h\x1B[>4;1m\x1B[>1u";
constexpr const char* kKeysOff = "\x1B[<u\x1B[>4m\x1B[?1036l";

uint64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // For example, 3 s and 250000000 ns give 3250 ms.
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

class TerminalConsole : public Console {
 public:
  // F12 lock emulation is used only when the lock ioctl fails; the live shift-state query and the
  // keymap's function-key strings are set up only when the shift ioctl succeeds.
  TerminalConsole(Tty& tty, const Capabilities& caps)
      : tty_(tty),
        caps_(caps),
        writer_(WriterOptions{caps.colors, caps.linuxConsole   ? CursorStyle::Linux
                                           : caps.cursorShapes ? CursorStyle::Decscusr
                                                               : CursorStyle::None}),
        decoder_(caps.linuxConsole),
        router_(LinuxLockState(tty.fd()) < 0) {
    decoder_.setBackspaceByte(caps.backspace);
    if (LinuxShiftState(tty.fd()) >= 0) {
      const int fd = tty.fd();
      decoder_.setShiftState([fd] { return LinuxShiftState(fd); });
      for (const FunctionKeyString& f : LinuxFunctionKeys(fd))
        decoder_.addSequence(f.bytes, f.key, f.shifted ? kModShift : 0);
    }
    // The writer learns the real size before the first frame.
    resize();
  }

  std::string enterSequence() const {
    std::string s;
    if (caps_.altScreen) s += caps_.enterAltScreen;
    s += kMouseOn;
    s += kPasteOn;
    // The Linux console gets no extended key modes; its keys are read with the keymap strings and
    // shift-state query instead.
    if (!caps_.linuxConsole) s += kKeysOn;
    return s;
  }

  std::string leaveSequence() const {
    std::string s;
    if (!caps_.linuxConsole) s += kKeysOff;
    s += kPasteOff;
    s += kMouseOff;
    s += writer_.resetSequence();
    // Without an alternate screen, leave a clean one for the shell.
    s += caps_.altScreen ? caps_.leaveAltScreen : std::string("\x1B[H\x1B[2J");
    return s;
  }

  void present(const VideoBuffer& video) override {
    last_ = &video;
    // last_ is recorded even while suspended, so a redraw after resume has the newest buffer.
    if (suspended_) return;  // the terminal is the child's
    checkSignals();
    frame_.clear();
    // frame_ was just cleared, so the swap starts the frame with any queued bell bytes and leaves
    // pendingBell_ empty.
    frame_.swap(pendingBell_);
    writer_.render(video, frame_);
    if (!frame_.empty()) tty_.write(frame_);
  }

  void poll(InputSink& sink) override {
    if (suspended_) return;  // its input is the child's too
    // checkSignals is true only once last_ is set, so the dereference has a buffer.
    if (checkSignals()) present(*last_);
    input_.clear();
    tty_.read(input_);
    decode(sink);
  }

  void wait(InputSink& sink, int ms, bool wantInput) override {
    if (suspended_) {
      // For example, 1250 ms gives 1 s and 250000000 ns.
      const timespec pause{ms > 0 ? ms / 1000 : 0, ms > 0 ? (ms % 1000) * 1000000L : 0};
      nanosleep(&pause, nullptr);
      return;
    }
    const uint64_t end = MonotonicMs() + static_cast<uint64_t>(ms > 0 ? ms : 0);
    for (;;) {
      const uint64_t now = MonotonicMs();
      if (now >= end) break;
      int left = static_cast<int>(end - now);
      const int pending = decoder_.pendingMs(now);
      // The wait is cut to the decoder's next deadline and to when a held-back button change is
      // due, so a lone Esc or a waiting release is handled on time; e.g. 100 ms left with an Esc
      // pending for 20 waits 20.
      if (pending >= 0 && pending < left) left = pending;
      if (!heldBack_.empty()) {
        const uint64_t due = lastButtonChangeMs_ + kButtonStandMs;
        left = std::min(left, due > now ? static_cast<int>(due - now) : 0);
      }
      const size_t before = sink.keys.size();
      tty_.waitInput(left);
      poll(sink);
      // A program waiting for input also wants to see the mouse move.
      if (wantInput && (sink.keys.size() > before || mouseMoved_)) break;
    }
    // One more poll after the deadline delivers whatever became due; with ms <= 0 the loop ends at
    // once and this is the only poll.
    poll(sink);
  }

  DateTime now() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    // tv_nsec / 10000000 gives hundredths of a second, 0-99.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1,
                    local.tm_mday,        local.tm_wday,
                    local.tm_hour,        local.tm_min,
                    local.tm_sec,         static_cast<int>(ts.tv_nsec / 10000000)};
  }

  uint64_t ticksMs() override { return MonotonicMs(); }

  ClockResult setNow(const DateTime& when) override { return SetSystemClock(when); }
  ClockResult setBatteryClock() override { return WriteBatteryClock(); }

  void suspend() override {
    suspended_ = true;
    tty_.suspend();
  }

  void resume() override {
    suspended_ = false;
    tty_.resume();
    writer_.invalidate();
    resize();
  }

  void beep() override { pendingBell_ += caps_.beepBytes; }

  int terminalFd() const override { return tty_.fd(); }
  void handedOverWrite(std::string_view text) override {
    if (suspended_) tty_.write(text);
  }
  void handedOverKey(std::string_view prompt) override {
    if (suspended_) tty_.readOneKey(prompt);
  }

 private:
  void resize() {
    int rows = 25, cols = 80;
    // 25 x 80 is what the writer gets when tty_.size leaves these values as they are.
    tty_.size(rows, cols);
    writer_.setTerminalSize(rows, cols);
  }

  // True when the screen has to be drawn again.
  bool checkSignals() {
    RunPendingTerminate();
    bool again = false;
    if (Tty::takeResumed()) {
      writer_.invalidate();
      again = true;
    }
    if (Tty::takeResized()) again = true;
    if (again) resize();
    // A redraw is requested only after a frame has been presented, since there is nothing to draw
    // before.
    return again && last_ != nullptr;
  }

  void decode(InputSink& sink) {
    const uint64_t now = MonotonicMs();
    events_.clear();
    if (!input_.empty()) decoder_.feed(input_, now, events_);
    decoder_.flush(now, events_);
    mouseMoved_ = false;
    // New events queue behind those still held back, so input keeps its order.
    heldBack_.insert(heldBack_.end(), events_.begin(), events_.end());
    // A quick click often arrives as press and release in one read, but
    // programs look at the buttons from time to time, as on a PC, and would
    // never see them down. So a button change is handed over only once the
    // one before it has stood for a moment; input behind it waits too.
    size_t taken = 0;
    while (taken < heldBack_.size()) {
      const InputEvent& e = heldBack_[taken];
      int x = 0, y = 0;
      const bool buttonChange =
          e.kind == InputEvent::Kind::Mouse && e.mouse.buttons != sink.mouse.status(x, y);
      // For example, a press and release arriving in one read at 1000 ms, with the last change
      // long ago: the press is delivered and stamps 1000, the release stops the loop and goes out
      // at the first decode from 1050 ms on, along with anything behind it.
      if (buttonChange && now < lastButtonChangeMs_ + kButtonStandMs) break;
      router_.deliver(e, sink, now);
      ++taken;
      if (e.kind == InputEvent::Kind::Mouse) mouseMoved_ = true;
      if (buttonChange) lastButtonChangeMs_ = now;
    }
    // Only the delivered prefix is removed.
    heldBack_.erase(heldBack_.begin(), heldBack_.begin() + static_cast<std::ptrdiff_t>(taken));
    router_.tick(sink, now);
    // On the Linux console the real states override the modifiers borrowed from keys after every
    // decode.
    if (caps_.linuxConsole) {
      router_.setHeld(sink, LinuxShiftState(tty_.fd()));
      router_.setLocks(sink, LinuxLockState(tty_.fd()));
    }
  }

  Tty& tty_;
  Capabilities caps_;
  ScreenWriter writer_;
  KeyDecoder decoder_;
  KeyRouter router_;
  const VideoBuffer* last_ = nullptr;
  std::string frame_, pendingBell_, input_;
  std::vector<InputEvent> events_;
  std::vector<InputEvent> heldBack_;  // input behind a button change that must wait
  static constexpr uint64_t kButtonStandMs = 50;
  uint64_t lastButtonChangeMs_ = 0;
  bool mouseMoved_ = false;  // the last poll brought a pointer change
  bool suspended_ = false;
};

}  // namespace

int Run(const std::function<int(Machine&)>& body) {
  Tty tty;
  if (!tty.open()) {
    std::fputs("This program needs a terminal: /dev/tty cannot be opened.\n", stderr);
    return 1;
  }
  const Capabilities caps = LoadCapabilities(nullptr, tty.fd());
  int result = 0;
  {
    TerminalConsole console(tty, caps);
    // Both sequences are built before the tty is switched, so tty.stop can restore it later.
    if (!tty.start(console.enterSequence(), console.leaveSequence())) {
      std::fputs("This program cannot set up the terminal.\n", stderr);
      return 1;
    }
    Machine machine(console);
    machine.mouse.setPresent(true);
    result = body(machine);
  }
  // The console has been destroyed by now, so nothing more is written through it before the
  // terminal is restored.
  tty.stop();
  return result;
}

}  // namespace platform::terminal
