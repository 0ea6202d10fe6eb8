/*
 * Computes edges, corners, containment, overlap and union for rectangles and boxes that are stored
 * as a low corner plus a size. Right, bottom and back are derived on each call, so setting a low
 * edge has to adjust the size as well, while setting a high edge changes the size alone. RectEdges
 * holds the code shared by Rect and RectInt and reaches the fields by casting itself to the
 * derived class R. Box applies the same one-axis helpers to three axes. The vector constructors
 * turn negative sizes around, but the setters store what they are given.
 */
#include "model/value/Rect.h"

#include <type_traits>

#include "model/system/SystemInfo.h"
#include "plugins/root/value/FieldMath.h"
#include "plugins/root/value/Numbers.h"

namespace Root {

namespace {

// Integer coordinates wrap around instead of overflowing.
template <class S> S Sum(S a, S b) {
  // Wrapping keeps Sum and Difference exact inverses: even if position + size passes the integer
  // maximum, subtracting the position again returns the original size. The branch is chosen at
  // compile time, so the float version never instantiates the integer helper.
  if constexpr (std::is_integral_v<S>)
    return TAV::WrapAdd(a, b);
  else
    return a + b;
}
template <class S> S Difference(S a, S b) {
  if constexpr (std::is_integral_v<S>)
    return TAV::WrapSubtract(a, b);
  else
    return a - b;
}
// Integer coordinates drop their fraction toward zero, so 2.7 becomes 2 and -2.7 becomes -2.
template <class S> S FromFloat(float value) {
  if constexpr (std::is_integral_v<S>)
    return TAV::TruncateTo<S>(value);
  else
    return value;
}

// One axis of a rectangle or box: the low edge is position, the high edge
// position + size.
template <class S> void MoveLowEdge(S& position, S& size, S edge) {
  // The size must change first, because it needs the old position. With position 10 and size 5,
  // moving the edge to 12 gives size 3 and leaves the high edge at 15. An edge beyond 15 makes the
  // size negative.
  size = Sum(size, Difference(position, edge));
  position = edge;
}
template <class S> void MoveHighEdge(const S& position, S& size, S edge) { size = Difference(edge, position); }

// Turns a negative size around without moving the covered span: position 10 with size -4 becomes
// position 6 with size 4.
void CorrectSign(float& position, float& size) {
  if (size >= 0.f) return;
  position += size;
  size = -size;
}

// Low edge first (the width grows by the distance it moved, so the high
// edge stays), then the high edge; a not-a-number keeps the current edge.
void ExpandAxis(float& position, float& size, float otherPosition, float otherSize) {
  if (otherPosition < position) {
    size += position - otherPosition;
    position = otherPosition;
  }
  const float otherHigh = otherPosition + otherSize;
  // The sum is the current high edge, which the step above left in place. Expanding position 10,
  // size 5 by position 7, size 20 first gives 7 and 8, still ending at 15; the other's end at 27
  // then raises the size to 20.
  if (otherHigh > position + size) size = otherHigh - position;
}

// The flag governs both ends at once. A not-a-number in any argument makes a comparison false, so
// the result is false.
bool Within(float low, float value, float high, bool inclusive) {
  return inclusive ? (low <= value && value <= high) : (low < value && value < high);
}

// Spans that only touch count as overlapping: 0 to 5 and 5 to 8 give true. As the comparisons are
// negated, a not-a-number also counts as overlap.
bool Overlaps(float position, float size, float otherPosition, float otherSize) {
  return !(otherPosition > position + size) && !(position > otherPosition + otherSize);
}

}  // namespace

template <class R, class S> S RectEdges<R, S>::Get_Left() const { return static_cast<const R&>(*this).m_X; }
template <class R, class S> S RectEdges<R, S>::Get_Top() const { return static_cast<const R&>(*this).m_Y; }
template <class R, class S> S RectEdges<R, S>::Get_Right() const {
  const R& r = static_cast<const R&>(*this);
  return Sum(r.m_X, r.m_Width);
}
template <class R, class S> S RectEdges<R, S>::Get_Bottom() const {
  const R& r = static_cast<const R&>(*this);
  return Sum(r.m_Y, r.m_Height);
}

// Resizes rather than moves: the right edge stays and the width takes up the difference. Use
// Rect::Set_Position to move a Rect at constant size.
template <class R, class S> void RectEdges<R, S>::Set_Left(S left) {
  R& r = static_cast<R&>(*this);
  MoveLowEdge(r.m_X, r.m_Width, left);
}
template <class R, class S> void RectEdges<R, S>::Set_Top(S top) {
  R& r = static_cast<R&>(*this);
  MoveLowEdge(r.m_Y, r.m_Height, top);
}
// Only the width changes. A right edge to the left of m_X is stored as a negative width.
template <class R, class S> void RectEdges<R, S>::Set_Right(S right) {
  R& r = static_cast<R&>(*this);
  MoveHighEdge(r.m_X, r.m_Width, right);
}
template <class R, class S> void RectEdges<R, S>::Set_Bottom(S bottom) {
  R& r = static_cast<R&>(*this);
  MoveHighEdge(r.m_Y, r.m_Height, bottom);
}

// Corners are returned as floats for RectInt too, so integer coordinates beyond 2^24 may be
// rounded.
template <class R, class S> Vector2 RectEdges<R, S>::Get_TopLeft() const {
  return Vector2(static_cast<float>(Get_Left()), static_cast<float>(Get_Top()));
}
template <class R, class S> Vector2 RectEdges<R, S>::Get_TopRight() const {
  return Vector2(static_cast<float>(Get_Right()), static_cast<float>(Get_Top()));
}
template <class R, class S> Vector2 RectEdges<R, S>::Get_BottomLeft() const {
  return Vector2(static_cast<float>(Get_Left()), static_cast<float>(Get_Bottom()));
}
template <class R, class S> Vector2 RectEdges<R, S>::Get_BottomRight() const {
  return Vector2(static_cast<float>(Get_Right()), static_cast<float>(Get_Bottom()));
}

// Each corner setter combines two edge setters, one per axis, so the diagonally opposite corner
// stays fixed and the order of the two calls does not matter.
template <class R, class S> void RectEdges<R, S>::Set_TopLeft(const Vector2& point) {
  Set_Left(FromFloat<S>(point.m_X));
  Set_Top(FromFloat<S>(point.m_Y));
}
template <class R, class S> void RectEdges<R, S>::Set_TopRight(const Vector2& point) {
  Set_Right(FromFloat<S>(point.m_X));
  Set_Top(FromFloat<S>(point.m_Y));
}
template <class R, class S> void RectEdges<R, S>::Set_BottomLeft(const Vector2& point) {
  Set_Left(FromFloat<S>(point.m_X));
  Set_Bottom(FromFloat<S>(point.m_Y));
}
// This corner consists of two high edges, so the position is untouched and only the size changes.
template <class R, class S> void RectEdges<R, S>::Set_BottomRight(const Vector2& point) {
  Set_Right(FromFloat<S>(point.m_X));
  Set_Bottom(FromFloat<S>(point.m_Y));
}

// Halving is done in float, so an odd integer width keeps its half: X 0 and width 5 give a center
// of 2.5.
template <class R, class S> Vector2 RectEdges<R, S>::Get_Center() const {
  const R& r = static_cast<const R&>(*this);
  return Vector2(static_cast<float>(r.m_X) + static_cast<float>(r.m_Width) * 0.5f,
                 static_cast<float>(r.m_Y) + static_cast<float>(r.m_Height) * 0.5f);
}
// Moves the rectangle at constant size. Conversion to S comes last, after the half size is
// subtracted, so for RectInt a center of 2 with width 5 gives -0.5, stored as 0; reading the
// center back then yields 2.5.
template <class R, class S> void RectEdges<R, S>::Set_Center(const Vector2& center) {
  R& r = static_cast<R&>(*this);
  r.m_X = FromFloat<S>(center.m_X - static_cast<float>(r.m_Width) * 0.5f);
  r.m_Y = FromFloat<S>(center.m_Y - static_cast<float>(r.m_Height) * 0.5f);
}
template <class R, class S> Vector2 RectEdges<R, S>::Get_Size() const {
  const R& r = static_cast<const R&>(*this);
  return Vector2(static_cast<float>(r.m_Width), static_cast<float>(r.m_Height));
}
template <class R, class S> void RectEdges<R, S>::Set_Size(const Vector2& size) {
  R& r = static_cast<R&>(*this);
  r.m_Width = FromFloat<S>(size.m_X);
  r.m_Height = FromFloat<S>(size.m_Y);
}

// The member templates are defined in this source file, so other translation units can link only
// to the instantiations made here. A further rectangle type needs its own line.
template class RectEdges<Rect, float>;
template class RectEdges<RectInt, int32_t>;

Rect::Rect(const Vector2& position, const Vector2& size)
    : m_X(position.m_X), m_Y(position.m_Y), m_Width(size.m_X), m_Height(size.m_Y) {
  CorrectSign(m_X, m_Width);
  CorrectSign(m_Y, m_Height);
}

// Moves the whole rectangle, unlike Set_TopLeft, which holds the opposite corner and changes the
// size.
void Rect::Set_Position(const Vector2& position) {
  m_X = position.m_X;
  m_Y = position.m_Y;
}

bool Rect::Func_ContainsVector(const Vector2& point, bool inclusive) const {
  return Within(m_X, point.m_X, m_X + m_Width, true) && Within(m_Y, point.m_Y, m_Y + m_Height, inclusive);
}

// The comparisons are strict, so rectangles that merely share an edge do not intersect.
// Func_IntersectBox differs here and accepts touching boxes.
bool Rect::Func_IntersectRect(const Rect& other) const {
  return m_X + m_Width > other.m_X && other.m_X + other.m_Width > m_X && m_Y + m_Height > other.m_Y &&
         other.m_Y + other.m_Height > m_Y;
}

// Grows this rectangle to the bounds of both. A zero-sized other still counts as a point:
// expanding (10, 10, 5, 5) by (0, 0, 0, 0) gives (0, 0, 15, 15).
void Rect::Func_ExpandRect(const Rect& other) {
  ExpandAxis(m_X, m_Width, other.m_X, other.m_Width);
  ExpandAxis(m_Y, m_Height, other.m_Y, other.m_Height);
}

// The portion is given in fractions of this rectangle, with its position relative to the top left.
// The portion (0.5, 0, 0.5, 1) of (100, 20, 200, 50) is its right half, (200, 20, 100, 50).
Rect Rect::Func_Portioned(const Rect& portion) const {
  return Rect(m_X + portion.m_X * m_Width, m_Y + portion.m_Y * m_Height, portion.m_Width * m_Width,
              portion.m_Height * m_Height);
}

// The mapping covers all four fields, so the position is scaled along with the size.
Rect Rect::Get_ScaleDpi() const { return TAV::MapFields(*this, &SystemInfo::Func_ScaleDpi); }
Rect Rect::Get_UnscaleDpi() const { return TAV::MapFields(*this, &SystemInfo::Func_UnscaleDpi); }

// Maps a point from source to the same relative place in this rectangle. With X 25 in a source
// from 0 to 100, a target at 200 of width 50 gives 0.25 * 50 + 200 = 212.5. Points outside source
// are extrapolated, not clamped. The source needs a nonzero width and height, as both are
// divisors.
Vector2 Rect::Func_TransformPosition(const Vector2& point, const Rect& source) const {
  return Vector2((point.m_X - source.m_X) / source.m_Width * m_Width + m_X,
                 (point.m_Y - source.m_Y) / source.m_Height * m_Height + m_Y);
}

Box::Box(const Vector3& position, const Vector3& size)
    : m_X(position.m_X),
      m_Y(position.m_Y),
      m_Z(position.m_Z),
      m_Width(size.m_X),
      m_Height(size.m_Y),
      m_Depth(size.m_Z) {
  CorrectSign(m_X, m_Width);
  CorrectSign(m_Y, m_Height);
  CorrectSign(m_Z, m_Depth);
}

void Box::Set_Left(float left) { MoveLowEdge(m_X, m_Width, left); }
void Box::Set_Top(float top) { MoveLowEdge(m_Y, m_Height, top); }
void Box::Set_Front(float front) { MoveLowEdge(m_Z, m_Depth, front); }
void Box::Set_Right(float right) { MoveHighEdge(m_X, m_Width, right); }
void Box::Set_Bottom(float bottom) { MoveHighEdge(m_Y, m_Height, bottom); }
void Box::Set_Back(float back) { MoveHighEdge(m_Z, m_Depth, back); }

Vector3 Box::Get_Center() const { return Vector3(m_X + m_Width * 0.5f, m_Y + m_Height * 0.5f, m_Z + m_Depth * 0.5f); }

// Uses the current size, so when both change, Set_Size has to come before Set_Center; Set_Size
// keeps the low corner and would shift the center again.
void Box::Set_Center(const Vector3& center) {
  m_X = center.m_X - m_Width * 0.5f;
  m_Y = center.m_Y - m_Height * 0.5f;
  m_Z = center.m_Z - m_Depth * 0.5f;
}

void Box::Set_Size(const Vector3& size) {
  m_Width = size.m_X;
  m_Height = size.m_Y;
  m_Depth = size.m_Z;
}

bool Box::Func_ContainsVector(const Vector3& point, bool inclusive) const {
  return Within(m_X, point.m_X, m_X + m_Width, true) && Within(m_Y, point.m_Y, m_Y + m_Height, inclusive) &&
         Within(m_Z, point.m_Z, m_Z + m_Depth, true);
}

bool Box::Func_IntersectBox(const Box& other) const {
  return Overlaps(m_X, m_Width, other.m_X, other.m_Width) && Overlaps(m_Y, m_Height, other.m_Y, other.m_Height) &&
         Overlaps(m_Z, m_Depth, other.m_Z, other.m_Depth);
}

void Box::Func_ExpandBox(const Box& other, bool replace) {
  // Replacing lets a caller start a union with its first box, so the previous contents do not
  // enter the bounds. The other box is copied as it is, with no sign correction.
  if (replace) {
    *this = other;
    return;
  }
  ExpandAxis(m_X, m_Width, other.m_X, other.m_Width);
  ExpandAxis(m_Y, m_Height, other.m_Y, other.m_Height);
  ExpandAxis(m_Z, m_Depth, other.m_Z, other.m_Depth);
}

}  // namespace Root
