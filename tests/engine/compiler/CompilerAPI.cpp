/*
 * Builds the registry that compiler tests run against from one table of Root nodes, and checks
 * that table against the runtime's own description file. Set-up adds the rows one by one to the
 * small registry of the base fixture, then binds the variant's C++ type and fills the handles,
 * while tear-down empties the shared context before the registry goes. Two helpers turn a dotted
 * type name into an operand's type and back. The test at the end loads the description into a
 * separate registry and compares it row by row, so a row and its declaration in the file have to
 * change together.
 */
#include "CompilerAPI.h"
#include "kit/Paths.h"

#include "base/Strings.h"
#include "base/Variant.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"

namespace tavtest {

namespace {

// One node as the Root description declares it: its dotted name (the
// parent is the node named by all but the last part), kind, type, flags and,
// for functions, the arguments as "Name:Type" separated by commas.
struct DescribedNode {
  // The name must contain a dot. Without one, the search for the last dot finds nothing, the
  // parent's name becomes the whole name, and the node would be looked up as its own parent.
  const char* name;
  Kind kind;
  const char* type;
  Flag flags;
  // Commas and colons separate the parts, so neither may occur within an argument's name or type.
  // Empty text means no arguments.
  const char* arguments;
};

constexpr Flag kIntrinsic = Flag::E_intrinsic;
constexpr Flag kStatic = Flag::E_static;
// Most functions below are both intrinsic and static. Root.Return and Root.LoopBreak are intrinsic
// only, and the three text comparisons are static only.
constexpr Flag kOperation = Flag::E_intrinsic | Flag::E_static;
constexpr Flag kArray = Flag::E_array;

// A row's parent must already exist when the row is added, so a class stands before its functions
// and an enumeration before its constants. Root itself has no row and has to come from the base
// fixture.
constexpr DescribedNode kRootNodes[] = {
    {"Root.Variant", Kind::E_class, "", Flag::E_struct, ""},
    {"Root.Return", Kind::E_function, "", kIntrinsic, "Value:Root.Variant"},
    {"Root.LoopBreak", Kind::E_function, "", kIntrinsic, ""},

    {"Root.Math", Kind::E_class, "", Flag::E_struct, ""},
    {"Root.Math.Add", Kind::E_function, "double", kOperation, "A:double,B:double"},
    {"Root.Math.Subtract", Kind::E_function, "double", kOperation, "A:double,B:double"},
    {"Root.Math.Multiply", Kind::E_function, "double", kOperation, "A:double,B:double"},
    {"Root.Math.Divide", Kind::E_function, "double", kOperation, "A:double,B:double"},
    {"Root.Math.DivideInt", Kind::E_function, "int", kOperation, "A:int,B:int"},
    {"Root.Math.Modulus", Kind::E_function, "double", kOperation, "A:double,B:double"},
    {"Root.Math.ModulusInt", Kind::E_function, "int", kOperation, "A:int,B:int"},
    {"Root.Math.Absolute", Kind::E_function, "double", kOperation, "Value:double"},
    {"Root.Math.PowerOf", Kind::E_function, "double", kOperation, "A:double,B:double"},
    {"Root.Math.SquareRoot", Kind::E_function, "double", kOperation, "Value:double"},
    {"Root.Math.Clamp", Kind::E_function, "double", kOperation, "Value:double,Minimum:double,Maximum:double"},
    {"Root.Math.Minimum", Kind::E_function, "double", kOperation, "A:double,B:double"},
    {"Root.Math.Maximum", Kind::E_function, "double", kOperation, "A:double,B:double"},
    {"Root.Math.Cosine", Kind::E_function, "double", kOperation, "Value:double"},
    {"Root.Math.Sine", Kind::E_function, "double", kOperation, "Value:double"},
    {"Root.Math.Tangent", Kind::E_function, "double", kOperation, "Value:double"},
    {"Root.Math.Arctangent", Kind::E_function, "double", kOperation, "Value:double"},
    {"Root.Math.BitAnd", Kind::E_function, "int", kOperation, "A:int,B:int"},
    {"Root.Math.BitOr", Kind::E_function, "int", kOperation, "A:int,B:int"},
    {"Root.Math.BitXor", Kind::E_function, "int", kOperation, "A:int,B:int"},
    {"Root.Math.BitNot", Kind::E_function, "int", kOperation, "Value:int"},

    {"Root.Structure", Kind::E_class, "", Flag::E_struct, ""},
    {"Root.Structure.CompareOperation", Kind::E_enum, "", Flag{}, ""},
    {"Root.Structure.CompareOperation.Equal", Kind::E_const, "", Flag{}, ""},
    {"Root.Structure.CompareOperation.NotEqual", Kind::E_const, "", Flag{}, ""},
    {"Root.Structure.CompareOperation.LessThan", Kind::E_const, "", Flag{}, ""},
    {"Root.Structure.CompareOperation.GreaterThan", Kind::E_const, "", Flag{}, ""},
    {"Root.Structure.CompareOperation.LessEqual", Kind::E_const, "", Flag{}, ""},
    {"Root.Structure.CompareOperation.GreaterEqual", Kind::E_const, "", Flag{}, ""},
    {"Root.Structure.CompareOperation.StartsWith", Kind::E_const, "", Flag{}, ""},
    {"Root.Structure.CompareOperation.EndsWith", Kind::E_const, "", Flag{}, ""},
    {"Root.Structure.CompareOperation.Contains", Kind::E_const, "", Flag{}, ""},
    {"Root.Structure.IIf", Kind::E_function, "Root.Variant", kOperation,
     "Condition:bool,True:Root.Variant,False:Root.Variant"},
    {"Root.Structure.Compare", Kind::E_function, "bool", kOperation,
     "A:Root.Variant,Operation:Root.Structure.CompareOperation,B:Root.Variant"},
    {"Root.Structure.Equal", Kind::E_function, "bool", kOperation, "A:Root.Variant,B:Root.Variant"},
    {"Root.Structure.NotEqual", Kind::E_function, "bool", kOperation, "A:Root.Variant,B:Root.Variant"},
    {"Root.Structure.GreaterThan", Kind::E_function, "bool", kOperation, "A:Root.Variant,B:Root.Variant"},
    {"Root.Structure.LessThan", Kind::E_function, "bool", kOperation, "A:Root.Variant,B:Root.Variant"},
    {"Root.Structure.GreaterEqual", Kind::E_function, "bool", kOperation, "A:Root.Variant,B:Root.Variant"},
    {"Root.Structure.LessEqual", Kind::E_function, "bool", kOperation, "A:Root.Variant,B:Root.Variant"},
    {"Root.Structure.And", Kind::E_function, "bool", kOperation, "A:bool,B:bool"},
    {"Root.Structure.Or", Kind::E_function, "bool", kOperation, "A:bool,B:bool"},
    {"Root.Structure.Xor", Kind::E_function, "bool", kOperation, "A:bool,B:bool"},
    {"Root.Structure.Not", Kind::E_function, "bool", kOperation, "Value:bool"},
    {"Root.Structure.GetByName", Kind::E_function, "Root.Variant", kOperation, "Name:String"},

    {"Root.Array", Kind::E_class, "", Flag::E_struct, ""},
    {"Root.Array.Size", Kind::E_function, "int", kOperation, "Array:Root.Variant"},
    {"Root.Array.Make", Kind::E_function, "Root.Variant", kOperation | kArray, "Values:Root.Variant"},
    {"Root.Array.Merge", Kind::E_function, "Root.Variant", kOperation | kArray, "Arrays:Root.Variant"},
    {"Root.Array.Mid", Kind::E_function, "Root.Variant", kOperation | kArray, "Array:Root.Variant,Start:int,Count:int"},

    {"Root.Text", Kind::E_class, "", Flag::E_struct, ""},
    {"Root.Text.Concatenate", Kind::E_function, "String", kOperation, "A:String,B:String"},
    // Ordinary functions that Root.Structure.Compare may name.
    {"Root.Text.StartsWith", Kind::E_function, "bool", kStatic, "Text:String,Part:String,CaseSensitive:bool"},
    {"Root.Text.EndsWith", Kind::E_function, "bool", kStatic, "Text:String,Part:String,CaseSensitive:bool"},
    {"Root.Text.Contains", Kind::E_function, "bool", kStatic, "Text:String,Part:String,CaseSensitive:bool"},
};

void AddDescribedNode(TAV::API& api, const DescribedNode& row) {
  String name = row.name;
  // For "Root.Math.Add" the last dot is at index 9, which gives the parent "Root.Math" and the
  // node's own name "Add".
  size_t dot = name.rfind('.');
  NodePtr parent = api.Find(name.substr(0, dot));
  // A failed assertion leaves only this function, so the caller's loop goes on with the next row.
  // The streamed name tells which row had no parent.
  ASSERT_TRUE(parent) << name;
  NodePtr node = AddNode(parent, row.kind, name.substr(dot + 1), row.type, row.flags);
  // Stopping here keeps empty text away from the loop, which reads two parts from each piece.
  if (String(row.arguments).empty()) return;
  // "A:int,B:int" is split into "A:int" and "B:int", which become argument nodes A and B, both of
  // type int. They are added in the order written, and the comparison with the description relies
  // on that order.
  for (const String& argument : TAV::Split(row.arguments, ",")) {
    TAV::StringArray parts = TAV::Split(argument, ":");
    AddNode(node, Kind::E_arg, parts[0], parts[1]);
  }
}

}  // namespace

void CompilerAPI::SetUp() {
  // The base fixture comes first, because the rows are added to the registry it provides and hang
  // below its Root node.
  SmallAPI::SetUp();
  for (const DescribedNode& row : kRootNodes) AddDescribedNode(*mAPI, row);
  // The C++ type is bound by name, so this follows the loop that adds the node Root.Variant.
  mAPI->RegisterStruct<Root::Variant>("Root.Variant");
  Root::FillHandles();
}

void CompilerAPI::TearDown() {
  // The context is a member of the fixture and lives longer than this call. Its operands refer to
  // nodes of the registry, so they and the stored results are dropped while the registry still
  // exists.
  mContext.mOperands.clear();
  mContext.mResults.clear();
  SmallAPI::TearDown();
}

TAV::TranscriptionOperand CompilerAPI::Operand(const String& text, const String& typeName, int32_t flags) {
  TAV::TranscriptionOperand operand{text, {}, flags, {}};
  // With an empty name the type stays unset, which is how a test describes an operand of unknown
  // type.
  if (!typeName.empty()) operand.type = Node(typeName);
  return operand;
}

String CompilerAPI::TypeName(const TAV::TranscriptionOperand& operand) {
  // The operand doesn't own its type, so the node is locked while its name is read. An unset type
  // and a node that no longer exists both give "".
  NodePtr type = operand.type.lock();
  return type ? type->Func_GetURI() : String();
}

}  // namespace tavtest

namespace tavtest {
namespace {

// The runtime's own description file declares every node of the table above
// the same way, so the fixture is the file's content.
TEST(RootDescription, DeclaresTheIntrinsicOperations) {
  TAV::API api;
  // The global registry is swapped for the local one while the description is loaded and compared,
  // and the earlier pointer is kept so that it can be put back.
  TAV::API* previous = TAV::gAPI;
  TAV::gAPI = &api;
  TAV::SerialXMLRead reader;
  reader.Parse(TAV::ReadFile(String(TAV_API_DIR) + "/Root.xml"));
  // A syntax error ends the test here with the reader's message, instead of as a long list of
  // nodes not found.
  ASSERT_FALSE(reader.HasError()) << reader.GetError();
  api.AddDescription(&reader);
  // The comparison goes from the table to the file only, so a node that the file declares and the
  // table lacks isn't noticed.
  for (const DescribedNode& row : kRootNodes) {
    NodePtr node = api.Find(row.name);
    ASSERT_TRUE(node) << row.name;
    EXPECT_EQ(node->m_NodeType, row.kind) << row.name;
    // The flags must be equal as a whole, so an additional flag in the file fails the row as much
    // as an absent one.
    EXPECT_EQ(node->m_Flags, row.flags) << row.name;
    NodePtr type = node->Get_Type().lock();
    // A node without a type gives "", which is also what the table holds for classes, enumerations
    // and constants.
    EXPECT_EQ(type ? type->Func_GetURI() : String(), String(row.type)) << row.name;
    String arguments;
    for (const NodePtr& child : node->Get_Children()) {
      // The children of a class or enumeration are functions or constants. Skipping them leaves
      // the text empty, as in those rows.
      if (child->m_NodeType != Kind::E_arg) continue;
      NodePtr argumentType = child->Get_Type().lock();
      // The text is rebuilt in the table's form. For Root.Math.BitAnd it grows from "" to "A:int"
      // and then to "A:int,B:int", so a changed name, type or order shows up as a difference.
      arguments += (arguments.empty() ? "" : ",") + child->m_Name + ":" +
                   (argumentType ? argumentType->Func_GetURI() : String());
    }
    EXPECT_EQ(arguments, row.arguments) << row.name;
  }
  TAV::gAPI = previous;
}

}  // namespace
}  // namespace tavtest
