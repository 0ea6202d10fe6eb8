// The whole Root registration table on the runtime's own description files,
// run with fake binding entries: every member a row names has an entry whose
// functions tell the slot they went into, so what a node holds afterwards
// shows which row (and which code) stored it.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "bind/RegistrationRows.h"
#include "engine/API.h"
#include "kit/DescribedAPI.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/registration/RootHandles.h"
#include "plugins/root/registration/Registration.h"

namespace tavtest {
namespace {

using NodePtr = TAV::StrongPtr<Root::APINode>;
using Generated = Root::Enum_APINodeGeneratedFlags;

template <int N> int Script(lua_State*, void*) { return N; }
Root::Variant Invoker(Root::Stream&, TAV::StrongPtr<TAV::Abstract>) { return Root::Variant(); }

// What a fake entry gives: the member's invoker, function and setter, and
// the callback maker of a callback method.
constexpr TAV::NativeInvoker kInvoker = &Invoker;
constexpr TAV::ScriptFunction kFunction = &Script<1>;
constexpr TAV::ScriptFunction kSetter = &Script<2>;
constexpr TAV::ScriptFunction kMaker = &Script<3>;

class RootTable : public testing::Test {
 protected:
  void SetUp() override {
    mAPI = BuildDescribedAPI();
    Root::Preregister();
    for (const TAV::RegistrationRow& row : Root::RegistrationRows()) {
      if (!row.name) continue;
      const std::string name = row.name;
      const size_t dot = name.rfind('.');
      const char* scope = mNames.emplace_back(name.substr(0, dot)).c_str();
      const std::string member = name.substr(dot + 1);
      if (std::string(row.code) == "C") {
        mEntries.push_back({scope, mNames.emplace_back("_Callback_" + member).c_str(), nullptr, kMaker, nullptr});
      } else {
        mEntries.push_back({scope, mNames.emplace_back(member).c_str(), kInvoker, kFunction, kSetter});
      }
    }
  }
  void TearDown() override {
    TAV::gAPI = nullptr;
    delete mAPI;
    Root::FillHandles();
  }

  void Run(std::span<const TAV::RegistrationRow> rows) { TAV::RunRegistrationRows(rows, TAV::BindingTable(mEntries)); }

  NodePtr Node(const std::string& name) {
    NodePtr node = mAPI->Find(name);
    EXPECT_TRUE(node) << name;
    return node;
  }

  // The position of the row that looks up this node.
  size_t RowOf(const std::string& name) {
    const auto rows = Root::RegistrationRows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].name && name == rows[i].name && std::string(rows[i].code) != "C") return i;
    ADD_FAILURE() << "no row " << name;
    return 0;
  }

  TAV::API* mAPI = nullptr;
  std::deque<std::string> mNames;
  std::vector<TAV::BindingEntry> mEntries;
};

// Nodes (separated by blanks) with what they hold after the table: held in
// a handle and marked, and the three slots.
const struct {
  const char* nodes;
  bool held;
  TAV::NativeInvoker invoker;
  TAV::ScriptFunction function;
  TAV::ScriptFunction setter;
} kCases[] = {
    // The callback methods keep their invoker; the re-binding after their
    // class's rows replaced the method wrapper with the callback maker.
    {"Root.CCallback.CallVoid Root.CCallback.CallVoidObject Root.CCallback.CallVoidString Root.CCallback.CallBool "
     "Root.Timer.Tick",
     true, kInvoker, kMaker, nullptr},
    // Intrinsics, value nodes and script-node kinds: held with empty slots,
    // whatever an entry would give.
    {"Root.Structure.GetByName Root.Text.Concatenate Root.Array.Size Root.Array.Make Root.Array.Merge Root.Array.Mid "
     "Root.Math.Add Root.Math.Subtract Root.Math.Multiply Root.Math.Divide Root.Math.DivideInt Root.Math.Modulus "
     "Root.Math.ModulusInt Root.Math.Absolute Root.Math.PowerOf Root.Math.SquareRoot Root.Math.Clamp "
     "Root.Math.Minimum Root.Math.Maximum Root.Math.Cosine Root.Math.Sine Root.Math.Tangent Root.Math.Arctangent "
     "Root.Math.BitAnd Root.Math.BitOr Root.Math.BitXor Root.Math.BitNot Root.Value._New Root.Value.Set "
     "Root.BranchOnce Root.Timer.Ticked Root.Stylesheet.Stylesheet Root.ResourceFilename._Move "
     "Root.RFInternal._Copy Root.EditorToolbarTool.WindowType Root.SystemLaunchMode",
     true, nullptr, nullptr, nullptr},
    // Their neighbours that are ordinary functions.
    {"Root.Structure.CallByName Root.Structure.SetByName Root.Math.Round Root.Array.Sort Root.TestScriptVariant "
     "Root.RFNull.FileFilters Root.Module.GetURI",
     true, nullptr, kFunction, nullptr},
    // Constructors, branch texts and self-tests carry an invoker.
    {"Root._Branches_BranchSwitch Root._Branches_BranchOnce Root._Branches_BranchRange Root.TestGeneral "
     "Root.TestConfig Root.TestSerial Root.WaitCallback._New4 Root.Callback._New2 Root.Plugin._New",
     true, kInvoker, kFunction, nullptr},
    {"Root.Plugins Root.Cursors Root.SystemInfo.LaunchMode Root.ObjectResource.PrimingResource", true, nullptr,
     kFunction, kSetter},
    // Generated rows: a getter shares its property's function, a setter row
    // takes its setter, the accessors have their own.
    {"Root.Resource._Branch_Finished Root._Get_null Root._GetAt_Plugins Root._Clear_Plugins "
     "Root.ResourceFormat._Get_FileFilters",
     false, nullptr, kFunction, nullptr},
    {"Root._Set_null Root._Set_Cursors Root.Timer._Set_CatchUp", false, nullptr, kSetter, nullptr},
};

TEST_F(RootTable, EachNodeHoldsWhatItsRowsGaveIt) {
  Run(Root::RegistrationRows());
  for (const auto& c : kCases) {
    std::stringstream names(c.nodes);
    for (std::string name; names >> name;) {
      SCOPED_TRACE(name);
      NodePtr node = Node(name);
      if (!node) continue;
      EXPECT_EQ(node->Has(Generated::E_registered), c.held);
      EXPECT_EQ(node->m_ScripterCaller, c.invoker);
      EXPECT_EQ(node->m_ScripterFunction, c.function);
      EXPECT_EQ(node->m_ScripterSetter, c.setter);
    }
  }
  EXPECT_EQ(Root::HeldHandle("Root._Branches_BranchSwitch"), Node("Root._Branches_BranchSwitch"));
  EXPECT_EQ(Root::g_function_Root_CCallback_CallBool, Node("Root.CCallback.CallBool"));
}

// A slot is filled only where a row of the node has the slot's letter.
TEST_F(RootTable, NoNodeHasASlotNoRowGaveIt) {
  Run(Root::RegistrationRows());
  std::map<std::string, std::string> letters;
  for (const TAV::RegistrationRow& row : Root::RegistrationRows())
    if (row.name) letters[row.name] += std::string(row.code) == "C" ? "S" : row.code;
  const size_t walked = VisitNodesBelow(Node("Root"), [&](const NodePtr& node) {
    const std::string& code = letters[node->Func_GetURI()];
    if (node->m_ScripterCaller) {
      EXPECT_NE(code.find('N'), std::string::npos) << node->Func_GetURI();
    }
    if (node->m_ScripterFunction) {
      EXPECT_NE(code.find('S'), std::string::npos) << node->Func_GetURI();
    }
    if (node->m_ScripterSetter) {
      EXPECT_NE(code.find('W'), std::string::npos) << node->Func_GetURI();
    }
  });
  EXPECT_GT(walked, Root::RegistrationRows().size());
}

TEST_F(RootTable, TheLastRowClearsThePluginList) {
  const auto rows = Root::RegistrationRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_STREQ(rows.back().name, "Root._Clear_Plugins");
  EXPECT_STREQ(rows.back().code, "S");
}

// A class's resolver is not there before its statement and is after it.
TEST_F(RootTable, TheModuleAndPluginResolversAreSetInTheirPlaces) {
  const auto rows = Root::RegistrationRows();
  size_t done = 0;
  for (const char* name : {"Root.Module", "Root.Plugin"}) {
    SCOPED_TRACE(name);
    const size_t findURI = RowOf(std::string(name) + ".FindURI");
    ASSERT_GT(findURI, done);
    Run(rows.subspan(done, findURI - 1 - done));
    EXPECT_EQ(Node(name)->m_TypeFindURI, nullptr);
    Run(rows.subspan(findURI - 1, 1));
    EXPECT_NE(Node(name)->m_TypeFindURI, nullptr);
    done = findURI;
  }
  EXPECT_EQ(Node("Root.Module")->m_TypeFindURI, &TAV::TypeFindURI<Root::Module>);
  EXPECT_EQ(Node("Root.Plugin")->m_TypeFindURI, &TAV::TypeFindURI<Root::Plugin>);
}

// A resolver statement for a class whose type is not registered logs and
// the table goes on to its end.
TEST_F(RootTable, AResolverOfAnUnregisteredTypeIsLoggedAndTheTableGoesOn) {
  Root::Plugin::sType.reset();
  LogCapture log;
  Run(Root::RegistrationRows());
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Type is not registered."));
  EXPECT_EQ(Node("Root.Plugin")->m_TypeFindURI, nullptr);
  EXPECT_EQ(Root::HeldHandle("Root.Plugin.FindURI"), Node("Root.Plugin.FindURI"));
  EXPECT_EQ(Node("Root._Clear_Plugins")->m_ScripterFunction, kFunction);
  Root::Preregister();
}

}  // namespace
}  // namespace tavtest
