#pragma once
// TAV::PropertyTween: one property animated by the per-frame step from a
// start to an end value. Its context runs a compiled assignment of the
// variable "__setvalue" to the property; the record owns that context and
// deletes it when the record goes.
#include <memory>

#include "base/Variant.h"

namespace TAV {

class Engine;
class ScriptContext;

class PropertyTween {
 public:
  PropertyTween();
  PropertyTween(Root::Variant start, Root::Variant end, ScriptContext* context, double timeTotal);
  PropertyTween(PropertyTween&&) noexcept;
  PropertyTween& operator=(PropertyTween&&) noexcept;
  ~PropertyTween();

  // The value at t (0..1): element-wise over arrays of numbers, Lerp or
  // Slerp for vector and colour structures, else Lerp of the two numbers.
  Root::Variant ValueAt(double t) const;
  // Advances by `interval` seconds and applies the value through the
  // context on the engine's Lua scripter; true once the end is reached.
  bool Step(double interval, Engine& engine);

  Root::Variant Start;
  Root::Variant End;
  std::unique_ptr<ScriptContext> Context;
  double TimeCurrent = 0;
  double TimeTotal = 0;
};

}  // namespace TAV
