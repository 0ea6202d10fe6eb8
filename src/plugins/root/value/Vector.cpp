/*
 * Implements the arithmetic of the two-, three- and four-component float vectors. Most operations
 * hand a small lambda to a field-wise helper, so one template body serves several vector types.
 * Length builds on the squared length, and distance, normalising and setting a length build on
 * length in turn. Intermediate results are widened to double in some places and kept in float in
 * others, so merging or reordering steps can change the last bits of a result.
 */
#include "model/value/Vector.h"

#include <cmath>

#include "model/ArrayAccessors.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/value/FieldMath.h"

namespace Root {

TAV_DEFINE_MEMBERS(Vector4, ROOT_VECTOR4_MEMBERS)

TAV_DEFINE_MEMBERS(Vector3, ROOT_VECTOR3_MEMBERS)

template <class V> float VectorBase<V>::Get_LengthSquared() const {
  float sum = 0.f;
  V::ForEachField([&](const char*, auto member, const auto&) {
    const float c = static_cast<const V&>(*this).*member;
    sum += c * c;
  });
  return sum;
}

template <class V> float VectorBase<V>::Get_Length() const {
  // The sum of squares is already rounded to float; only the root is taken in double. (3, 4) gives
  // 25, then 5.
  return static_cast<float>(std::sqrt(static_cast<double>(Get_LengthSquared())));
}

template <class V> V VectorArithmetic<V>::Func_Add(const V& a, const V& b) {
  return TAV::MapFields(a, b, [](float x, float y) { return x + y; });
}

template <class V> V VectorArithmetic<V>::Func_Subtract(const V& a, const V& b) {
  return TAV::MapFields(a, b, [](float x, float y) { return x - y; });
}

template <class V> V VectorArithmetic<V>::Func_Multiply(const V& a, const V& b) {
  return TAV::MapFields(a, b, [](float x, float y) { return x * y; });
}

template <class V> V VectorArithmetic<V>::Func_Divide(const V& a, float s) {
  return TAV::MapFields(a, [s](float x) { return x / s; });
}

template <class V> V VectorArithmetic<V>::Func_Scale(const V& a, float s) {
  return TAV::MapFields(a, [s](float x) { return x * s; });
}

template <class V> float VectorArithmetic<V>::Func_Distance(const V& a, const V& b) {
  return Func_Subtract(a, b).Get_Length();
}

template <class V> V VectorArithmetic<V>::Func_Lerp(const V& a, const V& b, double t) {
  return TAV::MapFields(a, b, [t](float x, float y) {
    const float difference = y - x;
    // The difference is rounded to float before the double arithmetic. With x = 2, y = 10 and t =
    // 0.25 this is 8 * 0.25 + 2 = 4. t is not clamped, so values outside 0 to 1 extrapolate.
    return static_cast<float>(static_cast<double>(difference) * t + static_cast<double>(x));
  });
}

template <class V> void VectorArithmetic<V>::Set_Length(float length) {
  V& self = static_cast<V&>(*this);
  // Direction comes from the normalised vector, so a negative length reverses it.
  self = Func_Scale(self.Get_Normalized(), length);
}

template <class V> V VectorArithmetic<V>::Get_Normalized() const {
  const V& self = static_cast<const V&>(*this);
  const float length = self.Get_Length();
  // A zero length would divide by zero, so a default vector is returned instead; Set_Length relies
  // on this as well.
  if (length == 0.f) return V();
  return Func_Divide(self, length);
}

template <class V> V VectorArithmetic<V>::Get_Negated() const {
  return TAV::MapFields(static_cast<const V&>(*this), [](float x) { return -x; });
}

// The template bodies live in this source file, so other sources link against these
// instantiations. Vector4 gets the length functions but not VectorArithmetic, which is why it has
// its own Get_Normalized.
template class VectorBase<Vector2>;
template class VectorBase<Vector3>;
template class VectorBase<Vector4>;
template class VectorArithmetic<Vector2>;
template class VectorArithmetic<Vector3>;

Vector2 Vector2::Func_ScaleAspect(const Vector2& v, const Vector2& bounds) {
  const float ratio = v.m_X / v.m_Y;
  const float boundsRatio = bounds.m_X / bounds.m_Y;
  // A shape wider than the bounds fills their width, any other fills their height. In bounds of
  // (100, 100), (200, 100) becomes (100, 50) and (50, 100) stays (50, 100).
  if (ratio > boundsRatio) return Vector2(bounds.m_X, (v.m_Y / v.m_X) * bounds.m_X);
  return Vector2(bounds.m_Y * ratio, bounds.m_Y);
}

Vector2 Vector2::Func_Snap(const Vector2& v, const Vector2& grid) {
  return TAV::MapFields(v, grid, [](float x, float step) {
    const float quotient = x / step;
    // Floor rounds toward negative infinity, so with a step of 5, 7 snaps to 5 and -7 snaps to
    // -10.
    return static_cast<float>(std::floor(static_cast<double>(quotient))) * step;
  });
}

Vector2::Vector2(const Vector3& xyz) : m_X(xyz.m_X), m_Y(xyz.m_Y) {}

Vector2 Vector2::Get_ScaleDpi() const { return TAV::MapFields(*this, &SystemInfo::Func_ScaleDpi); }
Vector2 Vector2::Get_UnscaleDpi() const { return TAV::MapFields(*this, &SystemInfo::Func_UnscaleDpi); }

Vector3::Vector3(const Vector4& xyzw) : m_X(xyzw.m_X), m_Y(xyzw.m_Y), m_Z(xyzw.m_Z) {}

Vector3 Vector3::Func_Cross(const Vector3& a, const Vector3& b) {
  return Vector3(a.m_Y * b.m_Z - a.m_Z * b.m_Y, a.m_Z * b.m_X - a.m_X * b.m_Z, a.m_X * b.m_Y - a.m_Y * b.m_X);
}

float Vector3::Func_Dot(const Vector3& a, const Vector3& b) {
  // Products and sum stay in double, and the result is rounded to float once at the end.
  double sum = 0.0;
  ForEachField([&](const char*, auto member, const auto&) {
    sum += static_cast<double>(a.*member) * static_cast<double>(b.*member);
  });
  return static_cast<float>(sum);
}

Vector3 Vector3::Func_Minimum(const Vector3& a, const Vector3& b) {
  // On a tie, or when either value is NaN, the comparison is false and the component of a is kept;
  // Func_Maximum does the same.
  return TAV::MapFields(a, b, [](float x, float y) { return y < x ? y : x; });
}

Vector3 Vector3::Func_Maximum(const Vector3& a, const Vector3& b) {
  return TAV::MapFields(a, b, [](float x, float y) { return y > x ? y : x; });
}

TAV::Array<float> Vector3::Get_Array() const { return TAV::FieldArray<float>(*this); }

Vector4 Vector4::Get_Normalized() const {
  const float length = Get_Length();
  return TAV::MapFields(*this, [length](float x) { return x / length; });
}

TAV::Array<float> Vector4::Get_Array() const { return TAV::FieldArray<float>(*this); }

}  // namespace Root
