#pragma once
// Root.Structure: the native side of the script nodes that work on
// expression texts and names at run time. Expressions run in a script
// context copied from the running one, so they see the same owner, this
// object and project as the script that called them. Targets named by text
// (SetByName, Interpolate) must be identifier paths: letters, digits,
// underscores and dots; anything else is refused, since the name becomes
// part of Lua code that runs.
#include <memory>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Enum.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "model/TypeRules.h"
#include "model/value/ValueType.h"
#include "plugins/root/script/ScriptEvaluation.h"

namespace TAV {
class ScriptContext;
}

namespace Root {

class APINode;
class Time;
class Variant;

#define ROOT_STRUCTURE_COMPARE_OPERATION_NAMES(X, T) \
  X(T, Equal)                                        \
  X(T, NotEqual)                                     \
  X(T, LessThan) X(T, GreaterThan) X(T, LessEqual) X(T, GreaterEqual) X(T, StartsWith) X(T, EndsWith) X(T, Contains)

// Compiled scripts call Transcribe (names read at run time) and PointerValid
// (objects used as numbers); the others are script nodes. IsType's last
// argument (derived) defaults to true (LuaIsType, made by the registration).
#define ROOT_STRUCTURE_MEMBERS(X, C)                                     \
  X(C, BIND, Transcribe, TAV::Function<&Structure::Func_Transcribe>)     \
  X(C, BIND, Validate, TAV::Function<&Structure::Func_Validate>)         \
  X(C, BIND, Run, TAV::Function<&Structure::Func_Run>)                   \
  X(C, BIND, PointerValid, TAV::Function<&Structure::Func_PointerValid>) \
  X(C, BIND, PointerEqual, TAV::Function<&Structure::Func_PointerEqual>) \
  X(C, BIND, Evaluate, TAV::Function<&Structure::Func_Evaluate>)         \
  X(C, BIND, SetByName, TAV::Function<&Structure::Func_SetByName>)       \
  X(C, BIND, Interpolate, TAV::Function<&Structure::Func_Interpolate>)   \
  X(C, BIND, IsType, (TAV::Function<&Structure::Func_IsType, true>))     \
  X(C, BIND, CallByName, TAV::Function<&CallByName>)

class Structure : public TAV::FieldlessType<Structure> {
 public:
  // The comparison that Compare applies, by value.
  TAV_MEMBER_ENUM(CompareOperation, ROOT_STRUCTURE_COMPARE_OPERATION_NAMES);

  // Runs the expression (Flow or Expression: transcribed to Lua; another
  // language: its text on that language's interpreter). Null, after the
  // Error "Cannot evaluate expression with selected language.", when there
  // is no interpreter for it.
  static TAV::StrongPtr<ScriptEvaluation> Func_Run(int language, const String& expression);
  // The value the expression returned; empty when it returned none or
  // could not run.
  static Variant Func_Evaluate(int language, const String& expression);
  // The Lua text of an expression; only the language Lua is accepted.
  static String Func_Transcribe(int language, const String& expression);
  // Whether the expression transcribes (Flow, Expression) or compiles (Lua).
  static bool Func_Validate(int language, const String& expression);
  // Assigns the value to the named target.
  static void Func_SetByName(const String& target, const Variant& value);
  // Moves the named target from its value now to `value` over the time.
  static void Func_Interpolate(const String& target, const Variant& value, const Time& duration);
  static bool Func_IsType(const TAV::StrongPtr<TAV::Abstract>& object, const TAV::StrongPtr<APINode>& type,
                          bool derived = true);
  static bool Func_PointerEqual(const TAV::StrongPtr<TAV::Abstract>& a, const TAV::StrongPtr<TAV::Abstract>& b);
  static bool Func_PointerValid(const TAV::StrongPtr<TAV::Abstract>& pointer);
  // Looks the function up and checks its instance; it calls nothing and
  // gives the empty value.
  static Variant Func_CallByName(const String& uri, const TAV::Array<Variant>& arguments,
                                 const TAV::StrongPtr<TAV::Abstract>& instance);
};

// Letters, digits, underscores and dots only, and not empty.
bool IsIdentifierPath(const String& text);

}  // namespace Root
