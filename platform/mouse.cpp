/*
 * Keeps the pointer in pixels, eight per text cell, with the buttons held and, for each button,
 * the presses and releases that feed counts and pressInfo and releaseInfo hand out and set back to
 * zero. The limits clamp both what feed stores and what status reports.
 */
#include "platform/mouse.h"

#include <algorithm>

namespace platform {

int MouseDriver::reset() {
  if (!present_) return 0;
  visible_ = 0;
  buttons_ = 0;
  state_ = {};
  return 3;
}

uint8_t MouseDriver::status(int& x, int& y) const {
  // Clamped again because the limits may have been narrowed since the last feed.
  x = std::clamp(x_, minX_, maxX_);
  y = std::clamp(y_, minY_, maxY_);
  return buttons_;
}

MouseButtonInfo MouseDriver::pressInfo(int button) {
  MouseButtonInfo info;
  info.buttons = buttons_;
  if (button < 0 || button > 2) return info;
  ButtonState& s = state_[static_cast<size_t>(button)];
  // After a query has zeroed presses, the second click of a double click counts only 1; the flag
  // raises it to 2.
  info.count = s.doubleClick ? std::max(s.presses, 2) : s.presses;
  info.x = s.pressX;
  info.y = s.pressY;
  s.presses = 0;
  s.doubleClick = false;
  return info;
}

MouseButtonInfo MouseDriver::releaseInfo(int button) {
  MouseButtonInfo info;
  info.buttons = buttons_;
  if (button < 0 || button > 2) return info;
  ButtonState& s = state_[static_cast<size_t>(button)];
  info.count = s.releases;
  info.x = s.releaseX;
  info.y = s.releaseY;
  s.releases = 0;
  return info;
}

void MouseDriver::setHorizontalLimits(int minX, int maxX) {
  minX_ = std::min(minX, maxX);
  maxX_ = std::max(minX, maxX);
}

void MouseDriver::setVerticalLimits(int minY, int maxY) {
  minY_ = std::min(minY, maxY);
  maxY_ = std::max(minY, maxY);
}

void MouseDriver::feed(const MouseEvent& event, uint64_t nowMs) {
  // Column 3 gives (3 - 1) * 8 = 16 pixels.
  x_ = std::clamp((event.col - 1) * 8, minX_, maxX_);
  y_ = std::clamp((event.row - 1) * 8, minY_, maxY_);
  // Only buttons whose bit differs from the last report count as a press or a release.
  const uint8_t changed = buttons_ ^ event.buttons;
  for (size_t b = 0; b < state_.size(); ++b) {
    const uint8_t bit = static_cast<uint8_t>(1u << b);
    if ((changed & bit) == 0) continue;
    ButtonState& s = state_[b];
    if ((event.buttons & bit) != 0) {
      const bool sameCell = s.hadPress && s.pressX == x_ && s.pressY == y_;
      if (sameCell && nowMs - s.lastPressMs <= kDoubleClickMs)
        s.doubleClick = true;
      ++s.presses;
      s.pressX = x_;
      s.pressY = y_;
      s.lastPressMs = nowMs;
      s.hadPress = true;
    } else {
      ++s.releases;
      s.releaseX = x_;
      s.releaseY = y_;
    }
  }
  buttons_ = event.buttons;
}

}  // namespace platform
