#pragma once
// The test plug-in "Fixture", described by Fixture.xml and bound only
// through the binding families: a structure, an object class with a derived
// class, arrays of structures and of weak pointers, a method with two
// defaulted arguments, a static function, a process-wide property and a
// callback method. Its Preregister and Register are a plug-in's two
// registration steps; its binding entries are what the arity cross-check
// reads.
#include <span>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "bind/MemberTable.h"
#include "bind/RegistrationRows.h"
#include "plugins/root/resource/Instance.h"
#include "plugins/root/resource/ObjectResource.h"

namespace Fixture {

struct Spot {
  static inline TAV::WeakPtr<Root::APINode> sType;
  float X = 0;
  float Y = 0;
  float Length() const;
  bool operator==(const Spot& other) const = default;
  void Serialize(TAV::Serial*) {}
};

class Thing;

// clang-format off
#define FIXTURE_THING_MEMBERS(X, C)                               \
  X(C, ARRAY, Path, Spot, member, TAV::kUnlinked)                 \
  X(C, ARRAY, Friends, TAV::WeakPtr<Thing>, member, TAV::kUnlinked)
// clang-format on

class Thing : public TAV::ApiObject<Thing> {
 public:
  TAV_DECLARE_MEMBERS(FIXTURE_THING_MEMBERS)

  int Add(int amount) { return m_Count += amount; }
  // Records what it was given: steps + by, negated without wrap.
  int Step(int steps, int by, bool wrap) { return wrap ? steps + by : -(steps + by); }
  String Echo(const String& text) { return text; }
  int Meet(const TAV::StrongPtr<Thing>& other) { return other ? other->m_Count : -1; }
  Spot Moved(Spot by) const { return {m_Where.X + by.X, m_Where.Y + by.Y}; }
  void Shift(Spot& spot) { spot.X += 1; }
  static int Sum(int a, int b) { return a + b; }
  void Ping() { ++mPings; }

  int m_Count = 0;
  String m_Label;
  Spot m_Where;
  TAV::Array<Spot> m_Path;
  TAV::Array<TAV::WeakPtr<Thing>> m_Friends;
  TAV::StrongPtr<Thing> m_Partner;
  static inline int s_Total = 0;
  int mPings = 0;
};

class Gadget : public TAV::ApiObject<Gadget, Thing> {};

// An instance of an object resource's tree; its methods are scripted.
class Piece : public TAV::ApiObject<Piece, Root::Instance> {
 public:
  TAV::StrongPtr<Root::ObjectResource> Get_OwnerResource() const override { return mResource; }
  TAV::StrongPtr<Root::ObjectResource> mResource;
};

void Preregister();
void Register();
std::span<const TAV::BindingEntry> BindingEntries();

}  // namespace Fixture
