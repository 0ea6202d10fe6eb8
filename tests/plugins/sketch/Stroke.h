#pragma once
// Sketch.Stroke: a line through points with a width and a label; the
// fixture plug-in's one class, made by the recipe "Add a class".
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "bind/ObjectFieldRule.h"
#include "model/value/Vector.h"

namespace Sketch {

// Extend's Times defaults to 1, as the description says.
#define SKETCH_STROKE_MEMBERS(X, C)                                   \
  X(C, FIELD, Width, int32_t, 1, kept, field)                         \
  X(C, FIELD, Label, String, , kept, field)                           \
  X(C, FIELD, Points, TAV::Array<Root::Vector3>, , kept, field)       \
  X(C, ARRAY, Points, Root::Vector3, member, TAV::kUnlinked)          \
  X(C, BIND, Extend, (TAV::Function<&Stroke::Func_Extend, 1>))        \
  X(C, BIND, Length, TAV::Function<&Stroke::Func_Length>)             \
  X(C, BIND, _New, TAV::Constructor<&Stroke::Func__New>)              \
  X(C, BIND, _Clone, TAV::Clone<Stroke>)

class Stroke : public TAV::ApiObject<Stroke> {
 public:
  TAV_DECLARE_MEMBERS(SKETCH_STROKE_MEMBERS)
  TAV_OBJECT_FIELD_RULE(Stroke, TAV::Abstract, SKETCH_STROKE_MEMBERS)

  // Appends the point `times` times (none for less than 1); the new count.
  int32_t Func_Extend(const Root::Vector3& point, int32_t times);
  // The summed distances between consecutive points.
  float Func_Length() const;
};

}  // namespace Sketch
