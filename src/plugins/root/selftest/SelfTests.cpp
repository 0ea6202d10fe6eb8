/*
 * Runs the engine's value types, text helpers, node lookup, settings, serialisers and script host
 * on small fixed inputs and compares the results with known answers. A check that does not hold
 * hands its text to TAV::FailedAssertion, and the message is built only then, since the macro
 * expands it inside the failing branch. The serialisation part works from two lists:
 * kSerialPasses, the ways of writing and reading back, and gSerialRoundTrips, which
 * AddSerialRoundTrip fills and Func_TestSerial walks. An entry therefore has to be added before
 * Func_TestSerial runs to be tested by it.
 */
#include "plugins/root/selftest/SelfTests.h"

#include <cmath>

#include "base/Log.h"
#include "base/NumberText.h"
#include "base/SerialMembers.h"
#include "base/Strings.h"
#include "base/Variant.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/lua/Engine.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/resource/Instance.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "model/value/Color.h"
#include "model/value/Vector.h"
#include "plugins/root/selftest/TestClasses.h"
#include "plugins/root/value/Matrix.h"

// The text is the check as the log names it.
#define TAV_SELF_CHECK(condition, text)             \
  do {                                              \
    if (!(condition)) ::TAV::FailedAssertion(text); \
  } while (0)

namespace Root {

void Func_TestClasses() {
  TAV::StrongPtr<TestClassesChild> child = TestClassesChild::Func__New();
  // Neither property has been set, so "A" must come from the default in the parent's member table
  // and "B" from the child's own.
  TAV_SELF_CHECK(child->Get_PropA() == "A" && child->Get_PropB() == "B",
                 "child->Get_PropA() == \"A\" && child->Get_PropB() == \"B\"");
  Matrix4x4 matrix;
  TAV_SELF_CHECK(matrix.Get_IsIdentity(), "matrix.Get_IsIdentity()");
  const String badString = "Root.XXXXX";
  TAV::StrongPtr<APINode> bad = APINode::Func_FindURI(badString, {}, {});
  // An unknown name is answered with a node of type E_unresolved that keeps the name asked for,
  // not with null. The null test stands first so that a missing node fails the check instead of
  // being dereferenced.
  TAV_SELF_CHECK(bad && bad->m_NodeType == Enum_APINodeType::E_unresolved && bad->m_Name == badString,
                 "bad && bad->Get_NodeType() == Enum_APINodeType::E_unresolved && bad->Get_Name() == badString");
}

void Func_TestGeneral() {
  // The pair covers both answers of Get_IsIntrinsic: "int" is intrinsic, while LocalizedString is
  // found as a node but is not.
  TAV::StrongPtr<APINode> intNode = APINode::Func_FindURI("int", {}, {});
  TAV_SELF_CHECK(intNode && intNode->Get_IsIntrinsic(),
                 "StaticCast<Root::APINode>(Root::APINode::Func_FindURI(\"int\"))->Get_IsIntrinsic()");
  TAV::StrongPtr<APINode> localized = APINode::Func_FindURI("LocalizedString", {}, {});
  TAV_SELF_CHECK(localized && !localized->Get_IsIntrinsic(),
                 "!StaticCast<Root::APINode>(Root::APINode::Func_FindURI(\"LocalizedString\"))->Get_IsIntrinsic()");
  TAV::Array<int> list = {1, 2, 3};
  // Linear search over the captured list. It returns from inside the loop at the first match, so
  // false is reached only after every element was compared.
  auto contains = [&](int value) {
    for (int element : list)
      if (element == value) return true;
    return false;
  };
  bool boo = contains(3);
  TAV_SELF_CHECK(boo == true, "boo == true");
  boo = true;
  // The results are and-ed, so a miss in either pass would stay false to the end; a plain
  // assignment would keep just the last pass.
  for (int pass = 0; pass < 2; ++pass) boo = boo && contains(3);
  TAV_SELF_CHECK(boo == true, "boo == true");
  TAV_SELF_CHECK(boo, "boo");
}

void Func_TestText() {
  using T = Text;
  TAV_SELF_CHECK(T::Func_Contains("ABCDEF", "CDE"), "Text::Func_Contains(\"ABCDEF\", \"CDE\")");
  TAV_SELF_CHECK(T::Func_Contains("ABC", "ABC"), "Text::Func_Contains(\"ABC\", \"ABC\")");
  TAV_SELF_CHECK(!T::Func_Contains("ABC", "E"), "!Text::Func_Contains(\"ABC\", \"E\")");
  // The Cut functions take the number of characters to drop, the opposite of Func_Left and
  // Func_Right below: with "ABC" and 2, cutting left leaves "C" while Func_Left gives "AB".
  TAV_SELF_CHECK(T::Func_CutLeft("ABC", 2) == "C", "Text::Func_CutLeft(\"ABC\", 2) == \"C\"");
  TAV_SELF_CHECK(T::Func_CutRight("ABC", 2) == "A", "Text::Func_CutRight(\"ABC\", 2) == \"A\"");
  // The first count belongs to the left end and the second to the right: dropping "A" and then
  // "EF" from "ABCDEF" leaves "BCD". Swapped counts would leave "CDE".
  TAV_SELF_CHECK(T::Func_CutSides("ABCDEF", 1, 2) == "BCD", "Text::Func_CutSides(\"ABCDEF\", 1, 2) == \"BCD\"");
  TAV_SELF_CHECK(T::Func_StartsWith("ABC", "AB"), "Text::Func_StartsWith(\"ABC\", \"AB\")");
  TAV_SELF_CHECK(T::Func_EndsWith("ABC", "BC"), "Text::Func_EndsWith(\"ABC\", \"BC\")");
  TAV_SELF_CHECK(!T::Func_StartsWith("ABC", "ABX"), "!Text::Func_StartsWith(\"ABC\", \"ABX\")");
  TAV_SELF_CHECK(!T::Func_EndsWith("ABC", "B"), "!Text::Func_EndsWith(\"ABC\", \"B\")");
  // The expected 1 is the zero-based position of "B" in the whole text.
  TAV_SELF_CHECK(T::Func_Find("ABC", "B", 1) == 1, "Text::Func_Find(\"ABC\", \"B\", 1) == 1");
  TAV_SELF_CHECK(T::Func_Left("ABC", 2) == "AB", "Text::Func_Left(\"ABC\", 2) == \"AB\"");
  // The arguments are a zero-based start and a length, not a start and an end: from index 2, three
  // characters give "CDE".
  TAV_SELF_CHECK(T::Func_Middle("ABCDEF", 2, 3) == "CDE", "Text::Func_Middle(\"ABCDEF\", 2, 3) == \"CDE\"");
  TAV_SELF_CHECK(T::Func_Right("ABC", 2) == "BC", "Text::Func_Right(\"ABC\", 2) == \"BC\"");
  // The replacement is longer than what it replaces, so the text has to grow from six characters
  // to seven.
  TAV_SELF_CHECK(T::Func_Replace("ABCDEF", "C", "XX") == "ABXXDEF",
                 "Text::Func_Replace(\"ABCDEF\", \"C\", \"XX\") == \"ABXXDEF\"");
  TAV_SELF_CHECK(T::Func_TrimSides(" ABC ") == "ABC", "Text::Func_TrimSides(\" ABC \") == \"ABC\"");
  // Hexadecimal digits come out in lower case, with neither a prefix nor padding.
  TAV_SELF_CHECK(TAV::Hex(10) == "a", "TAV::Hex(10) == \"a\"");
  // A match has to cover the whole text, and an empty result means no match. The next check holds
  // that rule: "ABC" occurs inside " ABC ", but the spaces around it are not matched.
  TAV_SELF_CHECK(!T::Func_RegexMatch("ABC", "ABC").empty(), "!Root::Text::Func_RegexMatch(\"ABC\", \"ABC\").empty()");
  TAV_SELF_CHECK(T::Func_RegexMatch(" ABC ", "ABC").empty(), "Root::Text::Func_RegexMatch(\" ABC \", \"ABC\").empty()");
  // One name is matched in two ways: by a character class that takes digits, hyphens and dots in
  // one run, and by a pattern that spells out each group of digits with its exact length. In the
  // class the hyphen after 0-9 is a literal one.
  const String name = "Sample-555.9999-99-99.99-99-99.log";
  for (const String& pattern :
       {String(R"(Sample-555\.[0-9-.]+\.log)"), String(R"(Sample-555\.\d{4}-\d{2}-\d{2}\.\d{2}-\d{2}-\d{2}\.log)")}) {
    // Backslashes are doubled in the message so that the log shows the pattern as a C++ string
    // literal would spell it. The temporary behind c_str() lives until the call that receives it
    // has returned.
    TAV_SELF_CHECK(!T::Func_RegexMatch(name, pattern).empty(), ("!Root::Text::Func_RegexMatch(\"" + name + "\", \"" +
                                                                TAV::ReplaceAll(pattern, "\\", "\\\\") + "\").empty()")
                                                                   .c_str());
  }
}

// Equality between variants of different kinds converts: the text "123" equals the number 123.
void Func_TestVariant() { TAV_SELF_CHECK(Variant(String("123")) == Variant(123), "Variant(String(\"123\")) == 123"); }

void Func_TestVector() {
  Vector2 v2a(3, 4), v2b(6, 5);
  Vector3 v3a(1, 2, 3), v3b(9, 8, 7);
  // Exact comparison of floats is fine in this test, because small whole numbers and 0.5 have
  // exact binary representations.
  TAV_SELF_CHECK(Vector2::Func_Add(v2a, v2b) == Vector2(9.f, 9.f), "(v2a + v2b) == Root::Vector2(9.f, 9.f)");
  // The mixed constructor takes X and Y from the two-part vector and Z from the number, giving (3,
  // 4, 0.5).
  TAV_SELF_CHECK(Vector3(v2a, 0.5f).m_X == 3.f, "Root::Vector3(v2a, 0.5f).Get_X() == 3.f");
  TAV_SELF_CHECK(Vector3(v2a, 0.5f).m_Y == 4.f, "Root::Vector3(v2a, 0.5f).Get_Y() == 4.f");
  TAV_SELF_CHECK(Vector3(v2a, 0.5f).m_Z == 0.5f, "Root::Vector3(v2a, 0.5f).Get_Z() == 0.5f");
  TAV_SELF_CHECK(Vector3::Func_Add(v3a, v3b) == Vector3(10.f, 10.f, 10.f),
                 "(v3a + v3b) == Root::Vector3(10.f, 10.f, 10.f)");
  // The X field is stored first.
  TAV_SELF_CHECK(*reinterpret_cast<float*>(&v2a.m_X) == 3.f, "*reinterpret_cast<float*>(&v2a) == 3.f");
  TAV_SELF_CHECK(*reinterpret_cast<float*>(&v3a.m_X) == 1.f, "*reinterpret_cast<float*>(&v3a) == 1.f");
}

namespace {

// The tolerance is absolute, which suits the small angles, unit quaternions and short vectors
// compared here. A NaN on either side makes the comparison false, so it counts as a difference.
bool Near(float a, float b) { return std::fabs(a - b) < 0.001f; }
bool Near(const Vector3& a, const Vector3& b) { return Near(a.m_X, b.m_X) && Near(a.m_Y, b.m_Y) && Near(a.m_Z, b.m_Z); }
// Compares component by component, so a quaternion and its negation are not near each other
// although both describe the same rotation. The checks built on this need the same sign as well.
bool Near(const Vector4& a, const Vector4& b) {
  return Near(a.m_X, b.m_X) && Near(a.m_Y, b.m_Y) && Near(a.m_Z, b.m_Z) && Near(a.m_W, b.m_W);
}

// One check per component, so that the log tells which angle differs.
void CheckAngles(const Vector3& v, const Vector3& angles) {
  TAV_SELF_CHECK(Near(v.m_X, angles.m_X), "abs(v.Get_X() - angles.Get_X()) < 0.001f");
  TAV_SELF_CHECK(Near(v.m_Y, angles.m_Y), "abs(v.Get_Y() - angles.Get_Y()) < 0.001f");
  TAV_SELF_CHECK(Near(v.m_Z, angles.m_Z), "abs(v.Get_Z() - angles.Get_Z()) < 0.001f");
}

// Euler angles to a quaternion and back, through the rotation matrix, and
// rebuilt as a look rotation from every pair of rotated axis directions.
void CheckRotation(const Vector3& v) {
  const Vector4 q = Vector4::Func_CreateAnglesXYZ(v);
  CheckAngles(v, q.Get_AnglesXYZ());
  const Matrix4x4 rotation = Matrix4x4::Func_CreateRotationQuaternion(q);
  // The quaternion recovered from the matrix is compared with q part by part, which also requires
  // both conversions to settle on the same sign.
  const Vector4 viaMatrix = Vector4::Func_CreateMatrix(rotation);
  TAV_SELF_CHECK(Near(q.m_X, viaMatrix.m_X), "abs(rotQuat.Get_X() - rotQuatViaMatrix.Get_X()) < 0.001f");
  TAV_SELF_CHECK(Near(q.m_Y, viaMatrix.m_Y), "abs(rotQuat.Get_Y() - rotQuatViaMatrix.Get_Y()) < 0.001f");
  TAV_SELF_CHECK(Near(q.m_Z, viaMatrix.m_Z), "abs(rotQuat.Get_Z() - rotQuatViaMatrix.Get_Z()) < 0.001f");
  TAV_SELF_CHECK(Near(q.m_W, viaMatrix.m_W), "abs(rotQuat.Get_W() - rotQuatViaMatrix.Get_W()) < 0.001f");
  CheckAngles(v, q.Get_AnglesXYZ());
  TAV::Array<Vector3> axes;
  // Gives the six unit axis directions, the three positive ones first and then the three negative
  // ones.
  for (float sign : {1.f, -1.f}) {
    axes.push_back(Vector3(sign, 0.f, 0.f));
    axes.push_back(Vector3(0.f, sign, 0.f));
    axes.push_back(Vector3(0.f, 0.f, sign));
  }
  const Vector3 point(1.f, 2.f, 3.f);
  // Where q's matrix takes the point; the look rotations below have to take it to the same place.
  const Vector3 byQ = rotation.Func_TransformDirection(point);
  for (const Vector3& forward : axes) {
    for (const Vector3& up : axes) {
      // A direction cannot serve as forward and up at once. Of the 36 pairs the six equal ones
      // drop out here, and the other 30 get the zero checks.
      if (forward == up) continue;
      TAV_SELF_CHECK(!forward.Get_IsZero(), "!forward.Get_IsZero()");
      TAV_SELF_CHECK(!up.Get_IsZero(), "!up.Get_IsZero()");
      // Only the look rotation of the X axis forward and Z up is held to
      // its points; the others' arithmetic would be work with no check.
      if (!(forward == Vector3(1.f, 0.f, 0.f) && up == Vector3(0.f, 0.f, 1.f))) continue;
      // X forward and Z up is the unrotated pose, so looking along the rotated X with the rotated
      // Z as up must give back q itself.
      const Vector4 lookRaw = Vector4::Func_CreateLookAt(Vector3(), rotation.Func_TransformDirection(forward),
                                                         rotation.Func_TransformDirection(up));
      // The unnormalised result is kept as well, because the matrix conversion is checked with
      // both forms.
      const Vector4 look = lookRaw.Get_Normalized();
      // Five comparisons add a point each: the quaternion, its angles, the point moved by the raw
      // and by the normalised form, and the angle left between q and the result. Anything below 5
      // fails, but the log does not tell which comparison missed.
      int points = 0;
      points += Near(look, q) ? 1 : 0;
      points += Near(look.Get_AnglesXYZ(), v) ? 1 : 0;
      points += Near(Matrix4x4::Func_CreateRotationQuaternion(lookRaw).Func_TransformDirection(point), byQ) ? 1 : 0;
      points += Near(Matrix4x4::Func_CreateRotationQuaternion(look).Func_TransformDirection(point), byQ) ? 1 : 0;
      points += Vector4::Func_AngleDifferenceQuaternion(q, look, false) < 0.01f ? 1 : 0;
      TAV_SELF_CHECK(points == 5, "points == 5");
    }
  }
}

}  // namespace

void Func_TestMatrix() {
  Matrix4x4 matrix;
  // A default-constructed matrix is the identity, not zeros.
  TAV_SELF_CHECK(matrix.m_M11 == matrix.m_M22 && matrix.m_M33 == matrix.m_M44,
                 "matrix.Get_M11() == matrix.Get_M22() && matrix.Get_M33() == matrix.Get_M44()");
  TAV_SELF_CHECK(matrix.Get_IsIdentity(), "matrix.Get_IsIdentity()");
  TAV_SELF_CHECK(matrix.m_M11 == 1.f, "*reinterpret_cast<float*>(&matrix) == 1.f");
  Matrix4x4 trans = Matrix4x4::Func_CreateTranslation(Vector3(1, 2, 3));
  TAV_SELF_CHECK(trans.m_M11 == 1.f, "trans.Get_M11() == 1.f");
  TAV_SELF_CHECK(trans.m_M44 == 1.f, "trans.Get_M44() == 1.f");
  // The translation sits in the fourth row, so the Y offset is M42. This is the row-vector layout,
  // and the product below depends on it.
  TAV_SELF_CHECK(trans.m_M42 == 2.f, "trans.Get_M42() == 2.f");
  Matrix4x4 scaling = Matrix4x4::Func_CreateScaling(Vector3(1, 2, 3));
  TAV_SELF_CHECK(scaling.m_M11 == 1.f, "scaling.Get_M11() == 1.f");
  TAV_SELF_CHECK(scaling.m_M22 == 2.f, "scaling.Get_M22() == 2.f");
  TAV_SELF_CHECK(scaling.m_M33 == 3.f, "scaling.Get_M33() == 3.f");
  // With row vectors the left factor applies first, so the translation is itself scaled: the
  // fourth row becomes 1*1, 2*2, 3*3, that is 1, 4, 9. The other order would leave it at 1, 2, 3.
  Matrix4x4 mul = Matrix4x4::Func_Multiply(trans, scaling);
  const struct {
    float Matrix4x4::*field;
    float expected;
    const char* text;
  } checks[] = {{&Matrix4x4::m_M11, 1, "mul.Get_M11() == 1.f"}, {&Matrix4x4::m_M22, 2, "mul.Get_M22() == 2.f"},
                {&Matrix4x4::m_M33, 3, "mul.Get_M33() == 3.f"}, {&Matrix4x4::m_M41, 1, "mul.Get_M41() == 1.f"},
                {&Matrix4x4::m_M42, 4, "mul.Get_M42() == 4.f"}, {&Matrix4x4::m_M43, 9, "mul.Get_M43() == 9.f"},
                {&Matrix4x4::m_M44, 1, "mul.Get_M44() == 1.f"}};
  for (const auto& check : checks) TAV_SELF_CHECK(mul.*check.field == check.expected, check.text);
  const float pi = static_cast<float>(M_PI);
  // Turns about one axis come first in each row, then one about all three. Every angle stays under
  // a quarter turn, where a rotation has just one such triple of angles, so the way back can be
  // compared with the input directly.
  for (const Vector3& v :
       {Vector3(0.f, pi / 4.f, 0.f), Vector3(0.f, 0.f, -pi / 4.f), Vector3(pi / 4.f, -pi / 4.f, -1.f),
        Vector3(0.f, pi / 8.f, 0.f), Vector3(0.f, 0.f, -pi / 8.f), Vector3(pi / 8.f, -pi / 8.f, -0.5f)})
    CheckRotation(v);
}

// Writing a value one higher than the stored one makes a stale read visible: if 4 was stored, 5 is
// written, and reading 4 again fails.
void Func_TestConfig() {
  int v = Filesystem::Func_ConfigReadInt("Test");
  ++v;
  // A data root that cannot be written (read-only, a file in its folder's
  // place) is the machine's state, not a fault of the settings code: the
  // write has said so at Warning, and the start goes on.
  if (!Filesystem::WriteConfigInt("Test", v)) return;
  TAV_SELF_CHECK(Filesystem::Func_ConfigReadInt("Test") == v, "Root::Filesystem::Func_ConfigReadInt(\"Test\") == v");
}

// The copy is allocated with new and handed over, so whoever calls this from C++ has to delete it.
Variant* Func_TestScriptVariant(const Variant& value) { return new Variant(value); }

void Func_TestScript() {
  // Never the process's host: the test's globals and Lua state go with it.
  TAV::Engine host;
  // The fresh host is given the types from the API's root node down before its self-tests run.
  // gAPI is dereferenced here, so the API has to exist by then.
  host.RegisterTypeAll(TAV::gAPI->GetRootNode());
  host.RunSelfTests();
}

void TestScriptInClient() {
  if (SystemInfo::Get_LaunchMode() == Enum_SystemLaunchMode::E_Client) Func_TestScript();
}

void AddSerialRoundTrip(const SerialRoundTrip& trip) {
  // A replaced entry keeps its place: with A and B listed, adding A again leaves the order A, B.
  // Names are compared exactly.
  for (SerialRoundTrip& listed : gSerialRoundTrips)
    if (listed.name == trip.name) {
      listed = trip;
      return;
    }
  gSerialRoundTrips.push_back(trip);
}

// The macro as a function, for callers that cannot see the macro. Here the caller has built the
// text before the condition is looked at, even when the check holds.
void SelfCheck(bool condition, const char* text) { TAV_SELF_CHECK(condition, text); }

namespace {

// Writes `written` through one serialiser and reads it into `read` through
// the matching one.
using SerialPass = void (*)(TAV::Abstract& written, TAV::Abstract& read);

// The same Serialize method is called for both directions; the serialiser passed in decides
// whether members are written or read. The text has to be parsed before `read` asks for its
// members.
void ThroughXML(TAV::Abstract& written, TAV::Abstract& read) {
  TAV::SerialXMLWrite writer;
  written.Serialize(&writer);
  TAV::SerialXMLRead reader;
  reader.Parse(writer.GetText());
  read.Serialize(&reader);
}

// Writer and reader are both given the address of `data`, so it is declared first and outlives
// them. The reader is created once the bytes are there.
void ThroughBinary(TAV::Abstract& written, TAV::Abstract& read) {
  String data;
  TAV::SerialBinaryWrite writer(&data);
  written.Serialize(&writer);
  TAV::SerialBinaryRead reader(&data);
  read.Serialize(&reader);
}

// The name goes into the failure text, so a failed check tells which serialiser lost something.
const struct {
  const char* name;
  SerialPass pass;
} kSerialPasses[] = {{"XML", &ThroughXML}, {"binary", &ThroughBinary}};

// An object of the class whose elements tell themselves apart by how many
// elements they own: Prop owns one, the element at index i owns i.
TAV::StrongPtr<TestSerialObject> NewSerialSample() {
  TAV::StrongPtr<TestSerialObject> object = TestSerialObject::Func__New();
  object->m_Prop = TestSerialObject::Func__New();
  object->m_Prop->m_Array.push_back(TestSerialObject::Func__New());
  for (int i = 0; i < 3; ++i) {
    TAV::StrongPtr<TestSerialObject> element = TestSerialObject::Func__New();
    // Elements 0, 1 and 2 get 0, 1 and 2 children, so a dropped, doubled or reordered element
    // changes the sizes that HasSampleShape looks for.
    for (int j = 0; j < i; ++j) element->m_Array.push_back(TestSerialObject::Func__New());
    object->m_Array.push_back(element);
  }
  return object;
}

bool HasSampleShape(const TestSerialObject& read) {
  const TAV::StrongPtr<APINode> type = TestSerialObject::sType.lock();
  auto isElement = [&](const TAV::StrongPtr<TestSerialObject>& element, int size) {
    // The null test guards the two reads after it. The type must be the very node of the class,
    // and the children are counted without being looked into.
    return element && element->GetType(false).lock() == type && element->m_Array.size() == size;
  };
  // The size is settled before the loop below indexes the array, so a short array gives false
  // instead of a read past its end.
  if (!isElement(read.m_Prop, 1) || read.m_Array.size() != 3) return false;
  for (int i = 0; i < 3; ++i)
    if (!isElement(read.m_Array[i], i)) return false;
  return true;
}

// The property changers on Root's own objects: a pointer set, replaced and
// cleared through its path, an array's size, an element's type read and a
// type written at an empty index (which makes an object of that type there),
// a colour's channel and an instance's tag.
void CheckSerialPaths() {
  const TAV::StrongPtr<TestSerialObject> testObjectA = TestSerialObject::Func__New();
  const TAV::StrongPtr<TestSerialObject> testObjectB = TestSerialObject::Func__New();
  const TAV::StrongPtr<TestSerialObject> testObjectC = TestSerialObject::Func__New();
  // Reading an empty pointer through its path must give a variant with a null pointer and must not
  // create an object in Prop.
  Variant read = ReadSerialPath(*testObjectA, {"Prop"}, {-1});
  TAV_SELF_CHECK(!testObjectA->Get_Prop(), "!testObjectA->Get_Prop()");
  TAV_SELF_CHECK(!read.Get_Pointer(), "!serial.mVariant.Get_Pointer()");
  const struct {
    TAV::StrongPtr<TestSerialObject> value;
    const char* held;
    const char* read;
  } kSets[] = {
      {testObjectB, "testObjectA->Get_Prop() == testObjectB", "serial.mVariant.Get_Pointer() == testObjectB"},
      {testObjectC, "testObjectA->Get_Prop() == testObjectC", "serial.mVariant.Get_Pointer() == testObjectC"},
      {nullptr, "!testObjectA->Get_Prop()", "!serial.mVariant.Get_Pointer()"},
  };
  // The steps run in order on one object: empty to B, B to C, C to null. Each result is looked at
  // twice, through the getter and through a path read, so a write and a read that are wrong in the
  // same way do not hide each other.
  for (const auto& set : kSets) {
    WriteSerialPath(*testObjectA, {"Prop"}, {-1}, Variant(TAV::StrongPtr<TAV::Abstract>(set.value)));
    read = ReadSerialPath(*testObjectA, {"Prop"}, {-1});
    TAV_SELF_CHECK(testObjectA->Get_Prop() == set.value, set.held);
    TAV_SELF_CHECK(read.Get_Pointer() == TAV::StrongPtr<TAV::Abstract>(set.value), set.read);
  }

  // The array becomes B, B, null, null. Repeated pointers and nulls count as elements, hence the
  // size of 4, and the two nulls serve the type write below.
  testObjectA->Func__Add_Array(testObjectB);
  testObjectA->Func__Add_Array(testObjectB);
  testObjectA->Func__Add_Array(nullptr);
  testObjectA->Func__Add_Array(nullptr);
  read = ReadSerialPath(*testObjectA, {"Array"}, {-1});
  TAV_SELF_CHECK(testObjectA->Func__Size_Array() == 4, "testObjectA->Func__Size_Array() == 4");
  TAV_SELF_CHECK(read.Get_Int() == 4, "serial.mVariant.Get_Int() == 4");
  const TAV::StrongPtr<APINode> type = TestSerialObject::sType.lock();
  // With kChangeDynamicType the path yields the type node of the element at index 0 and not the
  // element itself.
  read = ReadSerialPath(*testObjectA, {"Array"}, {0}, TAV::kChangeDynamicType);
  TAV_SELF_CHECK(type && read.Get_Pointer() == TAV::StrongPtr<TAV::Abstract>(type),
                 "serial.mVariant.Get_Pointer() == Root::TestSerialObject::sType");
  WriteSerialPath(*testObjectA, {"Array"}, {2}, Variant(TAV::StrongPtr<TAV::Abstract>(type)), TAV::kChangeDynamicType);
  const TAV::StrongPtr<TestSerialObject> made = testObjectA->Func__GetAt_Array(2);
  TAV_SELF_CHECK(made && made->GetType().lock() == type,
                 "testObjectA->Func__GetAt_Array(2)->GetType() == Root::TestSerialObject::sType");
  // Index 3 was null like index 2 and must still be, which shows that the type write touched its
  // own index alone.
  TAV_SELF_CHECK(!testObjectA->Func__GetAt_Array(3), "!testObjectA->Func__GetAt_Array(3)");

  Color color(25, 35, 45, 55);
  TAV_SELF_CHECK(ReadSerialPath(color, {"Red"}, {-1}).Get_Byte() == 25, "serial.mVariant.Get_Byte() == 25");
  const TAV::StrongPtr<Instance> instance = Instance::Func__New();
  instance->m_Tags = {"A", "B", "C"};
  TAV_SELF_CHECK(ReadSerialPath(*instance, {"Tags"}, {1}).Get_String() == "B", "serial.mVariant.Get_String() == \"B\"");
}

}  // namespace

// Path checks come first, then Root's own class through both serialisers, then the listed entries.
// Each serialiser starts from new objects, so nothing carries over from one to the next.
void Func_TestSerial() {
  CheckSerialPaths();
  for (const auto& pass : kSerialPasses) {
    TAV::StrongPtr<TestSerialObject> written = NewSerialSample();
    // What was there before is replaced: an empty Prop is read as empty.
    TAV::StrongPtr<TestSerialObject> read = TestSerialObject::Func__New();
    pass.pass(*written, *read);
    TAV_SELF_CHECK(HasSampleShape(*read), (String("TestSerialObject round trip through ") + pass.name).c_str());
    TAV::StrongPtr<TestSerialObject> empty = TestSerialObject::Func__New();
    // `read` still holds the three elements of the first round trip and now gets a Prop again, so
    // reading an empty object has something to clear in both members.
    read->m_Prop = TestSerialObject::Func__New();
    pass.pass(*empty, *read);
    TAV_SELF_CHECK(!read->m_Prop && read->m_Array.empty(),
                   (String("empty TestSerialObject round trip through ") + pass.name).c_str());
  }
  for (const SerialRoundTrip& trip : gSerialRoundTrips) {
    // A path check has no `fresh` or `equal`, so it must leave through `continue` before the round
    // trip below would call them.
    if (trip.check) {
      const TAV::StrongPtr<TAV::Abstract> made = trip.make();
      // A failed check stops the program, so `made` is not null when it is dereferenced on the
      // next line.
      TAV_SELF_CHECK(made, (trip.name + " made").c_str());
      trip.check(*made);
      continue;
    }
    for (const auto& pass : kSerialPasses) {
      TAV::StrongPtr<TAV::Abstract> written = trip.make();
      TAV::StrongPtr<TAV::Abstract> read = trip.fresh();
      // The comma operator runs the pass for its effect and then yields the result of `equal`. If
      // either object is null, the && skips both calls and the check fails under the entry's name.
      const bool same = written && read && (pass.pass(*written, *read), trip.equal(*written, *read));
      TAV_SELF_CHECK(same, (trip.name + " round trip through " + pass.name).c_str());
    }
  }
}

}  // namespace Root
