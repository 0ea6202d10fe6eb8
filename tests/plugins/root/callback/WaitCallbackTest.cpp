// The wait-callback record.
#include <gtest/gtest.h>

#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "kit/SmallAPI.h"
#include "model/callback/WaitCallback.h"

namespace {

using Root::Callback;
using Root::CCallback;
using Root::WaitCallback;
using TAV::StrongPtr;

// Checks which fields each construction form of the wait record fills, when the record holds a
// native callback object, and what equality and serialisation cover. Native and OnObject build the
// two kinds of callback that the tests hand to it. The fixture adds the description node and then
// registers the native type under the same name, before each test body runs.
Callback Native(const StrongPtr<CCallback>& object) { return Callback(object, Callback::NativeCall::CallVoid); }

// A callback whose object is an ordinary API object (as a script object would be).
Callback OnObject(const StrongPtr<TAV::Abstract>& object) {
  Callback callback;
  callback.m_This = object;
  return callback;
}

class Records : public tavtest::SmallAPI {
 protected:
  void SetUp() override {
    SmallAPI::SetUp();
    tavtest::AddNode(mRoot, tavtest::Kind::E_class, "CCallback", "Root.Abstract");
    mAPI->RegisterType<CCallback>("Root.CCallback");
  }
};

TEST_F(Records, TheConstructionFormsSetTheirFields) {
  StrongPtr<CCallback> native = CCallback::Func__New();
  WaitCallback plain;
  EXPECT_EQ(plain.m_Delay, 0);
  EXPECT_EQ(plain.m_ResetLine, 0);
  EXPECT_FALSE(plain.mActionCCallback);

  WaitCallback two(Native(native));
  EXPECT_EQ(two.m_Delay, 0);
  EXPECT_EQ(two.mActionCCallback.Ptr(), native.Ptr());
  EXPECT_FALSE(two.mConditionCCallback);

  WaitCallback four(Native(native), 2.5);
  EXPECT_EQ(four.m_Delay, 2.5);
  EXPECT_TRUE(four.m_Condition == Callback());
  EXPECT_EQ(four.mActionCCallback.Ptr(), native.Ptr());

  StrongPtr<CCallback> test = CCallback::Func__New();
  WaitCallback three(Native(native), Callback(test, Callback::NativeCall::CallBool));
  EXPECT_EQ(three.mConditionCCallback.Ptr(), test.Ptr());

  // This record already has a delay of 2.5 and an action, so the zero and the empty pointer below
  // can come from nothing but the reset.
  four.Constructor();
  EXPECT_EQ(four.m_Delay, 0);
  EXPECT_FALSE(four.mActionCCallback);
}

TEST_F(Records, CallbacksOfOtherObjectsHoldNoNativeObject) {
  StrongPtr<TAV::Abstract> scriptObject = TAV::Abstract::Func__New();
  WaitCallback record(OnObject(scriptObject), OnObject(scriptObject));
  EXPECT_FALSE(record.mActionCCallback);
  EXPECT_FALSE(record.mConditionCCallback);

  StrongPtr<CCallback> native = CCallback::Func__New();
  Callback expired = Native(native);
  // The callback's strong reference and the local one are both released before the record is
  // built; with either left, the object would still be alive.
  expired.m_ThisStrong = nullptr;
  native = nullptr;
  WaitCallback late(expired);
  EXPECT_FALSE(late.mActionCCallback);
}

TEST_F(Records, EqualityAndTheSerialisedInfo) {
  StrongPtr<CCallback> native = CCallback::Func__New();
  WaitCallback a(Native(native), 1.0);
  WaitCallback b = a;
  EXPECT_TRUE(a == b);
  b.m_Info = "other";
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);

  a.m_Info = "kept";
  a.m_ResetFile = "file.lua";
  a.m_ResetLine = 7;
  String data;
  TAV::SerialBinaryWrite writer(&data);
  a.Serialize(&writer);
  WaitCallback read;
  // The writer's record held 7, so a 3 that survives the read shows the line was neither carried
  // over nor reset to zero.
  read.m_ResetLine = 3;
  TAV::SerialBinaryRead reader(&data);
  read.Serialize(&reader);
  EXPECT_EQ(read.m_Info, "kept");
  EXPECT_EQ(read.m_ResetFile, "");
  EXPECT_EQ(read.m_ResetLine, 3);
  EXPECT_EQ(read.m_Delay, 0);
}

}  // namespace
