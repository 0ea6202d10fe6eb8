// The collision shapes over their geometry: the new forms, the setters that
// keep a box axis-aligned or turn it for good and make a sphere a capsule,
// a turned box's centre, the stored forms read back, the flags changed
// alone, shapes made by the construct callback, copies, the outlines into a
// recording render context, and the two failures that answer and log.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "kit/LogCapture.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/physics/ShapeGeometry.h"
#include "plugins/gui/render/RenderContext.h"

namespace tavtest {
namespace shape_geometry {

using Game::ShapeBox;
using Game::ShapeCapsule;
using Game::ShapeGeometry;
using Form = ShapeGeometry::Form;
using Root::Vector3;
using Root::Vector4;
using TAV::StrongPtr;

// Drives the box and capsule shapes through their setters and public fields, then checks the
// result from outside. Two kinds of evidence are compared: the flag and form a shape reports, and
// the points where a small probe sphere touches it. A shape keeps plain fields beside a geometry
// built from them, so most tests change a field or call a setter and then ask whether the volume
// followed. Drawing is checked separately, by a render context that stores each call instead of
// painting it.
const Vector4 kIdentity(0.f, 0.f, 0.f, 1.f);
// Sine and cosine of 45 degrees. A quaternion holds half its turn, so this value in an axis slot
// and in W gives a 90 degree turn.
const float kHalfRoot2 = std::sqrt(0.5f);
// Carries +X onto +Y: a point at (10, 0, 0) lands on (0, 10, 0), which the turned-box tests rely
// on.
const Vector4 kQuarterZ(0.f, 0.f, kHalfRoot2, kHalfRoot2);
const Vector4 kQuarterX(kHalfRoot2, 0.f, 0.f, kHalfRoot2);

// A small sphere standing about the point: what a shape meets there.
StrongPtr<ShapeCapsule> Probe(float x, float y, float z) {
  StrongPtr<ShapeCapsule> probe = ShapeCapsule::Func__New();
  // Enough to place both ends: a new capsule is still a sphere, and there PointB follows PointA.
  probe->Set_PointA(Vector3(x, y, z));
  // Radius 1, so a probe reaches one unit towards the shape. Against a face at 50, a probe at 50.5
  // reaches in to 49.5 and touches, while one at 51.5 stops at 50.5 and misses. The half unit to
  // spare keeps rounding from deciding the answer.
  probe->Set_Diameter(2.f);
  return probe;
}

// No orientation is set here, so the box comes back axis-aligned; tests that need a turned one
// call Set_AxisOrientation afterwards.
StrongPtr<ShapeBox> Box(const Vector3& center, const Vector3& size) {
  StrongPtr<ShapeBox> box = ShapeBox::Func__New();
  box->Set_Center(center);
  box->Set_Size(size);
  return box;
}

// Asks the geometry itself and not the shape's flag, so a test can check that the two agree.
Form FormOf(Game::Shape& shape) { return shape.Geometry()->GetForm(); }

// What each probe meets of the shape, in order.
std::vector<bool> Meets(Game::Shape& shape, const std::vector<Vector3>& points) {
  std::vector<bool> met;
  // One answer per point in the given order, so a single comparison covers the hits and the misses
  // together.
  for (const Vector3& p : points) met.push_back(shape.Func_Intersect(Probe(p.m_X, p.m_Y, p.m_Z)));
  return met;
}

// Draw3DBox and Draw3DEllipse as calls with their arguments.
class RecordingShapeContext : public GUI::RenderContext {
 public:
  // Holds copies, because the arguments arrive as references and are read only after the draw call
  // has returned. Segments stays 0 for a box.
  struct Call {
    std::string what;
    Vector3 position, size;
    Vector4 rotation;
    int segments = 0;
    Root::Color outline, fill;
  };
  std::vector<Call> calls;

  void Func_Draw3DBox(const Vector3& position, const Vector3& size, const Vector4& rotation,
                      const Root::Color& outline, const Root::Color& fill) override {
    calls.push_back({"box", position, size, rotation, 0, outline, fill});
  }
  void Func_Draw3DEllipse(const Vector3& position, const Root::Vector2& size, const Vector4& rotation, int segments,
                          const Root::Color& outline, const Root::Color& fill) override {
    // The flat size gets a zero depth so that both kinds of call fit one field; expected ring
    // sizes therefore end in 0.
    calls.push_back({"ellipse", position, Vector3(size, 0.f), rotation, segments, outline, fill});
  }
};

using Shapes = GameAPI;

TEST_F(Shapes, NewShapesTakeTheirFormsAndDefaults) {
  const StrongPtr<ShapeBox> box = ShapeBox::Func__New();
  EXPECT_TRUE(box->m_AxisAligned);
  EXPECT_EQ(box->m_Size, Vector3(100.f, 100.f, 100.f));
  EXPECT_EQ(box->m_Center, Vector3());
  EXPECT_EQ(box->m_AxisOrientation, kIdentity);
  EXPECT_FLOAT_EQ(box->m_CornerRadius, 0.1f);
  EXPECT_EQ(FormOf(*box), Form::AxisAligned);
  const StrongPtr<ShapeCapsule> capsule = ShapeCapsule::Func__New();
  EXPECT_TRUE(capsule->m_Sphere);
  EXPECT_FLOAT_EQ(capsule->m_Diameter, 100.f);
  EXPECT_EQ(capsule->m_PointA, Vector3());
  EXPECT_EQ(capsule->m_PointB, Vector3());
  EXPECT_EQ(FormOf(*capsule), Form::Sphere);
  // The default box spans -50 to 50, the default sphere reaches 50.
  EXPECT_EQ(Meets(*box, {{50.5f, 0.f, 0.f}, {51.5f, 0.f, 0.f}}), (std::vector<bool>{true, false}));
  EXPECT_EQ(Meets(*capsule, {{0.f, 50.5f, 0.f}, {0.f, 51.5f, 0.f}}), (std::vector<bool>{true, false}));
  // Both stand about the origin with their default sizes, so this pair overlaps without any probe.
  EXPECT_TRUE(box->Func_Intersect(capsule));
}

TEST_F(Shapes, AnIdentityKeepsABoxAxisAlignedAndAnyOtherTurnsItForGood) {
  struct TurnCase {
    const char* name;
    // Given to one box in order; the expected flag describes it after the last of them.
    std::vector<Vector4> orientations;
    bool axisAligned;
  };
  const TurnCase cases[] = {
      {"the identity", {kIdentity}, true},
      {"a quarter turn", {kQuarterZ}, false},
      {"a quarter turn, then the identity", {kQuarterZ, kIdentity}, false},
      {"the identity, then a turn", {kIdentity, kQuarterX}, false},
  };
  for (const TurnCase& c : cases) {
    const StrongPtr<ShapeBox> box = ShapeBox::Func__New();
    for (const Vector4& q : c.orientations) box->Set_AxisOrientation(q);
    EXPECT_EQ(box->m_AxisAligned, c.axisAligned) << c.name;
    EXPECT_EQ(FormOf(*box), c.axisAligned ? Form::AxisAligned : Form::Oriented) << c.name;
    // The stored orientation is the last one given even when the form does not follow it: after a
    // quarter turn and then the identity, the box holds the identity but stays oriented.
    EXPECT_EQ(box->m_AxisOrientation, c.orientations.back()) << c.name;
  }
}

TEST_F(Shapes, SizeIsTheFullExtentInEitherForm) {
  // 100 along X, 40 along Y; quarter-turned about Z, 100 along Y.
  const StrongPtr<ShapeBox> flat = Box(Vector3(), Vector3(100.f, 40.f, 20.f));
  const StrongPtr<ShapeBox> turned = Box(Vector3(), Vector3(100.f, 40.f, 20.f));
  turned->Set_AxisOrientation(kQuarterZ);
  // Half extents are 50 along X and 20 along Y, swapped by the turn. The probe at (50.5, 0, 0)
  // reaches in to 49.5, inside the flat box's 50 but far outside the turned one's 20. The last two
  // lie beyond 50 and miss both.
  const std::vector<Vector3> probes = {{50.5f, 0.f, 0.f}, {0.f, 20.5f, 0.f}, {0.f, 50.5f, 0.f}, {20.5f, 0.f, 0.f},
                                       {51.5f, 0.f, 0.f}, {0.f, 51.5f, 0.f}};
  EXPECT_EQ(Meets(*flat, probes), (std::vector<bool>{true, true, false, true, false, false}));
  EXPECT_EQ(Meets(*turned, probes), (std::vector<bool>{false, true, true, true, false, false}));
  // Set in the oriented form, the size is the full extent too.
  turned->Set_Size(Vector3(10.f, 10.f, 10.f));
  // The half extent is now 5: the probe at 5.5 reaches in to 4.5 and touches, the one at 6.5 stops
  // at 5.5. Taken as a half extent, 10 would let both touch.
  EXPECT_EQ(Meets(*turned, {{5.5f, 0.f, 0.f}, {0.f, 6.5f, 0.f}}), (std::vector<bool>{true, false}));
}

TEST_F(Shapes, ATurnedBoxsCentreTurnsAboutTheOriginWhatEverTheOrderOfTheSetters) {
  // The first point is where the quarter turn carries the centre, the second is the centre as
  // given. With half extents of 2, a box at one of them cannot touch the probe at the other.
  const std::vector<Vector3> probes = {{0.f, 10.f, 0.f}, {10.f, 0.f, 0.f}};
  struct OrderCase {
    const char* name;
    void (*set)(ShapeBox&);
  };
  const OrderCase cases[] = {
      {"centre, then the turn",
       [](ShapeBox& b) {
         b.Set_Center(Vector3(10.f, 0.f, 0.f));
         b.Set_AxisOrientation(kQuarterZ);
       }},
      {"the turn, then the centre",
       [](ShapeBox& b) {
         b.Set_AxisOrientation(kQuarterZ);
         // A centre set on a box already turned must be turned as well, or the box would stand at
         // (10, 0, 0).
         b.Set_Center(Vector3(10.f, 0.f, 0.f));
       }},
      {"the turn given twice",
       [](ShapeBox& b) {
         b.Set_Center(Vector3(10.f, 0.f, 0.f));
         b.Set_AxisOrientation(kQuarterZ);
         // The orientation replaces the earlier one and is not added to it. Two quarter turns
         // added up would put the box at (-10, 0, 0), where neither probe meets it.
         b.Set_AxisOrientation(kQuarterZ);
       }},
      {"the size after the turn",
       [](ShapeBox& b) {
         b.Set_Center(Vector3(10.f, 0.f, 0.f));
         b.Set_AxisOrientation(kQuarterZ);
         // The size is the one it already has, so only a lost position or turn could change the
         // result.
         b.Set_Size(Vector3(4.f, 4.f, 4.f));
       }},
  };
  for (const OrderCase& c : cases) {
    const StrongPtr<ShapeBox> box = Box(Vector3(), Vector3(4.f, 4.f, 4.f));
    c.set(*box);
    // It meets like a box about (0, 10, 0), not like one about (10, 0, 0).
    EXPECT_EQ(Meets(*box, probes), (std::vector<bool>{true, false})) << c.name;
    // The field keeps the centre as it was given; the turn shows only in the volume.
    EXPECT_EQ(box->m_Center, Vector3(10.f, 0.f, 0.f)) << c.name;
    // Its outline is drawn at Center, turned.
    const StrongPtr<RecordingShapeContext> context = TAV::NewPtr<RecordingShapeContext>();
    box->Func_Draw(context);
    // Fatal, because the next line indexes the first call.
    ASSERT_EQ(context->calls.size(), 1u) << c.name;
    const RecordingShapeContext::Call& call = context->calls[0];
    EXPECT_EQ(call.what, "box");
    EXPECT_EQ(call.position, Vector3(10.f, 0.f, 0.f)) << c.name;
    EXPECT_EQ(call.size, Vector3(4.f, 4.f, 4.f)) << c.name;
    // The turn is handed over separately and not worked into the position, so the outline's
    // position differs from where the probes meet the volume.
    EXPECT_EQ(call.rotation, kQuarterZ) << c.name;
    EXPECT_EQ(call.outline, Root::Color(255, 255, 0, 255));
    EXPECT_EQ(call.fill, Root::Color(0, 0, 0, 0));
  }
}

TEST_F(Shapes, ACapsuleIsASphereUntilItsPointsPart) {
  struct PointCase {
    const char* name;
    void (*set)(ShapeCapsule&);
    bool sphere;
    Vector3 a, b;
  };
  const PointCase cases[] = {
      {"PointB on PointA", [](ShapeCapsule& c) { c.Set_PointB(Vector3()); }, true, {}, {}},
      {"PointA moves PointB with it", [](ShapeCapsule& c) { c.Set_PointA(Vector3(5.f, 0.f, 0.f)); }, true,
       {5.f, 0.f, 0.f}, {5.f, 0.f, 0.f}},
      {"PointB away", [](ShapeCapsule& c) { c.Set_PointB(Vector3(0.f, 200.f, 0.f)); }, false, {}, {0.f, 200.f, 0.f}},
      {"a capsule for good, PointA alone",
       [](ShapeCapsule& c) {
         c.Set_PointB(Vector3(0.f, 200.f, 0.f));
         // Bringing the ends together again does not make it a sphere. That is why the next call
         // moves PointA alone and leaves PointB at the origin.
         c.Set_PointB(Vector3());
         c.Set_PointA(Vector3(0.f, 0.f, 7.f));
       },
       false, {0.f, 0.f, 7.f}, {}},
  };
  for (const PointCase& c : cases) {
    const StrongPtr<ShapeCapsule> capsule = ShapeCapsule::Func__New();
    c.set(*capsule);
    EXPECT_EQ(capsule->m_Sphere, c.sphere) << c.name;
    // Flag and geometry are checked one after the other, since either could change without its
    // partner.
    EXPECT_EQ(FormOf(*capsule), c.sphere ? Form::Sphere : Form::Capsule) << c.name;
    EXPECT_EQ(capsule->m_PointA, c.a) << c.name;
    EXPECT_EQ(capsule->m_PointB, c.b) << c.name;
  }
  // The capsule reaches along its segment; its diameter set later counts.
  const StrongPtr<ShapeCapsule> capsule = ShapeCapsule::Func__New();
  capsule->Set_PointB(Vector3(0.f, 200.f, 0.f));
  // Radius 50 about the segment from the origin to (0, 200, 0). Beside the segment, 50.5 is within
  // the 50 + 1 that capsule and probe reach together and 51.5 is not. The third probe lies 50.5
  // past PointB and touches the rounded end.
  EXPECT_EQ(Meets(*capsule, {{0.f, 150.f, 50.5f}, {0.f, 150.f, 51.5f}, {0.f, 250.5f, 0.f}}),
            (std::vector<bool>{true, false, true}));
  capsule->Set_Diameter(10.f);
  // With a radius of 5 the limit is 6, so 5.5 touches and 6.5 does not.
  EXPECT_EQ(Meets(*capsule, {{0.f, 150.f, 5.5f}, {0.f, 150.f, 6.5f}}), (std::vector<bool>{true, false}));
}

TEST_F(Shapes, StoredShapesComeBackInTheirForms) {
  const StrongPtr<ShapeBox> box = Box(Vector3(10.f, 0.f, 0.f), Vector3(4.f, 4.f, 4.f));
  box->Set_AxisOrientation(kQuarterZ);
  const StrongPtr<ShapeBox> plain = Box(Vector3(10.f, 0.f, 0.f), Vector3(4.f, 4.f, 4.f));
  const StrongPtr<ShapeCapsule> capsule = ShapeCapsule::Func__New();
  capsule->Set_PointB(Vector3(0.f, 200.f, 0.f));
  const String text = WriteXMLText(box);
  // AxisAligned is not stored.
  EXPECT_EQ(text.find("AxisAligned"), String::npos);
  // The text carries no flag, so the form has to come back from the values that are stored, here
  // the quarter turn.
  const StrongPtr<ShapeBox> readBox = ReadXMLText<ShapeBox>(text);
  const StrongPtr<ShapeBox> readPlain = ReadXMLText<ShapeBox>(WriteXMLText(plain));
  const StrongPtr<ShapeCapsule> readCapsule = ReadXMLText<ShapeCapsule>(WriteXMLText(capsule));
  ASSERT_TRUE(readBox && readPlain && readCapsule);
  EXPECT_FALSE(readBox->m_AxisAligned);
  EXPECT_EQ(FormOf(*readBox), Form::Oriented);
  EXPECT_EQ(Meets(*readBox, {{0.f, 10.f, 0.f}, {10.f, 0.f, 0.f}}), (std::vector<bool>{true, false}));
  EXPECT_TRUE(readPlain->m_AxisAligned);
  // The control case: with no turn stored, the same centre stays at (10, 0, 0).
  EXPECT_EQ(Meets(*readPlain, {{0.f, 10.f, 0.f}, {10.f, 0.f, 0.f}}), (std::vector<bool>{false, true}));
  EXPECT_FALSE(readCapsule->m_Sphere);
  EXPECT_EQ(FormOf(*readCapsule), Form::Capsule);
  EXPECT_TRUE(*readBox == *box);
  EXPECT_TRUE(*readCapsule == *capsule);
}

TEST_F(Shapes, AFlagChangedAloneRebuildsTheGeometryInItsForm) {
  // A turned box told it is axis-aligned stands unturned about Center; an
  // axis-aligned one told otherwise takes its orientation.
  const StrongPtr<ShapeBox> turned = Box(Vector3(10.f, 0.f, 0.f), Vector3(4.f, 4.f, 4.f));
  turned->Set_AxisOrientation(kQuarterZ);
  // Written straight to the field with no setter to announce it, so the next use of the shape has
  // to notice that its geometry no longer fits.
  turned->m_AxisAligned = true;
  EXPECT_EQ(Meets(*turned, {{0.f, 10.f, 0.f}, {10.f, 0.f, 0.f}}), (std::vector<bool>{false, true}));
  EXPECT_EQ(FormOf(*turned), Form::AxisAligned);
  // The quarter turn was kept while the flag was true, so clearing the flag is enough to bring the
  // turned volume back.
  turned->m_AxisAligned = false;
  EXPECT_EQ(Meets(*turned, {{0.f, 10.f, 0.f}, {10.f, 0.f, 0.f}}), (std::vector<bool>{true, false}));
  EXPECT_EQ(FormOf(*turned), Form::Oriented);
  // A capsule told it is a sphere stands about PointA alone.
  const StrongPtr<ShapeCapsule> capsule = ShapeCapsule::Func__New();
  capsule->Set_PointB(Vector3(0.f, 200.f, 0.f));
  capsule->m_Sphere = true;
  // The far end lies 200 from PointA, well beyond the 51 that sphere and probe reach together.
  EXPECT_EQ(Meets(*capsule, {{0.f, 0.f, 0.f}, {0.f, 200.f, 0.f}}), (std::vector<bool>{true, false}));
  // PointB was left untouched, so the whole segment returns.
  capsule->m_Sphere = false;
  EXPECT_EQ(Meets(*capsule, {{0.f, 0.f, 0.f}, {0.f, 200.f, 0.f}}), (std::vector<bool>{true, true}));
}

TEST_F(Shapes, ShapesMadeByTheConstructCallbackMakeTheirGeometryOnFirstUse) {
  const StrongPtr<ShapeCapsule> probe = Probe(0.f, 0.f, 0.f);
  struct CallbackCase {
    const char* name;
    const TAV::WeakPtr<Root::APINode>* type;
  };
  const CallbackCase cases[] = {{"box", &ShapeBox::sType}, {"capsule", &ShapeCapsule::sType}};
  for (const CallbackCase& c : cases) {
    const StrongPtr<Root::APINode> node = c.type->lock();
    ASSERT_TRUE(node && node->m_TypeConstruct) << c.name;
    // A raw object that this test owns: it is given back through the same node's destroy callback
    // at the end of the loop body.
    auto* shape = static_cast<Game::Shape*>(node->m_TypeConstruct(nullptr));
    ASSERT_TRUE(shape) << c.name;
    // The first use of the shape, made before its form is asked for, so the intersection itself
    // has to produce the geometry.
    EXPECT_TRUE(shape->Func_Intersect(probe)) << c.name;
    EXPECT_EQ(FormOf(*shape), c.type == &ShapeBox::sType ? Form::AxisAligned : Form::Sphere) << c.name;
    node->m_TypeDestroy(shape);
  }
  // Its setters make it as Constructor would: axis-aligned, then turned.
  ShapeBox plain;
  plain.Set_AxisOrientation(kQuarterZ);
  EXPECT_FALSE(plain.m_AxisAligned);
  EXPECT_EQ(FormOf(plain), Form::Oriented);
  ShapeCapsule bare;
  bare.Set_PointA(Vector3(3.f, 0.f, 0.f));
  EXPECT_TRUE(bare.m_Sphere);
  // PointB followed, so a capsule made this way already behaves as a sphere in its setters.
  EXPECT_EQ(bare.m_PointB, Vector3(3.f, 0.f, 0.f));
}

TEST_F(Shapes, CopiesOwnGeometryOfTheirOwn) {
  const StrongPtr<ShapeBox> box = Box(Vector3(10.f, 0.f, 0.f), Vector3(4.f, 4.f, 4.f));
  const StrongPtr<ShapeBox> clone = box->Func__Clone();
  // Turning the clone must leave the original where it was; with one geometry between them both
  // would move.
  clone->Set_AxisOrientation(kQuarterZ);
  EXPECT_EQ(FormOf(*box), Form::AxisAligned);
  EXPECT_NE(box->Geometry(), clone->Geometry());
  EXPECT_EQ(Meets(*box, {{0.f, 10.f, 0.f}, {10.f, 0.f, 0.f}}), (std::vector<bool>{false, true}));
  EXPECT_EQ(Meets(*clone, {{0.f, 10.f, 0.f}, {10.f, 0.f, 0.f}}), (std::vector<bool>{true, false}));
  // Overwritten, a box takes the other's form and volume, still its own.
  box->Overwrite(clone);
  EXPECT_EQ(FormOf(*box), Form::Oriented);
  // The values are taken over but the geometry object is not shared, so a later change to one box
  // cannot reach the other.
  EXPECT_NE(box->Geometry(), clone->Geometry());
  EXPECT_EQ(Meets(*box, {{0.f, 10.f, 0.f}, {10.f, 0.f, 0.f}}), (std::vector<bool>{true, false}));
}

TEST_F(Shapes, ACapsuleDrawsThreeRingsAtEachOfItsEnds) {
  const float quarter = std::numbers::pi_v<float> / 2.f;
  // One ring unturned, one turned 90 degrees about X and one about Y: three planes at right
  // angles, in the order they are drawn.
  const Vector4 rings[] = {Vector4::Func_CreateAnglesXYZ(Vector3(0.f, 0.f, 0.f)),
                           Vector4::Func_CreateAnglesXYZ(Vector3(quarter, 0.f, 0.f)),
                           Vector4::Func_CreateAnglesXYZ(Vector3(0.f, quarter, 0.f))};
  struct RingCase {
    const char* name;
    Vector3 pointB;
    size_t rings;
  };
  const RingCase cases[] = {{"a sphere", Vector3(5.f, 0.f, 0.f), 3}, {"a capsule", Vector3(5.f, 9.f, 0.f), 6}};
  for (const RingCase& c : cases) {
    const StrongPtr<ShapeCapsule> capsule = ShapeCapsule::Func__New();
    capsule->Set_PointA(Vector3(5.f, 0.f, 0.f));
    // Comes after PointA, which moves both ends while the shape is a sphere. In the sphere case
    // PointB is set where it already stands, so the shape stays a sphere and draws a single set of
    // rings.
    capsule->Set_PointB(c.pointB);
    capsule->Set_Diameter(30.f);
    const StrongPtr<RecordingShapeContext> context = TAV::NewPtr<RecordingShapeContext>();
    capsule->Func_Draw(context);
    ASSERT_EQ(context->calls.size(), c.rings) << c.name;
    for (size_t i = 0; i < c.rings; ++i) {
      const RecordingShapeContext::Call& call = context->calls[i];
      EXPECT_EQ(call.what, "ellipse") << c.name;
      // The first three rings belong to PointA and the next three to PointB.
      EXPECT_EQ(call.position, i < 3 ? Vector3(5.f, 0.f, 0.f) : c.pointB) << c.name << " " << i;
      EXPECT_EQ(call.size, Vector3(30.f, 30.f, 0.f)) << c.name;
      // The second end repeats the same order: call 4 has the rotation of ring 1, the one about X.
      EXPECT_EQ(call.rotation, rings[i % 3]) << c.name << " " << i;
      EXPECT_EQ(call.segments, 180);
      EXPECT_EQ(call.outline, Root::Color(255, 255, 0, 255));
      EXPECT_EQ(call.fill, Root::Color(0, 0, 0, 0));
    }
  }
}

TEST_F(Shapes, TheFailuresAnswerAndLog) {
  const StrongPtr<ShapeBox> box = ShapeBox::Func__New();
  // Starts after the box is made, so the counts below cover only the calls under test.
  LogCapture log;
  // A box in no parent has no place to report; that is an ordinary answer and logs nothing.
  EXPECT_EQ(box->Get_Index(), -1);
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_FALSE(box->Func_Intersect({}));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: Game.Shape"));
  box->Func_Draw({});
  ShapeCapsule::Func__New()->Func_Draw({});
  // One entry from the intersection and one from each of the two draws; a missing context is
  // reported and the call still returns.
  EXPECT_EQ(log.Count(), 3u);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: GUI.RenderContext"));
  // The bare class has no volume and meets nothing.
  EXPECT_FALSE(TAV::NewObject<Game::Shape>()->Func_Intersect(box));
  // Asked from the other side too, so the bare shape is covered both as the caller and as the
  // argument.
  EXPECT_FALSE(box->Func_Intersect(TAV::NewObject<Game::Shape>()));
}

}  // namespace shape_geometry
}  // namespace tavtest
