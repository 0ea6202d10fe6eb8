// The computed properties of the value types are offered to processors
// only: the XML and binary serialisers store the stored fields alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include "ValueTestKit.h"
#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialVariant.h"
#include "base/serial/SerialXML.h"
#include "kit/SmallAPI.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"

namespace tavtest {
namespace {

using Root::Box;
using Root::Rect;
using Root::RectInt;
using Root::Vector2;
using Root::Vector3;
using TAV::Array;

TEST(ComputedProperties, StoredFormsHoldTheStoredFieldsAlone) {
  Rect r(1.f, 2.f, 3.f, 4.f);
  TAV::SerialXMLWrite xml;
  r.Serialize(&xml);
  const String text = xml.GetText();
  for (const char* computed : {"Left", "Right", "TopLeft", "Center", "Size", "Position"})
    EXPECT_EQ(text.find(computed), String::npos) << computed << " in " << text;
  EXPECT_NE(text.find("Width"), String::npos) << text;

  Box b(1.f, 2.f, 3.f, 4.f, 5.f, 6.f);
  String data;
  TAV::SerialBinaryWrite binary(&data);
  b.Serialize(&binary);
  Vector3 length(3.f, 4.f, 0.f);
  String vectorData;
  TAV::SerialBinaryWrite vectorBinary(&vectorData);
  length.Serialize(&vectorBinary);
  // Six and three floats: no computed value among them.
  EXPECT_EQ(data.size(), 6 * sizeof(float));
  EXPECT_EQ(vectorData.size(), 3 * sizeof(float));
  Box read;
  TAV::SerialBinaryRead reader(&data);
  read.Serialize(&reader);
  EXPECT_EQ(read, b);
}

// The property changers reach the computed properties by their paths.
using ComputedChangers = SmallAPI;

// A value of each kind under one path: the value a write changer reads
// there, and the value a read changer sets there with what it leaves.
struct ComputedCase {
  const char* label;
  Array<String> path;
  // Serialises the case's value (a fresh copy of its start) under `serial`,
  // and gives the value's stored fields afterwards as text.
  std::function<String(TAV::Serial*)> run;
  float shown;        // what the write changer reads
  float written;      // what the read changer sets
  String afterWrite;  // the stored fields after that
};

template <class V> std::function<String(TAV::Serial*)> On(V start) {
  return [start](TAV::Serial* serial) {
    V value = start;
    value.Serialize(serial);
    std::ostringstream out;
    Root::PrintTo(value, &out);
    return String(out.str());
  };
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Array<int> Unindexed(const Array<String>& path) {
  Array<int> indices;
  for (int i = 0; i < path.size(); ++i) indices.push_back(-1);
  return indices;
}

TEST_F(ComputedChangers, WriteChangerReadsAndReadChangerSetsTheComputedValue) {
  const ComputedCase cases[] = {
      {"vector length", {"Length"}, On(Vector3(3.f, 4.f, 0.f)), 5.f, 10.f, "(X=6, Y=8, Z=0)"},
      {"plane vector length", {"Length"}, On(Vector2(0.f, -2.f)), 2.f, 4.f, "(X=0, Y=-4)"},
      {"rect centre x", {"Center", "X"}, On(Rect(1.f, 2.f, 4.f, 6.f)), 3.f, 5.f, "(X=3, Y=2, Width=4, Height=6)"},
      {"rect right", {"Right"}, On(Rect(1.f, 2.f, 4.f, 6.f)), 5.f, 7.f, "(X=1, Y=2, Width=6, Height=6)"},
      {"rect size y", {"Size", "Y"}, On(Rect(1.f, 2.f, 4.f, 6.f)), 6.f, 1.f, "(X=1, Y=2, Width=4, Height=1)"},
      {"rect corner", {"BottomRight", "Y"}, On(Rect(1.f, 2.f, 4.f, 6.f)), 8.f, 9.f, "(X=1, Y=2, Width=4, Height=7)"},
      {"integer rect centre y",
       {"Center", "Y"},
       On(RectInt(0, 0, 10, 20)),
       10.f,
       12.f,
       "(X=0, Y=2, Width=10, Height=20)"},
      {"box back",
       {"Back"},
       On(Box(1.f, 2.f, 3.f, 4.f, 5.f, 6.f)),
       9.f,
       10.f,
       "(X=1, Y=2, Z=3, Width=4, Height=5, Depth=7)"},
      {"box centre z",
       {"Center", "Z"},
       On(Box(1.f, 2.f, 3.f, 4.f, 5.f, 6.f)),
       6.f,
       7.f,
       "(X=1, Y=2, Z=4, Width=4, Height=5, Depth=6)"},
      // The centre, back and bottom of a box without a depth are not numbers:
      // the other computed values stay as they are.
      {"box size y beside a missing depth",
       {"Size", "Y"},
       On(Box(1.f, 2.f, 3.f, 4.f, 5.f, kNaN)),
       5.f,
       1.f,
       "(X=1, Y=2, Z=3, Width=4, Height=1, Depth=nan)"},
  };
  for (const ComputedCase& c : cases) {
    SCOPED_TRACE(c.label);
    TAV::SerialVariantWrite read(c.path, Unindexed(c.path));
    c.run(&read);
    EXPECT_FLOAT_EQ(read.mVariant.Get_Float(), c.shown);

    TAV::SerialVariantRead write(c.path, Unindexed(c.path), Root::Variant(c.written));
    EXPECT_EQ(c.run(&write), c.afterWrite);
    EXPECT_TRUE(write.mChanged);
  }
}

// A read changer that sets a computed part to the value it already has, or
// that addresses another member, leaves the computed values as they were:
// their setters recompute the stored fields, which a float sum need not give
// back (a centre far from a small position), and a value holding a
// not-a-number is never equal to itself.
TEST_F(ComputedChangers, ReadChangerChangesOnlyWhatItStoresDifferently) {
  const struct {
    const char* label;
    Array<String> path;
    std::function<String(TAV::Serial*)> run;
    float same;
    String stored;
  } cases[] = {
      {"rect centre x", {"Center", "X"}, On(Rect(1.f, 2.f, 4.f, 6.f)), 3.f, "(X=1, Y=2, Width=4, Height=6)"},
      {"rect left", {"Left"}, On(Rect(1.f, 2.f, -4.f, 6.f)), 1.f, "(X=1, Y=2, Width=-4, Height=6)"},
      {"integer rect centre x", {"Center", "X"}, On(RectInt(1, 1, 3, 3)), 2.5f, "(X=1, Y=1, Width=3, Height=3)"},
      {"box size x",
       {"Size", "X"},
       On(Box(1.f, 2.f, 3.f, 4.f, 5.f, 6.f)),
       4.f,
       "(X=1, Y=2, Z=3, Width=4, Height=5, Depth=6)"},
      {"vector length", {"Length"}, On(Vector3(1.f, 1.f, 1.f)), std::sqrt(3.f), "(X=1, Y=1, Z=1)"},
      {"wide rect centre x beside a missing height",
       {"Center", "X"},
       On(Rect(0.5f, 0.f, 1e8f, kNaN)),
       5e7f,
       "(X=0.5, Y=0, Width=1e+08, Height=nan)"},
      {"wide rect width beside a missing height",
       {"Width"},
       On(Rect(0.5f, 0.f, 1e8f, kNaN)),
       1e8f,
       "(X=0.5, Y=0, Width=1e+08, Height=nan)"},
      {"vector x beside a missing y", {"X"}, On(Vector3(1.f, kNaN, 0.f)), 1.f, "(X=1, Y=nan, Z=0)"},
      {"box left beside a missing depth",
       {"Left"},
       On(Box(1.f, 2.f, 3.f, 4.f, 5.f, kNaN)),
       1.f,
       "(X=1, Y=2, Z=3, Width=4, Height=5, Depth=nan)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TAV::SerialVariantRead write(c.path, Unindexed(c.path), Root::Variant(c.same));
    EXPECT_EQ(c.run(&write), c.stored);
  }
}

}  // namespace
}  // namespace tavtest
