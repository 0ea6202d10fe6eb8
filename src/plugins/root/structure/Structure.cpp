/*
 * Runs, checks and transcribes expression texts for scripts, and assigns to targets that are named
 * by text. Run, SetByName and Interpolate each fill a new context from the running one, attach a
 * temporary Expression script to it and have the text transcribed to Lua where needed, with names
 * looked up through that script. The result goes back into the same script as its compiled text,
 * which is what the engine runs. Evaluate is Run plus reading the result, and Interpolate takes
 * its start value from Evaluate. The global engine pointer may be null and is tested before use.
 */
#include "plugins/root/structure/Structure.h"

#include <lua.hpp>

#include "base/Log.h"
#include "base/Variant.h"
#include "engine/compiler/Transcribe.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "engine/lua/ScripterLua.h"
#include "model/api/APINode.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "plugins/root/value/Time.h"

namespace Root {

TAV_MEMBER_ENUM_NAMES(Structure, CompareOperation, ROOT_STRUCTURE_COMPARE_OPERATION_NAMES);

namespace {

constexpr int kLua = static_cast<int>(Enum_ScriptLanguage::E_Lua);
constexpr int kFlow = static_cast<int>(Enum_ScriptLanguage::E_Flow);
constexpr int kExpression = static_cast<int>(Enum_ScriptLanguage::E_Expression);
// The same name stands in the assignment text and in both variable tables that PrepareAssignment
// fills; the compiled line finds the value only while they agree.
const char kSetValue[] = "__setvalue";

// A context that sees what the running one sees (its function, class,
// script objects, this object, project and locals), on the current host.
std::unique_ptr<TAV::ScriptContext> ContextFromCurrent() {
  TAV::Engine* engine = TAV::gEngine;
  TAV::ScriptContext* current = engine ? engine->mContext : nullptr;
  // With no script running this stays a bare context. Script, line and held mark are not taken
  // over; the callers set what they need.
  auto context = std::make_unique<TAV::ScriptContext>(engine);
  if (current) {
    context->mClassNode = current->mClassNode;
    context->mFunction = current->mFunction;
    context->mThis = current->mThis;
    context->mPluginProject = current->mPluginProject;
    context->mLocals = current->mLocals;
    context->mReportCompileErrors = current->mReportCompileErrors;
    context->mCompileErrorsAsError = current->mCompileErrorsAsError;
  }
  return context;
}

// The script's compiled text becomes `lua`, stamped with the current
// test-launch count so that the host runs it as it is.
void SetCompiled(Script& script, const String& lua) {
  script.m_CompiledCode = lua;
  // Run and SetByName test these lines for emptiness to decide whether anything runs, so the text
  // and its lines must be replaced together.
  script.m_CompiledLines = Text::Func_Split(lua, "\n", true);
  script.m_CachedTestInstanceCounter = SystemInfo::Get_TestInstanceLaunchedCounter();
}

// An Expression script of that code, compiled to nothing yet: the
// transcription looks the script's names up through it.
TAV::StrongPtr<Script> ExpressionScript(const String& code) {
  TAV::StrongPtr<Script> script = Script::Func__New();
  script->m_Language = Enum_ScriptLanguage::E_Expression;
  script->m_Code = code;
  SetCompiled(*script, String());
  return script;
}

// The context gets a script whose variable "__setvalue" holds the value,
// compiled from "<target> = __setvalue" as an assignment.
void PrepareAssignment(TAV::ScriptContext& context, const String& target, const Variant& value) {
  // For the target "Player.Health" the code is "Player.Health = __setvalue". The value itself
  // stays out of the text, so it needs no quoting or conversion to source form.
  String code = target + " = " + kSetValue;
  context.mScript = ExpressionScript(code);
  // Script and value must be in place before the transcription below, which resolves names through
  // this context.
  context.mScript->m_Variables.mValues[kSetValue] = value;
  context.mLocals.mValues[kSetValue] = value;
  TAV::TranscriptionContext transcription(kLua, &context);
  SetCompiled(*context.mScript, TAV::TranscribeExpression(transcription, code, false));
}

// True means refused and already logged, so callers simply return.
bool RefusedTarget(const String& target) {
  if (IsIdentifierPath(target)) return false;
  TAV::Log(0, TAV::Level::Error, "Invalid target name: " + target);
  return true;
}

}  // namespace

// Only the characters are tested, by ASCII range and so whatever the locale: "Player.Health_2"
// passes, "a[1]" fails at the bracket. SetByName and Interpolate depend on this before they build
// code from a name.
bool IsIdentifierPath(const String& text) {
  if (text.empty()) return false;
  for (char c : text) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '.') return false;
  }
  return true;
}

TAV::StrongPtr<ScriptEvaluation> Structure::Func_Run(int language, const String& expression) {
  TAV::Engine* engine = TAV::gEngine;
  // Flow and Expression both become Lua, so it is the Lua interpreter that must exist for them.
  // Text in another language runs unchanged.
  bool transcribed = language == kFlow || language == kExpression;
  int runLanguage = transcribed ? kLua : language;
  if (!engine || !engine->mScripters.count(runLanguage)) {
    TAV::Log(0, TAV::Level::Error, "Cannot evaluate expression with selected language.");
    return {};
  }
  TAV::StrongPtr<ScriptEvaluation> evaluation = ScriptEvaluation::Func__New();
  // The unique_ptr gives the context up and the evaluation takes it over; the raw pointer is used
  // below while `evaluation` is alive.
  TAV::ScriptContext* context = ContextFromCurrent().release();
  evaluation->SetContext(context);
  context->mHeld = true;
  context->mLine = 0;
  context->mScript = ExpressionScript(expression);
  String code = expression;
  if (transcribed) {
    TAV::TranscriptionContext transcription(kLua, context);
    code = TAV::TranscribeExpression(transcription, expression, true);
  }
  SetCompiled(*context->mScript, code);
  // Text that compiles to no lines is not run, yet the caller still gets an evaluation; null is
  // kept for a missing engine or interpreter.
  if (!context->mScript->m_CompiledLines.empty()) engine->RunScript(context->mScript, context);
  return evaluation;
}

Variant Structure::Func_Evaluate(int language, const String& expression) {
  TAV::StrongPtr<ScriptEvaluation> evaluation = Func_Run(language, expression);
  if (!evaluation) return Variant();
  // Run leaves the context held for a caller that keeps the evaluation. This one is dropped on
  // return, so the mark is cleared, and the result is read while the evaluation still exists.
  evaluation->GetContext()->mHeld = false;
  return evaluation->Get_Return();
}

// Here `language` is the one to produce, while in Run and Validate it is the one the expression is
// written in. Names resolve in the running context itself, not in a copy.
String Structure::Func_Transcribe(int language, const String& expression) {
  if (language != kLua) {
    TAV::Log(0, TAV::Level::Error, "Invalid transcription language.");
    return String();
  }
  TAV::TranscriptionContext transcription(kLua, TAV::gEngine ? TAV::gEngine->mContext : nullptr);
  return TAV::TranscribeExpression(transcription, expression, true);
}

bool Structure::Func_Validate(int language, const String& expression) {
  std::unique_ptr<TAV::ScriptContext> context = ContextFromCurrent();
  if (language == kFlow || language == kExpression) {
    context->mScript = ExpressionScript(expression);
    TAV::TranscriptionContext transcription(kLua, context.get());
    // Errors are kept out of the log; mCompileFailed alone carries the answer, and the Lua text is
    // thrown away.
    transcription.mReportErrors = false;
    TAV::TranscribeExpression(transcription, expression, true);
    return !transcription.mCompileFailed;
  }
  if (language == kLua) {
    TAV::Engine* engine = TAV::gEngine;
    auto* scripter =
        engine && engine->mScripters.count(kLua) ? dynamic_cast<TAV::ScripterLua*>(engine->mScripters[kLua]) : nullptr;
    if (!scripter || !scripter->mLuaState) return false;
    lua_State* state = scripter->mLuaState;
    int top = lua_gettop(state);
    // This compiles the text as a chunk without running it: "return 1 + 2" is valid, "1 + 2" alone
    // is not. Either the function or an error message is left on the stack, so the old height is
    // restored afterwards.
    bool valid = luaL_loadstring(state, expression.c_str()) == LUA_OK;
    lua_settop(state, top);
    return valid;
  }
  TAV::Log(0, TAV::Level::Error, "Invalid transcription language.");
  return false;
}

void Structure::Func_SetByName(const String& target, const Variant& value) {
  if (RefusedTarget(target) || !TAV::gEngine) return;
  // Unlike Run, this keeps ownership of the context and runs the assignment at once; the context
  // goes when the call returns.
  std::unique_ptr<TAV::ScriptContext> context = ContextFromCurrent();
  PrepareAssignment(*context, target, value);
  if (!context->mScript->m_CompiledLines.empty()) TAV::gEngine->RunScript(context->mScript, context.get());
}

void Structure::Func_Interpolate(const String& target, const Variant& value, const Time& duration) {
  if (RefusedTarget(target) || !TAV::gEngine) return;
  // For the target "Score" this evaluates "Return(Score)". The name becomes part of code here too,
  // which is why the target check comes first.
  Variant start = Func_Evaluate(kExpression, "Return(" + target + ")");
  std::unique_ptr<TAV::ScriptContext> context = ContextFromCurrent();
  context->mHeld = true;
  context->mLine = 0;
  PrepareAssignment(*context, target, value);
  // The assignment is only prepared here, not run. The tween receives both end values, the
  // released context and the duration in seconds; the context outlives this call, hence the held
  // mark.
  TAV::gEngine->mTweens.emplace_back(start, value, context.release(), duration.Get_TotalSeconds());
}

// The type is tested before the object, so two nulls log the type error. Without `derived` the
// object's class must be that very node; with it, a class that inherits from the node passes too.
// An object without a class node gives false and no log entry.
bool Structure::Func_IsType(const TAV::StrongPtr<TAV::Abstract>& object, const TAV::StrongPtr<APINode>& type,
                            bool derived) {
  if (!type) {
    TAV::Log(0, TAV::Level::Error, "Invalid type being checked.");
    return false;
  }
  if (!object) {
    TAV::Log(0, TAV::Level::Error, "Pointer is null and cannot have its object's type checked.");
    return false;
  }
  TAV::StrongPtr<APINode> own = object->GetType(false).lock();
  if (!own) return false;
  return own == type || (derived && own->Func_IsA(type));
}

// Compares identity, not content: two objects with equal fields are different.
bool Structure::Func_PointerEqual(const TAV::StrongPtr<TAV::Abstract>& a, const TAV::StrongPtr<TAV::Abstract>& b) {
  return a.Ptr() == b.Ptr();
}

bool Structure::Func_PointerValid(const TAV::StrongPtr<TAV::Abstract>& pointer) { return static_cast<bool>(pointer); }

Variant Structure::Func_CallByName(const String& uri, const TAV::Array<Variant>&,
                                   const TAV::StrongPtr<TAV::Abstract>& instance) {
  TAV::StrongPtr<APINode> function = APINode::Func_FindURI(uri, {}, {});
  if (function && function->Get_HasInstanceParameter() && !instance)
    TAV::Log(0, TAV::Level::Error, "Function expected instance: " + function->Func_GetURI());
  return Variant();
}

}  // namespace Root
