#pragma once
// Root.Rect (float), Root.RectInt (integer) and Root.Box (float): areas
// and volumes with y growing downward. Top is the smaller y (Y) and Bottom
// is Y + Height; for a box Front is the smaller z (Z) and Back is Z + Depth.
// Extents may be negative: only the position-and-size constructors correct
// their sign, and setters never do.
#include "base/TypeCallbacks.h"
#include "model/value/Vector.h"

namespace Root {

// The computed properties a processor sees, in order.
#define ROOT_RECT_CORNERS(P, K) \
  P(K, Left) P(K, Top) P(K, Right) P(K, Bottom) P(K, TopLeft) P(K, TopRight) P(K, BottomLeft) P(K, BottomRight)
#define ROOT_BOX_COMPUTED(P, K) \
  P(K, Left) P(K, Top) P(K, Right) P(K, Bottom) P(K, Front) P(K, Back) P(K, Center) P(K, Size)

// The rows both rectangles share, their coordinates of type S: the stored
// position and size, then the edges and corners (RectEdges below).
// clang-format off
#define ROOT_RECT_EDGE_ROWS(ROW, C, S, Zero)  \
  ROW(C, FIELD, X, S, Zero, kept, field)      \
  ROW(C, FIELD, Y, S, Zero, kept, field)      \
  ROW(C, FIELD, Width, S, Zero, kept, field)  \
  ROW(C, FIELD, Height, S, Zero, kept, field) \
  ROW(C, PROPERTY, Left, accessors)           \
  ROW(C, PROPERTY, Top, accessors)            \
  ROW(C, PROPERTY, Right, accessors)          \
  ROW(C, PROPERTY, Bottom, accessors)         \
  ROW(C, PROPERTY, TopLeft, accessors)        \
  ROW(C, PROPERTY, TopRight, accessors)       \
  ROW(C, PROPERTY, BottomLeft, accessors)     \
  ROW(C, PROPERTY, BottomRight, accessors)
// clang-format on

// Edges, corners, centre and size of a rectangle whose coordinates are of
// type S. Setters move the named edge or corner and keep the opposite ones;
// an integer rectangle truncates every float coordinate toward zero first.
template <class R, class S> class RectEdges : public TAV::ValueType<R> {
 public:
  S Get_Left() const;
  S Get_Top() const;
  S Get_Right() const;
  S Get_Bottom() const;
  void Set_Left(S left);
  void Set_Top(S top);
  void Set_Right(S right);
  void Set_Bottom(S bottom);

  Vector2 Get_TopLeft() const;
  Vector2 Get_TopRight() const;
  Vector2 Get_BottomLeft() const;
  Vector2 Get_BottomRight() const;
  void Set_TopLeft(const Vector2& point);
  void Set_TopRight(const Vector2& point);
  void Set_BottomLeft(const Vector2& point);
  void Set_BottomRight(const Vector2& point);

  // (X + Width * 0.5, Y + Height * 0.5) in float; setting it keeps the size.
  Vector2 Get_Center() const;
  void Set_Center(const Vector2& center);
  Vector2 Get_Size() const;
  void Set_Size(const Vector2& size);

  // The stored fields; for a processor also the edges, corners, position
  // (Rect only), centre and size.
  template <class Serial> void Serialize(Serial* serial) {
    TAV::ValueType<R>::Serialize(serial);
    ROOT_RECT_CORNERS(TAV_COMPUTED_PROPERTY, R)
    if constexpr (requires { &R::Get_Position; }) TAV_COMPUTED_PROPERTY(R, Position)
    TAV_COMPUTED_PROPERTY(R, Center)
    TAV_COMPUTED_PROPERTY(R, Size)
  }
};

// What scripts call beyond the property rows.
#define ROOT_RECT_MEMBERS(ROW, C)                                                  \
  ROOT_RECT_EDGE_ROWS(ROW, C, float, 0.f)                                          \
  ROW(C, PROPERTY, Position, accessors)                                            \
  ROW(C, PROPERTY, Center, accessors)                                              \
  ROW(C, PROPERTY, Size, accessors)                                                \
  ROW(C, BIND, ScaleDpi, TAV::Getter<&Rect::Get_ScaleDpi>)                         \
  ROW(C, BIND, UnscaleDpi, TAV::Getter<&Rect::Get_UnscaleDpi>)                     \
  ROW(C, BIND, ContainsVector, (TAV::Function<&Rect::Func_ContainsVector, false>)) \
  ROW(C, BIND, IntersectRect, TAV::Function<&Rect::Func_IntersectRect>)            \
  ROW(C, BIND, ExpandRect, TAV::Function<&Rect::Func_ExpandRect>)                  \
  ROW(C, BIND, Portioned, TAV::Function<&Rect::Func_Portioned>)                    \
  ROW(C, BIND, TransformPosition, (TAV::Function<&Rect::Func_TransformPosition, &Rect::Func_UnitSource>))
class Rect : public RectEdges<Rect, float> {
 public:
  TAV_VALUE_MEMBERS(ROOT_RECT_MEMBERS)

  Rect() = default;
  Rect(float x, float y, float width, float height) : m_X(x), m_Y(y), m_Width(width), m_Height(height) {}
  static constexpr auto Func__New2 = &TAV::NewWith<Rect, float, float, float, float>;
  // A negative (or not-a-number) size moves the position by it and is negated.
  Rect(const Vector2& position, const Vector2& size);
  // At (0, 0), size kept as given.
  explicit Rect(const Vector2& size) : m_Width(size.m_X), m_Height(size.m_Y) {}

  Vector2 Get_Position() const { return Vector2(m_X, m_Y); }
  void Set_Position(const Vector2& position);

  // X includes both edges; Y includes them only when inclusive.
  bool Func_ContainsVector(const Vector2& point, bool inclusive) const;
  // Rectangles that only touch do not intersect.
  bool Func_IntersectRect(const Rect& other) const;
  // Grows to the smallest rectangle holding both.
  void Func_ExpandRect(const Rect& other);
  // portion in fractions of this rectangle.
  Rect Func_Portioned(const Rect& portion) const;
  // point mapped from the source rectangle into this one.
  Vector2 Func_TransformPosition(const Vector2& point, const Rect& source) const;
  // The source a script's TransformPosition takes when it names none:
  // (0, 0, 1, 1), so the point is in fractions of this rectangle.
  static Rect Func_UnitSource() { return Rect(0.f, 0.f, 1.f, 1.f); }

  // Each field through the DPI scaling of Root.SystemInfo (and back).
  Rect Get_ScaleDpi() const;
  Rect Get_UnscaleDpi() const;
};
TAV_VALUE_LAYOUT(Rect, ROOT_RECT_MEMBERS);

#define ROOT_RECTINT_MEMBERS(ROW, C)      \
  ROOT_RECT_EDGE_ROWS(ROW, C, int32_t, 0) \
  ROW(C, PROPERTY, Center, accessors)     \
  ROW(C, PROPERTY, Size, accessors)
class RectInt : public RectEdges<RectInt, int32_t> {
 public:
  TAV_VALUE_MEMBERS(ROOT_RECTINT_MEMBERS)

  RectInt() = default;
  RectInt(int32_t x, int32_t y, int32_t width, int32_t height) : m_X(x), m_Y(y), m_Width(width), m_Height(height) {}
  static constexpr auto Func__New2 = &TAV::NewWith<RectInt, int32_t, int32_t, int32_t, int32_t>;
};
TAV_VALUE_LAYOUT(RectInt, ROOT_RECTINT_MEMBERS);

#define ROOT_BOX_MEMBERS(ROW, C)                                                  \
  ROW(C, FIELD, X, float, 0.f, kept, field)                                       \
  ROW(C, FIELD, Y, float, 0.f, kept, field)                                       \
  ROW(C, FIELD, Z, float, 0.f, kept, field)                                       \
  ROW(C, FIELD, Width, float, 0.f, kept, field)                                   \
  ROW(C, FIELD, Height, float, 0.f, kept, field)                                  \
  ROW(C, FIELD, Depth, float, 0.f, kept, field)                                   \
  ROW(C, PROPERTY, Left, accessors)                                               \
  ROW(C, PROPERTY, Top, accessors)                                                \
  ROW(C, PROPERTY, Right, accessors)                                              \
  ROW(C, PROPERTY, Bottom, accessors)                                             \
  ROW(C, PROPERTY, Front, accessors)                                              \
  ROW(C, PROPERTY, Back, accessors)                                               \
  ROW(C, PROPERTY, Center, accessors)                                             \
  ROW(C, PROPERTY, Size, accessors)                                               \
  ROW(C, BIND, ContainsVector, (TAV::Function<&Box::Func_ContainsVector, false>)) \
  ROW(C, BIND, IntersectBox, TAV::Function<&Box::Func_IntersectBox>)              \
  ROW(C, BIND, ExpandBox, (TAV::Function<&Box::Func_ExpandBox, false>))
class Box : public TAV::ValueType<Box> {
 public:
  TAV_VALUE_MEMBERS(ROOT_BOX_MEMBERS)

  Box() = default;
  Box(float x, float y, float z, float width, float height, float depth)
      : m_X(x), m_Y(y), m_Z(z), m_Width(width), m_Height(height), m_Depth(depth) {}
  static constexpr auto Func__New2 = &TAV::NewWith<Box, float, float, float, float, float, float>;
  // A negative (or not-a-number) size moves the position by it and is negated.
  Box(const Vector3& position, const Vector3& size);
  // At (0, 0, 0), size kept as given.
  explicit Box(const Vector3& size) : m_Width(size.m_X), m_Height(size.m_Y), m_Depth(size.m_Z) {}

  float Get_Left() const { return m_X; }
  float Get_Top() const { return m_Y; }
  float Get_Right() const { return m_X + m_Width; }
  float Get_Bottom() const { return m_Y + m_Height; }
  float Get_Front() const { return m_Z; }
  float Get_Back() const { return m_Z + m_Depth; }
  void Set_Left(float left);
  void Set_Top(float top);
  void Set_Right(float right);
  void Set_Bottom(float bottom);
  void Set_Front(float front);
  void Set_Back(float back);
  Vector3 Get_Center() const;
  void Set_Center(const Vector3& center);
  Vector3 Get_Size() const { return Vector3(m_Width, m_Height, m_Depth); }
  void Set_Size(const Vector3& size);

  // X and Z include both edges; Y includes them only when inclusive.
  bool Func_ContainsVector(const Vector3& point, bool inclusive) const;
  // Boxes that only touch do intersect.
  bool Func_IntersectBox(const Box& other) const;
  // replace: becomes other; else grows to the smallest box holding both.
  void Func_ExpandBox(const Box& other, bool replace);

  // The stored fields; for a processor also the edges, centre and size.
  template <class Serial> void Serialize(Serial* serial) {
    TAV::ValueType<Box>::Serialize(serial);
    ROOT_BOX_COMPUTED(TAV_COMPUTED_PROPERTY, Box)
  }
};
TAV_VALUE_LAYOUT(Box, ROOT_BOX_MEMBERS);

}  // namespace Root
