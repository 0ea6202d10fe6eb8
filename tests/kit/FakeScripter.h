#pragma once
// A scripter that runs nothing: it records every run (the context's locals
// and lines, the system state, whether its host was current with the context
// as the running one) and counts the calls of its other operations; a test
// says what a run does to its context. Install puts it under Lua in a host.
#include <functional>
#include <unordered_map>
#include <vector>

#include "base/Variant.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "model/system/SystemInfo.h"

namespace tavtest {

class FakeScripter : public TAV::Scripter {
 public:
  struct Run {
    std::unordered_map<String, Root::Variant> locals;
    TAV::Array<String> lines;
    Root::Enum_SystemState state;
    bool engineCurrent;
  };

  // Replaces the host's Lua scripter; the host owns and deletes the fake.
  static FakeScripter* Install(TAV::Engine* engine) {
    TAV::Scripter*& slot = engine->mScripters[3];
    delete slot;
    auto* fake = new FakeScripter();
    slot = fake;
    return fake;
  }
  ~FakeScripter() override {
    if (mDeleted) *mDeleted = true;
  }

  int GetLanguage() const override { return 3; }
  void Execute(TAV::ScriptContext* context, TAV::Array<String>* lines) override {
    mRuns.push_back({context->mLocals.mValues, *lines, Root::SystemInfo::Get_State(),
                     TAV::gEngine && TAV::gEngine->mContext == context});
    if (mBody) mBody(*context);
  }
  void RegisterType(TAV::StrongPtr<Root::APINode>) override { ++mRegisterTypeCalls; }
  void RegisterVariable(const String&, int, Root::Variant*, bool) override { ++mRegisterVariableCalls; }
  void SetVariable(const String&, int, bool, Root::Variant*) override { ++mSetVariableCalls; }
  String EscapeName(const String& name) const override { return name; }
  String UnescapeName(const String& name) const override { return name; }

  std::vector<Run> mRuns;
  std::function<void(TAV::ScriptContext&)> mBody;
  int mRegisterTypeCalls = 0;
  int mRegisterVariableCalls = 0;
  int mSetVariableCalls = 0;
  // Set to true when the fake is deleted.
  bool* mDeleted = nullptr;
};

}  // namespace tavtest
