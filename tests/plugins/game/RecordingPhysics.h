#pragma once
// A physics back-end for tests: it records the calls that change something
// (registrations by object name, bodies unregistered, positions, types,
// property bits) as lines, answers the body values and the gravity it is
// given, and can be switched into its locked state. Registering gives an
// object a body handle of its own (its address), unregistering clears it.
// mOnRelease, when set, runs as the back-end goes (a scene letting its
// world go).
#include <functional>
#include <string>
#include <vector>

#include "plugins/game/object/Object.h"
#include "plugins/game/physics/Physics.h"

namespace tavtest {

class RecordingPhysics : public TAV::ApiObject<RecordingPhysics, Game::Physics> {
 public:
  std::vector<std::string> mCalls;
  bool mLocked = false;
  Root::Vector3 mGravity;
  Root::Vector3 mBodyPosition;
  Root::Vector4 mBodyOrientation{0.f, 0.f, 0.f, 1.f};
  Root::Vector3 mBodyVelocity;
  Root::Vector3 mBodyScale{1.f, 1.f, 1.f};
  std::function<void()> mOnRelease;

  ~RecordingPhysics() override {
    if (mOnRelease) mOnRelease();
  }

  void Func_RegisterObject(const TAV::StrongPtr<Game::Object>& object) override {
    mCalls.push_back("register " + Name(object));
    if (object) object->mBody = object.Ptr();
  }
  void Func_UnregisterObject(const TAV::StrongPtr<Game::Object>& object) override {
    mCalls.push_back("unregister " + Name(object));
    if (object) object->mBody = nullptr;
  }
  void Func_UnregisterBody(Game::PhysicsBody body) override {
    mCalls.push_back("unregister body " + Name(static_cast<Game::Object*>(body)));
  }
  bool Func_IsLocked() override { return mLocked; }
  Root::Vector3 Func_GetPosition(const TAV::StrongPtr<Game::Object>&) override { return mBodyPosition; }
  Root::Vector4 Func_GetOrientation(const TAV::StrongPtr<Game::Object>&) override { return mBodyOrientation; }
  Root::Vector3 Func_GetVelocity(const TAV::StrongPtr<Game::Object>&) override { return mBodyVelocity; }
  void Func_SetPosition(const TAV::StrongPtr<Game::Object>& object, const Root::Vector3&) override {
    mCalls.push_back("position " + Name(object));
  }
  void Func_SetOrientation(const TAV::StrongPtr<Game::Object>& object, const Root::Vector4&) override {
    mCalls.push_back("orientation " + Name(object));
  }
  void Func_SetVelocity(const TAV::StrongPtr<Game::Object>& object, const Root::Vector3&) override {
    mCalls.push_back("velocity " + Name(object));
  }
  void Func_SetPhysicsType(const TAV::StrongPtr<Game::Object>& object, int32_t type) override {
    mCalls.push_back("type " + Name(object) + " " + std::to_string(type));
  }
  void Func_SetScale(const TAV::StrongPtr<Game::Object>& object, const Root::Vector3&) override {
    mCalls.push_back("scale " + Name(object));
  }
  Root::Vector3 Func_GetScale(const TAV::StrongPtr<Game::Object>&) override { return mBodyScale; }
  void Func_SetPhysicsProperty(int32_t property, const TAV::StrongPtr<Game::Object>& object) override {
    mCalls.push_back("property " + Name(object) + " " + std::to_string(property));
  }
  Root::Vector3 Func_GetGravity() override { return mGravity; }
  void Func_SetGravity(const Root::Vector3& gravity) override { mGravity = gravity; }
  void Func_Step() override { mCalls.push_back("step"); }

 private:
  static std::string Name(const Game::Object* object) { return object ? std::string(object->m_Name) : "null"; }
  static std::string Name(const TAV::StrongPtr<Game::Object>& object) { return Name(object.Ptr()); }
};

}  // namespace tavtest
