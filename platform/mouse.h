// The mouse driver as programs see it: the services of interrupt 33h over
// pointer events that the console delivers in text cells.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// One change of the pointer: position in 1-based text cells and the buttons
// held after the change (bit 0 left, bit 1 right, bit 2 middle).
struct MouseEvent {
  int col = 1;
  int row = 1;
  uint8_t buttons = 0;
};

struct MouseButtonInfo {
  uint8_t buttons = 0;  // buttons held now
  int count = 0;        // presses (or releases) since the last query
  int x = 0;            // pixel position of the last press (or release)
  int y = 0;
};

class MouseDriver {
 public:
  // Two presses of the same button on the same cell within this time are a
  // double click; the press count then says 2 even when the program asked
  // in between.
  static constexpr uint64_t kDoubleClickMs = 440;

  void setPresent(bool present) { present_ = present; }
  bool present() const { return present_; }

  // Function 0: resets the driver state; returns the number of buttons, or 0
  // when no mouse is there.
  int reset();
  void show() { ++visible_; }                  // function 1
  void hide() { --visible_; }                  // function 2
  bool visible() const { return visible_ > 0; }
  // Function 3: buttons and pixel position, clamped to the limits.
  uint8_t status(int& x, int& y) const;
  MouseButtonInfo pressInfo(int button);    // function 5
  MouseButtonInfo releaseInfo(int button);  // function 6
  void setHorizontalLimits(int minX, int maxX);  // function 7
  void setVerticalLimits(int minY, int maxY);    // function 8
  void setTextCursor(uint16_t screenMask, uint16_t cursorMask) {  // 10
    screenMask_ = screenMask;
    cursorMask_ = cursorMask;
  }
  uint16_t screenMask() const { return screenMask_; }
  uint16_t cursorMask() const { return cursorMask_; }

  // Called by the console for each pointer report, with the current time.
  void feed(const MouseEvent& event, uint64_t nowMs);

  int col() const { return x_ / 8 + 1; }
  int row() const { return y_ / 8 + 1; }

 private:
  struct ButtonState {
    int presses = 0;
    int releases = 0;
    int pressX = 0, pressY = 0;
    int releaseX = 0, releaseY = 0;
    uint64_t lastPressMs = 0;
    bool hadPress = false;
    bool doubleClick = false;
  };

  bool present_ = false;
  int visible_ = 0;
  int x_ = 0, y_ = 0;
  uint8_t buttons_ = 0;
  int minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 399;
  uint16_t screenMask_ = 0x77FF, cursorMask_ = 0x7700;
  std::array<ButtonState, 3> state_{};
};

}  // namespace platform
