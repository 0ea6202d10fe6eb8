// The Root namespace mirrored in Lua as scripts reach it, on the runtime's
// own Root description: each function, enumeration and class read through
// the namespace's table is what the registration makes of it, and a state
// with the whole Root API registered but nothing reached holds little, so
// that the full collection of an idle frame has little to walk.
#include "engine/API.h"
#include "engine/lua/LuaAPI.h"
#include "kit/RootLuaFixture.h"
#include "model/api/APINode.h"

namespace tavtest {
namespace {

using RootMirror = RootLua;
using Kind = Root::Enum_APINodeType;

TEST_F(RootMirror, EveryMemberOfRootReadsAsRegistrationMakesIt) {
  const TAV::StrongPtr<Root::APINode> root = mAPI->Find("Root");
  ASSERT_TRUE(root);
  int checked = 0;
  for (const TAV::StrongPtr<Root::APINode>& child : root->Get_Children()) {
    if (!child || child->m_Name.empty()) continue;
    const String field = "Root['" + TAV::LuaEscapeKeyword(child->m_Name) + "']";
    SCOPED_TRACE(field);
    String expected;
    String expression;
    switch (child->m_NodeType) {
      case Kind::E_function:
        expression = "type(" + field + ") .. tostring(rawequal(rawget(Root, '" + TAV::LuaEscapeKeyword(child->m_Name) +
                     "'), " + field + "))";
        expected = "functiontrue";
        break;
      case Kind::E_enum:
      case Kind::E_flags: {
        // The metatable's name and the constants, as one text.
        expression = "table.concat({getmetatable(" + field + ").__name";
        expected = TAV::LuaEnumMetatableName(*child);
        for (const TAV::StrongPtr<Root::APINode>& constant : child->Get_Children()) {
          if (!constant || !constant->Is(Kind::E_const)) continue;
          expression += ", " + field + "['" + TAV::LuaEscapeKeyword(constant->m_Name) + "']";
          expected += " " + std::to_string(constant->Get_ConstantValue());
        }
        expression += "}, ' ')";
        break;
      }
      case Kind::E_class:
        expression = field + ".__name";
        expected = "Class__CPtr__Root__" + child->m_Name;
        break;
      default:
        continue;
    }
    Eval(expression);
    EXPECT_EQ(TAV::LuaPullString(mLua, -1), expected);
    lua_settop(mLua, 0);
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

using RootMirrorCalls = RootCalls;

TEST_F(RootMirrorCalls, TheRegisteredAPIHoldsLittleUntilScriptsReachIt) {
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  const int registered = lua_gc(mLua, LUA_GCCOUNT, 0);
  EXPECT_LT(registered, 64);
  // A structure made and read: its class table and its values' metatable,
  // not the rest of Root.
  Eval("Root.Rect(1, 2, 3, 4).Width");
  EXPECT_EQ(TAV::LuaPullInteger(mLua, -1), 3);
  lua_settop(mLua, 0);
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_LT(lua_gc(mLua, LUA_GCCOUNT, 0), registered + 8);
}

}  // namespace
}  // namespace tavtest
