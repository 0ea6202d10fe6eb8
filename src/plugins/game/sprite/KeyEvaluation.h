#pragma once
// The arithmetic of sprite playback, apart from the classes that hold it:
// the pose time of a requested time (the repeating methods), the sampling
// of one array of key frames at that time (the transition curves), and the
// choice of an animation frame. Every track of every drawn actor and tile
// is evaluated each frame, so nothing here allocates: the key arrays are
// walked from the front, and values are computed in single precision as
// stored, with only the remainders taken in double.
#include <cmath>
#include <span>

#include "model/enum/RootEnums.h"
#include "model/value/Color.h"
#include "model/value/Vector.h"

namespace Game::SpriteKeys {

// The fast quaternion difference, (1 - c^2) pi with c the dot product of the
// normalised rotations: 0 for equal or opposite rotations, up to pi.
float Difference(const Root::Vector4& a, const Root::Vector4& b);

// Differences on the scale of the fast form: a candidate sequence must beat
// the best one by more than kCloser; mirrored candidates are tried only
// while the best is above kMirrorAbove (pi / 64); a shared track follows
// orientations closer than kSameFacing (one degree's worth of radians, as a
// fast difference, not a true angle).
inline constexpr float kCloser = 0.001f;
inline constexpr float kMirrorAbove = 0.049087387f;
inline constexpr float kSameFacing = 0.017453292f;

// t repeated over a cycle of `duration` seconds. A cycle that is not longer
// than 0 leaves t as it is; so does a method without a rule. Loop keeps the
// sign of t; Once holds at the end; Oscillate runs back from the end.
float RepeatTime(float t, float duration, Root::Enum_StandardRepeatingMethod method);

// The value between a (earlier key) and b (later key) at fraction f of the
// interval. Linear blends vectors componentwise, rotations spherically and
// colours through 8-bit channels (so in steps of 1/255); StepStart takes b,
// StepEnd a; any other curve gives the type's neutral value (the zero
// vector, the identity rotation, opaque white).
Root::Vector3 Blend(const Root::Vector3& a, const Root::Vector3& b, float f, Root::Enum_StandardTransitionCurve curve);
Root::Vector4 Blend(const Root::Vector4& a, const Root::Vector4& b, float f, Root::Enum_StandardTransitionCurve curve);
Root::ColorHDR Blend(const Root::ColorHDR& a, const Root::ColorHDR& b, float f,
                     Root::Enum_StandardTransitionCurve curve);

// A key array (records with m_Time and m_Value, meant to be in ascending
// time) sampled at pose time t: the fallback with no key; the only key's
// value whatever its time; otherwise the first key at exactly t, the first
// key when t lies before it, the blend across the interval that holds t,
// or the last key once t lies past every key. A key whose time does not
// compare with t (not a number) is passed over.
template <class K, class V>
V Sample(std::span<const K> keys, float t, const V& fallback, Root::Enum_StandardTransitionCurve curve) {
  const size_t count = keys.size();
  if (count == 0) return fallback;
  if (count == 1) return keys[0].m_Value;
  for (size_t i = 0; i < count; ++i) {
    const K& key = keys[i];
    // One comparison for every key passed.
    if (!(key.m_Time >= t)) continue;
    if (key.m_Time == t || i == 0) return key.m_Value;
    const K& before = keys[i - 1];
    const float f = (t - before.m_Time) / (key.m_Time - before.m_Time);
    return Blend(before.m_Value, key.m_Value, f, curve);
  }
  return keys[count - 1].m_Value;
}

// The frame of a flip-book showing at time t: `timeOf(i)` is frame i's
// showing time, of `count` (at least 1) frames. The total time is summed in
// frame order; t is repeated over it; each frame's time is taken off in
// turn, and the frame during which the remainder goes negative shows, so a
// time exactly at a boundary shows the later frame and a time past the
// last frame the last one. A total that is not above 0 shows the first.
template <class F> int SelectFrame(int count, F&& timeOf, float t, Root::Enum_StandardRepeatingMethod method) {
  float total = 0.f;
  for (int i = 0; i < count; ++i) total += timeOf(i);
  if (!(total > 0.f)) return 0;
  float remainder = RepeatTime(t, total, method);
  int frame = 0;
  for (; frame < count; ++frame) {
    remainder -= timeOf(frame);
    if (remainder < 0.f) break;
  }
  return frame < count ? frame : count - 1;
}

}  // namespace Game::SpriteKeys
