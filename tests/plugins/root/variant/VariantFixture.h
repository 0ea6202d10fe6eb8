#pragma once
// The small registry of the test kit with what variants need besides: the
// class nodes of Root.Variant and Root.MapStringVariant, the enumeration
// Root.VariantType, and the structure Game.Point bound to a C++ record with
// generated constructors (Point(x, y) and the default one).
#include "base/Log.h"
#include "base/Variant.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/map/MapStringVariant.h"

namespace tavtest {

struct TestPoint {
  static inline TAV::WeakPtr<Root::APINode> sType;
  float X = 0;
  float Y = 0;
  bool operator==(const TestPoint& other) const { return X == other.X && Y == other.Y; }
  void Serialize(TAV::Serial* serial) {}
};

using Root::Variant;
using Flags = Root::Enum_APINodeFlags;
using ObjectPtr = TAV::StrongPtr<TAV::Abstract>;

class VariantTest : public SmallAPI {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Nodes of the registry's types.
  NodePtr Int() const { return mAPI->mTypeInt; }
  NodePtr Long() const { return mAPI->mTypeLong; }
  NodePtr Double() const { return mAPI->mTypeDouble; }
  NodePtr Text() const { return mAPI->mTypeString; }
  // A variant holding a new point.
  static Variant Point(float x, float y);
  static TestPoint PointOf(const Variant& v) { return *static_cast<const TestPoint*>(v.Get_VoidPointer()); }

  NodePtr mVariantClass;
  NodePtr mDictionaryClass;
  NodePtr mVariantType;
  // Game.Point's generated default constructor (entry 0 of its generated functions).
  NodePtr mPointDefault;
  // The generated form of the two-argument constructor (the tree holds its
  // generated members; here the fixture does).
  NodePtr mPointForm;
};

}  // namespace tavtest
