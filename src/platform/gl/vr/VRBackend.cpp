/*
 * Looks up controller input in flat arrays that hold the left hand's values before the right
 * hand's.
 */
#include "platform/gl/vr/VRBackend.h"

namespace platform::gl::vr {

bool VRBackend::getButton(int32_t hand, int32_t button) const {
  // Widened to 64 bits first, so no int32 arguments can overflow before the range check.
  const int64_t index = int64_t{hand} * kButtons + button;
  if (index < 0 || index >= 2 * kButtons) return false;
  return mButtons[index];
}

float VRBackend::getAxis(int32_t hand, int32_t axis) const {
  const int64_t index = int64_t{hand} * kAxes + axis;
  if (index < 0 || index >= 2 * kAxes) return 0;
  return mAxes[index];
}

}  // namespace platform::gl::vr
