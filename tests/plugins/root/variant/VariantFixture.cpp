/*
 * Extends the small registry with the nodes variants need and clears the shared state again
 * afterwards. Both generated constructors of the point class run the same native invoker, which
 * gets only an argument stream and an object, so it finds the class for its result through a
 * file-wide pointer that SetUp fills.
 */
#include "VariantFixture.h"

#include "model/stream/Stream.h"

namespace tavtest {

namespace {

// Null outside SetUp and TearDown; Point reads it too, so neither function can type its variant
// before SetUp has run.
NodePtr gPointClass;

// A generated constructor: reads the coordinates and hands out a new point.
Variant NewPoint(Root::Stream& arguments, ObjectPtr) {
  auto* point = new TestPoint();
  // Reads advance the stream, so x must come before y, as the argument nodes are declared.
  point->X = arguments.Func_ReadFloat();
  point->Y = arguments.Func_ReadFloat();
  return Variant(static_cast<void*>(point), gPointClass);
}

// A function node with float arguments (with defaults) and the invoker above.
NodePtr GeneratedConstructor(const char* name, const char* defaultX, const char* defaultY) {
  NodePtr node = MakeNode(Kind::E_function, name);
  AddNode(node, Kind::E_arg, "x", "float")->m_Default = defaultX;
  AddNode(node, Kind::E_arg, "y", "float")->m_Default = defaultY;
  node->m_ScripterCaller = &NewPoint;
  return node;
}

}  // namespace

void VariantTest::SetUp() {
  SmallAPI::SetUp();
  mVariantClass = AddNode(mRoot, Kind::E_class, "Variant", "", Flag::E_struct);
  mDictionaryClass = AddNode(mRoot, Kind::E_class, "MapStringVariant", "", Flag::E_struct);
  mVariantType = AddNode(mRoot, Kind::E_enum, "VariantType");
  for (const char* name : {"CPointer", "Various"}) AddNode(mVariantType, Kind::E_const, name);
  mAPI->RegisterStruct<Variant>("Root.Variant");
  mAPI->RegisterStruct<Root::MapStringVariant>("Root.MapStringVariant");
  mAPI->RegisterStruct<TestPoint>("Game.Point");
  Root::g_enum_Root_VariantType = mVariantType;

  gPointClass = mPoint;
  NodePtr constructor = AddNode(mPoint, Kind::E_function, "");
  AddNode(constructor, Kind::E_arg, "x", "float");
  AddNode(constructor, Kind::E_arg, "y", "float");
  mPointForm = GeneratedConstructor("_New2", "", "");
  // The two-argument form hangs on the declared constructor node, the default one on the class
  // node itself.
  constructor->m_GeneratedFunctions.Edit().at(0) = mPointForm;
  mPointDefault = GeneratedConstructor("_New", "0", "0");
  mPoint->m_GeneratedFunctions.Edit().at(0) = mPointDefault;
}

void VariantTest::TearDown() {
  // These globals and the class-wide error flag outlive the fixture; left set, they would carry
  // into the next test.
  Root::g_enum_Root_VariantType.reset();
  gPointClass.reset();
  mVariantClass = mDictionaryClass = mVariantType = mPointDefault = nullptr;
  Variant::Set_ConstructionError(false);
  SmallAPI::TearDown();
}

Variant VariantTest::Point(float x, float y) { return Variant(static_cast<void*>(new TestPoint{x, y}), gPointClass); }

}  // namespace tavtest
