// The factories, clones and deletion of the GUI classes, checked row by row
// against the table of what each class has: an object class is made behind
// a strong pointer by its "_New" (and by its class node), cloned into
// objects of its own and deleted with its last strong pointer; a structure
// is made bare for the script that asked; the clipboard has static members
// only. Rows whose class the plug-in does not register yet are listed in the
// test's output and checked once the class is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "bind/EntryShape.h"
#include "kit/PluginHost.h"
#include "model/api/APINode.h"
#include "model/stream/StreamVariants.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/registration/Registration.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;
using NodePtr = StrongPtr<Root::APINode>;

enum class Made { None, Strong, Bare };

struct ClassRow {
  const char* name;
  Made made;
  bool new2;
};

// Every object class has a clone; no structure has one.
constexpr ClassRow kTable[] = {
    {"GUI.Button", Made::Strong, false},
    {"GUI.Canvas", Made::Strong, false},
    {"GUI.Clipboard", Made::None, false},
    {"GUI.Config", Made::Strong, false},
    {"GUI.Container", Made::Strong, false},
    {"GUI.Control", Made::Strong, false},
    {"GUI.ControlEditorData", Made::Bare, false},
    {"GUI.DatalessListbox", Made::Strong, false},
    {"GUI.GraphicListbox", Made::Strong, false},
    {"GUI.GraphicListboxItem", Made::Bare, true},
    {"GUI.ImageAtlasItem", Made::Bare, false},
    {"GUI.ImageAtlasItemSection", Made::Bare, false},
    {"GUI.Label", Made::Strong, false},
    {"GUI.Listbox", Made::Strong, false},
    {"GUI.Menu", Made::Strong, false},
    {"GUI.Menubar", Made::Strong, false},
    {"GUI.Notebook", Made::Strong, false},
    {"GUI.NotebookTab", Made::Bare, false},
    {"GUI.Panel", Made::Strong, false},
    {"GUI.Picture", Made::Strong, false},
    {"GUI.Popup", Made::Strong, false},
    {"GUI.RFFont", Made::Strong, false},
    {"GUI.RFImage", Made::Strong, false},
    {"GUI.RFImageAtlas", Made::Strong, false},
    {"GUI.RFImageList", Made::Strong, false},
    {"GUI.RenderContext", Made::Strong, true},
    {"GUI.Renderer", Made::Strong, false},
    {"GUI.ResourceImageParametersMetadata", Made::Strong, false},
    {"GUI.Scrollbar", Made::Strong, false},
    {"GUI.Slider", Made::Strong, false},
    {"GUI.Spacer", Made::Strong, false},
    {"GUI.Textbox", Made::Strong, false},
    {"GUI.Toggle", Made::Strong, false},
    {"GUI.Toolbar", Made::Strong, false},
    {"GUI.ToolbarTool", Made::Strong, false},
    {"GUI.Window", Made::Strong, false},
    {"GUI.WindowResource", Made::Strong, false},
};

class GUIFactories : public PluginHost {
 protected:
  GUIFactories() : PluginHost("", {{"GUI", GUI::Preregister, GUI::Register}}) {}
  void TearDown() override {
    GUI::g_Windows.clear();
    GUI::Func_Tick();
    Root::SystemInfo::s_Ticks.clear();
    Root::SystemInfo::Edit_Resources().clear();
    PluginHost::TearDown();
    GUI::Registrar().FillHandles();
  }

  // The plug-in's row of the class, or null while it registers none.
  static const TAV::ClassRow* Registered(const char* name) {
    for (const TAV::ClassRow& row : GUI::TypeRows())
      if (std::string(row.name) == name) return &row;
    return nullptr;
  }
  // The binding entry of the member, or null.
  static const TAV::BindingEntry* Entry(const char* scope, const char* member) {
    for (const TAV::BindingEntry& entry : GUI::Registrar().Entries())
      if (std::string(entry.scope) == scope && std::string(entry.member) == member) return &entry;
    return nullptr;
  }
  static bool MakesPointer(const TAV::BindingEntry* entry) {
    if (!entry || !entry->functionShape) return false;
    const TAV::EntryShape shape = entry->functionShape();
    return shape.kind == TAV::EntryKind::Constructor && (shape.value.flags & TAV::ValueShape::kPointer) != 0;
  }

  // An object of the class: its weak self pointer answers it at once, its
  // type is the class; two clones are objects of their own that outlive the
  // source; the last strong pointer deletes each.
  void CheckObject(const NodePtr& type, StrongPtr<TAV::Abstract>& object) {
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetThis().lock(), object);
    EXPECT_EQ(object->GetType(false).lock(), type);
    EXPECT_EQ(object.use_count(), 1);
    StrongPtr<TAV::Abstract> first = object->AbstractClone();
    StrongPtr<TAV::Abstract> second = object->AbstractClone();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, object);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetThis().lock(), first);
    EXPECT_EQ(first->GetType(false).lock(), type);
    TAV::WeakPtr<TAV::Abstract> source = object;
    object.reset();
    EXPECT_TRUE(source.expired());
    EXPECT_EQ(first->GetThis().lock(), first);
    TAV::WeakPtr<TAV::Abstract> clone = first;
    first.reset();
    EXPECT_TRUE(clone.expired());
  }
};

TEST_F(GUIFactories, EveryRegisteredClassHasTheFactoriesCloneAndDeletionOfItsRow) {
  std::vector<std::string> checked, listed;
  for (const ClassRow& row : kTable) {
    SCOPED_TRACE(row.name);
    const TAV::ClassRow* registered = Registered(row.name);
    if (!registered) {
      listed.push_back(row.name);
      continue;
    }
    checked.push_back(row.name);
    const NodePtr type = mAPI->Find(row.name);
    ASSERT_TRUE(type);
    const std::string name = row.name;
    EXPECT_EQ(registered->kind, row.made == Made::Strong ? TAV::ClassKind::Type : TAV::ClassKind::Struct);
    const TAV::BindingEntry* factory = Entry(row.name, "_New");
    EXPECT_EQ(factory != nullptr, row.made != Made::None);
    EXPECT_EQ(static_cast<bool>(mAPI->Find(name + "._New")), row.made != Made::None);
    EXPECT_EQ(Entry(row.name, "_New2") != nullptr, row.new2);
    EXPECT_EQ(Entry(row.name, "_Clone") != nullptr, row.made == Made::Strong);
    EXPECT_EQ(static_cast<bool>(mAPI->Find(name + "._Clone")), row.made == Made::Strong);
    if (row.made == Made::Strong) {
      EXPECT_TRUE(MakesPointer(factory));
      // The class node's new-instance callback and the "_New" node's invoker.
      StrongPtr<TAV::Abstract> made = type->Func_New();
      CheckObject(type, made);
      const NodePtr node = mAPI->Find(name + "._New");
      ASSERT_TRUE(node && node->m_ScripterCaller);
      Root::StreamVariants arguments;
      made = node->m_ScripterCaller(arguments, {}).Get_Pointer();
      CheckObject(type, made);
      // A script's clone is of the class too.
      EXPECT_EQ(Try("local made = " + name + "._New() local copy = made:_Clone() "
                    "assert(Root.Structure.IsType(copy, Root.APINode.FindURI('" + name + "')) == 1, 'type') "
                    "assert(copy ~= made, 'the same')"),
                "");
    } else if (row.made == Made::Bare) {
      EXPECT_FALSE(MakesPointer(factory));
      EXPECT_EQ(Try("local made = " + name + "._New() assert(made ~= nil, 'nothing') made = nil collectgarbage()"), "");
    }
  }
  std::cout << "Checked: ";
  for (const std::string& name : checked) std::cout << name << " ";
  std::cout << "\nNot registered yet: ";
  for (const std::string& name : listed) std::cout << name << " ";
  std::cout << "\n";
  // Every class the plug-in registers has its row.
  for (const TAV::ClassRow& row : GUI::TypeRows()) {
    EXPECT_NE(std::find(checked.begin(), checked.end(), row.name), checked.end()) << row.name;
  }
}

}  // namespace
}  // namespace tavtest
