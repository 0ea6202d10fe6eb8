/*
 * Checks which issues a node reports about itself, and how serious they are, through a table of
 * small cases. Each row builds one node in the small API, usually below the game namespace, the
 * actor class or the player class, and gives the expected messages and error level. A single
 * parameterized test runs the rows: it builds the node, calls the check, then compares the
 * messages and the level the check left on the node. Messages are compared as whole strings and in
 * order, so a reworded message or a reordered check shows up here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kit/SmallAPI.h"
#include "model/script/Script.h"

namespace tavtest {
namespace {

using Issues = std::vector<String>;

// Runs the check and copies its messages into a standard vector for comparison with the expected
// list. The call also sets m_ErrorLevel on the node, so that field is worth reading only
// afterwards.
std::vector<String> Check(const NodePtr& node) {
  TAV::Array<String> issues = node->Func_CheckErrors();
  return std::vector<String>(issues.begin(), issues.end());
}

// Makes a Lua script holding the given code. With empty code the script does not count as a getter
// or setter, which one of the cases below relies on.
TAV::StrongPtr<Root::Script> LuaScript(const String& code) {
  TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->m_Language = Root::Enum_ScriptLanguage::E_Lua;
  script->m_Code = code;
  return script;
}

// The full text of each message. A change of wording in the checks has to be made here too, since
// nothing is matched by part.
const char* kNotIdentifier = "Name contains invalid characters to be used as an identifier.";
const char* kScriptsUnflagged = "Property has getter/setter scripts without being flagged as scripted.";
const char* kFlaggedNoScripts = "Property is flagged as scripted but doesn't have getter/setter scripts.";
const char* kUnresolved = "Specified type could not be resolved.";
const char* kCyclical = "Cyclical type reference.";
const char* kStructFlag = "Class must inherit from class with same struct flag.";
const char* kNested = "Nested classes are not supported.";
const char* kResourceBase =
    "Class cannot inherit from a resource class. Please use resource members to expand on a resource class.";
const char* kCpointer = "Invalid use of cpointer flag used when type is a standard class.";
const char* kPointerNoType = "Pointer must have its type specified.";
const char* kPointerNotClass = "Invalid use of strong/weak pointer flags used when type is not a standard class.";
const char* kStrongAndWeak = "Pointer cannot be both strong and weak.";
const char* kNeedsPointer = "Must use strong/weak pointer when type is a class that is not a structure.";
const char* kPropertyNoType = "Property must have its type specified.";
const char* kParameterNoType = "Parameter must have its type specified.";
const char* kAbstractStatic = "Cannot serialize an Abstract statically as it is abstract, use dynamic.";
const char* kNetwork = "Cannot have non-static network functions.";
const char* kOverrideUnmatched = "Node is marked as an override but does not match an inherited node.";

// One row of the table. The lambdas below take auto parameters, and the signature of build is what
// gives those parameters their types.
struct Case {
  const char* what;
  // Builds the node to check in the small API.
  std::function<NodePtr(SmallAPI&, const NodePtr& game, const NodePtr& actor, const NodePtr& player)> build;
  Issues issues;
  // The m_ErrorLevel expected after the check. It is not a count of issues: a cyclical type gives
  // 2 with one message, and the unresolved type gives 0 with two.
  int level;
};

// Joins the small API fixture with the table row. GoogleTest creates a new fixture object for each
// row and runs its SetUp before the test body calls build.
class Validation : public SmallAPI, public testing::WithParamInterface<Case> {};

TEST_P(Validation, ReportsTheIssuesOfTheNode) {
  const Case& c = GetParam();
  NodePtr node = c.build(*this, mGame, mActor, mPlayer);
  // No row expects 7, so a check that forgot to write the level would fail even where the expected
  // value is 0.
  node->m_ErrorLevel = 7;  // every check starts afresh
  EXPECT_EQ(Check(node), c.issues);
  EXPECT_EQ(node->m_ErrorLevel, c.level);
}

// Marks a node as made by a user. The rows about identifiers and getter or setter scripts pass it;
// most others leave it out and so stay clear of those rules.
const Generated kUser = Generated::E_user;

INSTANTIATE_TEST_SUITE_P(
    Rules, Validation,
    testing::Values(
        Case{"a plain property passes",
             [](SmallAPI&, auto, auto actor, auto) { return actor->Func_FindChild({"Health"}, false); },
             {},
             0},
        Case{"user name beginning with a digit",
             [](SmallAPI&, auto, auto actor, auto) { return AddNode(actor, Kind::E_property, "9lives", "int", {}, kUser); },
             {kNotIdentifier},
             1},
        Case{"user names of letters, digits and underscores",
             [](SmallAPI&, auto, auto actor, auto) { return AddNode(actor, Kind::E_property, "_", "int", {}, kUser); },
             {},
             0},
        Case{"user name with a non-ASCII letter",
             [](SmallAPI&, auto, auto actor, auto) {
               // The literal is split before the "e" because a hex escape takes in as many hex
               // digits as follow, and "e" is one of them.
               return AddNode(actor, Kind::E_property, "Gr\xc3\xb6\xc3\x9f" "e", "int", {}, kUser);
             },
             {kNotIdentifier},
             1},
        Case{"user constructor: an empty name is not tested",
             [](SmallAPI&, auto, auto actor, auto) { return AddNode(actor, Kind::E_function, "", "", {}, kUser); },
             {},
             0},
        Case{"readonly user property without scripts",
             [](SmallAPI&, auto, auto actor, auto) {
               // E_readonly is enough for a user property to be expected to have scripts;
               // E_scripted is not needed for the message.
               return AddNode(actor, Kind::E_property, "Age", "int", Flag::E_readonly, kUser);
             },
             {kFlaggedNoScripts},
             1},
        Case{"user property with a getter script and no flag",
             [](SmallAPI&, auto, auto actor, auto) {
               NodePtr node = AddNode(actor, Kind::E_property, "Age", "int", {}, kUser);
               // A script with code in it but no flag on the property: the reverse of the row
               // before.
               node->m_GetterScript = LuaScript("return 3");
               return node;
             },
             {kScriptsUnflagged},
             1},
        Case{"user property whose only scripts are invalid counts as having none",
             [](SmallAPI&, auto, auto actor, auto) {
               NodePtr node = AddNode(actor, Kind::E_property, "Age", "int", Flag::E_scripted, kUser);
               // One script has empty code and the other has none set. Neither counts, so the
               // property is treated as if both pointers were empty.
               node->m_GetterScript = LuaScript("");
               node->m_SetterScript = Root::Script::Func__New();
               return node;
             },
             {kFlaggedNoScripts},
             1},
        Case{"an unresolved type stops the checks",
             [](SmallAPI&, auto, auto actor, auto) {
               // E_transparent also calls for scripts, and that check runs before the type is
               // looked at, so its message stays first in the list. The missing type then ends the
               // checks with level 0, although the script message alone gives 1 in other rows.
               return AddNode(actor, Kind::E_property, "Pet", "Game.Validation.Missing", Flag::E_transparent, kUser);
             },
             {kFlaggedNoScripts, kUnresolved},
             0},
        Case{"a class based on itself",
             [](SmallAPI&, auto game, auto, auto) {
               NodePtr node = AddNode(game, Kind::E_class, "Ouroboros");
               // The class can be made its own base only once it exists, so the type is set after
               // the node is added.
               node->Set_Type(node);
               return node;
             },
             {kCyclical},
             2},
        Case{"a chain that returns to a class",
             [](SmallAPI&, auto game, auto, auto) {
               NodePtr a = AddNode(game, Kind::E_class, "A");
               // A is added first, without a base, so that "Game.A" can be found here. The next
               // line closes the ring: A leads to B and B back to A, which is reported just like a
               // class based on itself.
               NodePtr b = AddNode(game, Kind::E_class, "B", "Game.A");
               a->Set_Type(b);
               return a;
             },
             {kCyclical},
             2},
        Case{"a structure on a class",
             [](SmallAPI&, auto game, auto, auto) {
               // Actor is an ordinary class, so the struct flags of the two differ.
               return AddNode(game, Kind::E_class, "Spot", "Game.Actor", Flag::E_struct);
             },
             {kStructFlag},
             1},
        Case{"a structure on Abstract",
             [](SmallAPI&, auto game, auto, auto) {
               // Root.Abstract is accepted as the base of a structure as well as of ordinary
               // classes.
               return AddNode(game, Kind::E_class, "Spot", "Root.Abstract", Flag::E_struct);
             },
             {},
             0},
        Case{"a structure on a structure",
             [](SmallAPI&, auto game, auto, auto) {
               // Game.Point is itself a structure, so the flags agree.
               return AddNode(game, Kind::E_class, "Spot", "Game.Point", Flag::E_struct);
             },
             {},
             0},
        Case{"a class inside a class",
             [](SmallAPI&, auto, auto actor, auto) { return AddNode(actor, Kind::E_class, "Inner"); },
             {kNested},
             1},
        Case{"a class on a resource class",
             [](SmallAPI&, auto game, auto, auto) { return AddNode(game, Kind::E_class, "Sound", "Root.Resource"); },
             {kResourceBase},
             2},
        Case{"cpointer to a class",
             [](SmallAPI&, auto, auto actor, auto) {
               return AddNode(actor, Kind::E_property, "Raw", "Game.Player", Flag::E_cpointer);
             },
             {kCpointer},
             1},
        Case{"cpointer on a secret transient property",
             [](SmallAPI&, auto, auto actor, auto) {
               // A raw pointer to a class is accepted on a property that is both secret and
               // transient. The row with a secret property that is not transient shows that
               // secrecy alone does not do.
               NodePtr node = AddNode(actor, Kind::E_property, "Raw", "Game.Player", Flag::E_cpointer | Flag::E_transient);
               node->m_Visibility = Root::Enum_APINodeVisibility::E_secret;
               return node;
             },
             {},
             0},
        Case{"cpointer argument of a secret function",
             [](SmallAPI&, auto, auto actor, auto) {
               NodePtr function = AddNode(actor, Kind::E_function, "Peek");
               // An argument goes by the visibility of its function: the argument itself is given
               // none here, and no transient flag is needed.
               function->m_Visibility = Root::Enum_APINodeVisibility::E_secret;
               return AddNode(function, Kind::E_arg, "raw", "Game.Player", Flag::E_cpointer);
             },
             {},
             0},
        Case{"cpointer on a secret property that is not transient",
             [](SmallAPI&, auto, auto actor, auto) {
               NodePtr node = AddNode(actor, Kind::E_property, "Raw", "Game.Player", Flag::E_cpointer);
               node->m_Visibility = Root::Enum_APINodeVisibility::E_secret;
               return node;
             },
             {kCpointer},
             1},
        Case{"pointer without a type",
             [](SmallAPI&, auto, auto actor, auto) { return AddNode(actor, Kind::E_property, "Target", "", Flag::E_pointer); },
             {kPointerNoType},
             1},
        Case{"weak pointer to a structure",
             [](SmallAPI&, auto, auto actor, auto) {
               // Game.Point is a structure, and strong or weak pointers are for ordinary classes.
               return AddNode(actor, Kind::E_property, "Spot", "Game.Point", Flag::E_weak);
             },
             {kPointerNotClass},
             1},
        Case{"strong and weak at once",
             [](SmallAPI&, auto, auto actor, auto) {
               // E_pointer is the strong pointer, so together with E_weak the property claims to
               // be both.
               return AddNode(actor, Kind::E_property, "Friend", "Game.Player", Flag::E_pointer | Flag::E_weak);
             },
             {kStrongAndWeak},
             1},
        Case{"user property holding a class by value",
             [](SmallAPI&, auto, auto actor, auto) {
               // No pointer flag at all, so the class would be held by value. No script message
               // joins in, because the property has neither scripts nor a flag that asks for them.
               return AddNode(actor, Kind::E_property, "Friend", "Game.Player", {}, kUser);
             },
             {kNeedsPointer},
             1},
        Case{"property without type",
             [](SmallAPI&, auto, auto actor, auto) { return AddNode(actor, Kind::E_property, "Thing"); },
             {kPropertyNoType},
             1},
        Case{"argument without type",
             [](SmallAPI&, auto, auto actor, auto) {
               // Uses the actor's existing Jump function as the holder. An untyped argument has
               // its own message, different from that of a property.
               return AddNode(actor->Func_FindChild({"Jump"}, false), Kind::E_arg, "extra");
             },
             {kParameterNoType},
             1},
        Case{"Abstract member that is not dynamic",
             [](SmallAPI&, auto, auto actor, auto) {
               // The strong pointer already meets the rule for holding a class, which leaves the
               // missing E_dynamic as the one issue.
               return AddNode(actor, Kind::E_property, "Anything", "Root.Abstract", Flag::E_pointer);
             },
             {kAbstractStatic},
             1},
        Case{"Abstract stored dynamically",
             [](SmallAPI&, auto, auto actor, auto) {
               return AddNode(actor, Kind::E_property, "Anything", "Root.Abstract", Flag::E_pointer | Flag::E_dynamic);
             },
             {},
             0},
        Case{"a network method",
             [](SmallAPI&, auto, auto actor, auto) {
               NodePtr node = AddNode(actor, Kind::E_function, "Shout");
               // The network flag is set on a function without E_static, and that pair is what
               // gets reported. The next row adds E_static and passes, there with the client flag.
               node->m_NetworkFlags = Root::Enum_APINodeNetworkFlags::E_server;
               return node;
             },
             {kNetwork},
             1},
        Case{"a static network function",
             [](SmallAPI&, auto, auto actor, auto) {
               NodePtr node = AddNode(actor, Kind::E_function, "Shout", "", Flag::E_static);
               node->m_NetworkFlags = Root::Enum_APINodeNetworkFlags::E_client;
               return node;
             },
             {},
             0},
        Case{"a property named like one of the base",
             [](SmallAPI&, auto, auto, auto player) { return AddNode(player, Kind::E_property, "Health", "int"); },
             {"Nodes with the same name can cause serious issues: property Game.Actor.Health"},
             1},
        Case{"a class named like a sibling",
             [](SmallAPI&, auto game, auto, auto) { return AddNode(game, Kind::E_class, "Mood"); },
             {"Nodes with the same name can cause serious issues: enum Game.Mood"},
             2},
        Case{"an override of the same type",
             [](SmallAPI&, auto, auto, auto player) {
               // The actor's Health is an int too, so the override matches it, and the shared name
               // is no longer an issue.
               return AddNode(player, Kind::E_property, "Health", "int", Flag::E_override);
             },
             {},
             0},
        Case{"an override of another type",
             [](SmallAPI&, auto, auto, auto player) {
               // With float against the base's int the override finds no match. The message is
               // about the override, not about the repeated name.
               return AddNode(player, Kind::E_property, "Health", "float", Flag::E_override);
             },
             {kOverrideUnmatched},
             1},
        Case{"a virtual member may repeat a name",
             [](SmallAPI&, auto, auto, auto player) {
               // Jump exists on the actor already. E_virtual is enough to allow the repeat,
               // without E_override.
               return AddNode(player, Kind::E_function, "Jump", "bool", Flag::E_virtual);
             },
             {},
             0},
        Case{"special names never clash",
             [](SmallAPI&, auto, auto actor, auto) {
               // The first node is there only to create the clash; the second, with the same name
               // in the same class, is the one checked. The rows below work the same way.
               AddNode(actor, Kind::E_function, "_Copy");
               return AddNode(actor, Kind::E_function, "_Copy");
             },
             {},
             0},
        Case{"destructors never clash",
             [](SmallAPI&, auto, auto actor, auto) {
               AddNode(actor, Kind::E_function, "~");
               return AddNode(actor, Kind::E_function, "~");
             },
             {},
             0},
        Case{"constructors never clash",
             [](SmallAPI&, auto, auto actor, auto) {
               // A constructor is a function with an empty name, so several of them in one class
               // share that name by design.
               AddNode(actor, Kind::E_function, "");
               return AddNode(actor, Kind::E_function, "");
             },
             {},
             0},
        Case{"generated getters never clash",
             [](SmallAPI&, auto, auto actor, auto) {
               AddNode(actor, Kind::E_function, "_Get_Health");
               // The node under check carries the getter mark, while its namesake above was added
               // without one.
               return AddNode(actor, Kind::E_function, "_Get_Health", "", {}, Generated::E_getter);
             },
             {},
             0}));

}  // namespace
}  // namespace tavtest
