// The computed properties of the value types are offered to processors
// only: the XML and binary serialisers store the stored fields alone.
#include <gtest/gtest.h>

#include "ValueTestKit.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "plugins/root/value/Rect.h"
#include "plugins/root/value/Vector.h"

namespace tavtest {
namespace {

using Root::Box;
using Root::Rect;
using Root::Vector3;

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

}  // namespace
}  // namespace tavtest
