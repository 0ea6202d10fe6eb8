/*
 * Folds a requested time into a cycle and mixes the values of two neighbouring keys. The Blend
 * overloads share one switch over the curve and differ only in the linear mix they hand it as a
 * lambda, which runs for Linear alone.
 */
#include "plugins/game/sprite/KeyEvaluation.h"

namespace Game::SpriteKeys {

using Curve = Root::Enum_StandardTransitionCurve;
using Repeat = Root::Enum_StandardRepeatingMethod;

float Difference(const Root::Vector4& a, const Root::Vector4& b) {
  return Root::Vector4::Func_AngleDifferenceQuaternion(a, b, true);
}

float RepeatTime(float t, float duration, Repeat method) {
  // Negated so that a NaN duration also returns here.
  if (!(duration > 0.f)) return t;
  switch (method) {
    case Repeat::E_Loop:
      // With duration 2, t = 5 gives 1, while t = -0.5 stays -0.5, which Sample answers with the
      // first key.
      return static_cast<float>(std::fmod(static_cast<double>(t), static_cast<double>(duration)));
    case Repeat::E_Once:
      return t < duration ? t : duration;
    case Repeat::E_Oscillate: {
      const float cycle = 2.f * duration;
      const float u = static_cast<float>(std::fmod(static_cast<double>(t), static_cast<double>(cycle)));
      // With duration 2 the cycle is 4, so t = 3 gives 1 and t = 5 gives 1 again.
      return u < duration ? u : cycle - u;
    }
  }
  return t;
}

namespace {

// The step curves for every value type; Linear is the type's own.
template <class V, class L> V BlendBy(const V& a, const V& b, Curve curve, L linear) {
  switch (curve) {
    case Curve::E_Linear:
      return linear();
    case Curve::E_StepStart:
      return b;
    case Curve::E_StepEnd:
      return a;
  }
  return V();
}

}  // namespace

Root::Vector3 Blend(const Root::Vector3& a, const Root::Vector3& b, float f, Curve curve) {
  return BlendBy(a, b, curve, [&] { return Root::Vector3::Func_Lerp(a, b, f); });
}

Root::Vector4 Blend(const Root::Vector4& a, const Root::Vector4& b, float f, Curve curve) {
  return BlendBy(a, b, curve, [&] { return Root::Vector4::Func_Slerp(a, b, f); });
}

Root::ColorHDR Blend(const Root::ColorHDR& a, const Root::ColorHDR& b, float f, Curve curve) {
  // The step curves return a key's colour without the rounding through Root::Color.
  return BlendBy(a, b, curve,
                 [&] { return Root::ColorHDR(Root::Color::Func_Lerp(Root::Color(a), Root::Color(b), f)); });
}

}  // namespace Game::SpriteKeys
