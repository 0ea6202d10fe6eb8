/*
 * Animates one property by blending two values over time and running a compiled Lua assignment
 * with each result. Step advances the clock, turns it into a factor from 0 to 1, gets the blend
 * from ValueAt and stores it as "__setvalue" before the script runs. The start value alone selects
 * the kind of blend, so the end value must have the same shape.
 */
#include "engine/lua/PropertyTween.h"

#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "model/api/APINode.h"
#include "model/script/Script.h"
#include "model/value/Color.h"
#include "model/value/Math.h"
#include "model/value/Vector.h"

namespace TAV {

namespace {
constexpr int kLua = static_cast<int>(Root::Enum_ScriptLanguage::E_Lua);

// A structure value interpolated by its type's own function.
template <class V, class Factor>
Root::Variant Interpolated(const Root::Variant& start, const Root::Variant& end, double t,
                           V (*interpolate)(const V&, const V&, Factor)) {
  const auto* from = static_cast<const V*>(start.Get_VoidPointer());
  const auto* to = static_cast<const V*>(end.Get_VoidPointer());
  // If either side holds no structure, the result is a default-constructed V.
  V result = from && to ? interpolate(*from, *to, static_cast<Factor>(t)) : V();
  return Root::Variant(new V(result), V::sType.lock());
}

// The structure kinds a tween interpolates as a whole, by type node.
bool IsType(const Root::Variant& value, const WeakPtr<Root::APINode>& type) {
  // Without the expiry test, an untyped value would match an expired type, as both would be null.
  return !type.expired() && value.Get_Type().lock().Ptr() == type.lock().Ptr();
}
}  // namespace

// These members are defaulted here because the header only declares ScriptContext, and unique_ptr
// needs the complete type to delete it.
PropertyTween::PropertyTween() = default;
PropertyTween::PropertyTween(Root::Variant start, Root::Variant end, ScriptContext* context, double timeTotal)
    : Start(std::move(start)), End(std::move(end)), Context(context), TimeTotal(timeTotal) {}
PropertyTween::PropertyTween(PropertyTween&&) noexcept = default;
PropertyTween& PropertyTween::operator=(PropertyTween&&) noexcept = default;
PropertyTween::~PropertyTween() = default;

Root::Variant PropertyTween::ValueAt(double t) const {
  if (Start.Get_IsArray()) {
    Array<double> values;
    // The count comes from the start array, so the end array needs at least as many elements.
    for (int j = 0; j < Start.Func__Size_Array(); ++j)
      values.push_back(
          Root::Math::Func_Lerp(Start.Func__GetAt_Array(j).Get_Double(), End.Func__GetAt_Array(j).Get_Double(), t));
    return Root::Variant(values);
  }
  if (Start.Get_Flags() == Root::Enum_APINodeFlags::E_cpointer) {
    if (IsType(Start, Root::Vector2::sType))
      return Interpolated<Root::Vector2, double>(Start, End, t, &Root::Vector2::Func_Lerp);
    if (IsType(Start, Root::Vector3::sType))
      return Interpolated<Root::Vector3, double>(Start, End, t, &Root::Vector3::Func_Lerp);
    if (IsType(Start, Root::Vector4::sType))
      return Interpolated<Root::Vector4, double>(Start, End, t, &Root::Vector4::Func_Slerp);
    if (IsType(Start, Root::Color::sType))
      return Interpolated<Root::Color, float>(Start, End, t, &Root::Color::Func_Lerp);
    if (IsType(Start, Root::ColorHDR::sType))
      return Interpolated<Root::ColorHDR, float>(Start, End, t, &Root::ColorHDR::Func_Lerp);
  }
  return Root::Variant(Root::Math::Func_Lerp(Start.Get_Double(), End.Get_Double(), t));
}

bool PropertyTween::Step(double interval, Engine& engine) {
  TimeCurrent += interval;
  // A total of 0 jumps straight to the end value without dividing, and overshoot is capped: 1.2 of
  // 1.0 seconds gives 1.
  double t = TimeTotal > 0 ? std::min(TimeCurrent / TimeTotal, 1.0) : 1.0;
  Root::Variant value = ValueAt(t);
  if (Context && Context->mScript) {
    // Set back at each step so that the assignment runs again from its first line.
    Context->mLine = 0;
    Context->mScript->m_Variables.mValues["__setvalue"] = value;
    Context->mLocals.mValues["__setvalue"] = value;
    engine.GetScripter(kLua)->Execute(Context.get(), &Context->mScript->m_CompiledLines);
  }
  return TimeCurrent >= TimeTotal;
}

}  // namespace TAV
