// GUI.Notebook and GUI.NotebookTab on real toolkit notebooks on the headless
// window system: what a new notebook stores, AddTab before and after
// creation, tabs paired with children, the selection and its Changed event,
// a page closed by the user, renaming through a copy of a tab, bad indexes,
// DestroyTab on a live notebook, a clone shown beside its source, a side
// outside the four, and three tabs on two sides against golden images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventFixture.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "platform/kit/Golden.h"
#include "plugins/gui/controls/Notebook.h"
#include "plugins/gui/image/CreateImage.h"
#include "toolkit/Notebook.h"

namespace tavtest {
namespace {

using NotebookPtr = TAV::StrongPtr<GUI::Notebook>;
using Direction = Root::Enum_Direction4;
using Theme = GUI::Control::Enum_ControlTheme;

class Notebooks : public GUIEvents {
 protected:
  // A button page captioned by the text.
  static TAV::StrongPtr<GUI::Button> Page(const String& text) {
    TAV::StrongPtr<GUI::Button> button = GUI::Button::Func__New();
    button->m_Name = text;
    button->m_Text = text;
    return button;
  }
  // A live 200 × 120 notebook with a tab per text (a button page each), set
  // up by `prepare` before it gets its widget.
  NotebookPtr Child(const std::vector<String>& texts, const std::function<void(GUI::Notebook&)>& prepare = {}) {
    NotebookPtr notebook = PlaceChild<GUI::Notebook>(
        [&](GUI::Notebook& book) {
          for (const String& text : texts) book.Func_AddTab(Page(text), text, nullptr, nullptr, false);
          if (prepare) prepare(book);
        },
        {10, 10, 200, 120});
    Runs().clear();
    return notebook;
  }
  static gui_notebook* Book(const GUI::Notebook& notebook) {
    return dynamic_cast<gui_notebook*>(notebook.GetWidget());
  }
  // Each toolkit page's widget is the widget of its tab's control.
  static void ExpectPagesOfTabs(const GUI::Notebook& notebook) {
    gui_notebook* book = Book(notebook);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->get_tab_count(), notebook.m_Tabs.size());
    for (int i = 0; i < notebook.m_Tabs.size(); ++i) {
      ASSERT_TRUE(notebook.m_Tabs[i].m_Control);
      EXPECT_EQ(book->get_tab(i).page, notebook.m_Tabs[i].m_Control->GetWidget()) << i;
      EXPECT_TRUE(book->get_tab(i).page) << i;
    }
  }
};

TEST_F(Notebooks, ANewNotebookStoresNoneOfItsDefaults) {
  NotebookPtr notebook = GUI::Notebook::Func__New();
  EXPECT_EQ(notebook->m_TabDirection, Direction::E_Left);
  EXPECT_TRUE(notebook->m_Tabs.empty());
  EXPECT_FALSE(notebook->m_CloseButtons);
  EXPECT_EQ(notebook->m_TabColor, Root::Color(0, 0, 0, 0));
  EXPECT_FALSE(notebook->m__Override_BorderDarkColor);
  EXPECT_EQ(notebook->Get_SelectedTabIndex(), 0);
  EXPECT_EQ(notebook->Get_ConcreteTheme(), Theme::E_Custom);
  notebook->Set_Theme(Theme::E_System);
  EXPECT_EQ(notebook->Get_ConcreteTheme(), Theme::E_Custom);
  notebook->Set_Theme(Theme::E_Default);
  TAV::SerialXMLWrite xml;
  TAV::StrongPtr<TAV::Abstract> object = notebook;
  xml.SerializeDynamic("Object", object);
  for (const char* name : {"TabDirection", "Tabs", "CloseButtons", "Color", "SelectedFont", "SelectedTabIndex"})
    EXPECT_EQ(xml.GetText().find(name), String::npos) << name << ": " << xml.GetText();
}

// Before creation AddTab stores a tab of the control and the text and makes
// the control a child; creation pairs tabs without controls with the
// children in order, extra tabs staying without; the first page is selected
// whatever was stored.
TEST_F(Notebooks, TabsAreStoredPairedWithChildrenAndBuiltIntoPages) {
  NotebookPtr loose = GUI::Notebook::Func__New();
  TAV::StrongPtr<GUI::Button> page = Page("One");
  loose->Func_AddTab(page, "One", nullptr, nullptr, false);
  ASSERT_EQ(loose->m_Tabs.size(), 1);
  const GUI::NotebookTab& tab = loose->m_Tabs[0];
  EXPECT_EQ(tab.m_Control, page);
  EXPECT_EQ(tab.m_Text, "One");
  EXPECT_FALSE(tab.m_Icon.lock());
  EXPECT_FALSE(tab.m_Data);
  EXPECT_FALSE(tab.m_CloseButton);
  EXPECT_EQ(tab.m_Notebook.lock(), loose);
  ASSERT_EQ(loose->m_Children.size(), 1);
  EXPECT_EQ(page->m_Parent.lock(), loose);

  NotebookPtr read = PlaceChild<GUI::Notebook>(
      [&](GUI::Notebook& book) {
        for (const char* text : {"A", "B"}) book.Func__Add_Children(Page(text));
        for (const char* text : {"A", "B", "C"}) {
          GUI::NotebookTab bare;
          bare.m_Text = text;
          book.Func__Add_Tabs(bare);
        }
        book.m_SelectedTabIndex = 1;
      },
      {10, 10, 200, 120});
  EXPECT_EQ(read->m_Tabs[0].m_Control, read->m_Children[0]);
  EXPECT_EQ(read->m_Tabs[1].m_Control, read->m_Children[1]);
  EXPECT_FALSE(read->m_Tabs[2].m_Control);
  EXPECT_EQ(Book(*read)->get_tab_count(), 3);
  EXPECT_EQ(read->Get_SelectedTabIndex(), 0);
}

TEST_F(Notebooks, TheSelectionFollowsTheWidgetAndRaisesChanged) {
  NotebookPtr notebook = Child({"A", "B", "C"}, [](GUI::Notebook& book) { book.evt_Changed = Internal(); });
  notebook->m_Tabs[2].m_Data = notebook->m_Tabs[0].m_Control;
  notebook->Set_SelectedTabIndex(0);
  EXPECT_TRUE(Runs().empty());
  notebook->Set_SelectedTabIndex(1);
  EXPECT_EQ(Runs().size(), 1u);
  EXPECT_EQ(notebook->Get_SelectedTabText(), "B");
  // Out of range: stored, the toolkit keeps its page, the next read gives it.
  notebook->Set_SelectedTabIndex(7);
  EXPECT_EQ(notebook->m_SelectedTabIndex, 7);
  EXPECT_EQ(notebook->Get_SelectedTabIndex(), 1);
  notebook->Set_SelectedTabText("C");
  EXPECT_EQ(notebook->Get_SelectedTabIndex(), 2);
  EXPECT_EQ(notebook->Get_SelectedTabData(), notebook->m_Tabs[0].m_Control);
  notebook->Set_SelectedTabData(nullptr);
  EXPECT_EQ(notebook->Get_SelectedTabIndex(), 0);
  notebook->Set_SelectedTabText("none");
  EXPECT_EQ(notebook->Get_SelectedTabIndex(), 0);
  EXPECT_EQ(Runs().size(), 3u);
}

// The user's close removes the tab and its page, destroys the control's
// widget and raises Removed with the tab's index, text, object and whether
// it was the selected page.
TEST_F(Notebooks, AUsersCloseRemovesTheTabAndRaisesRemoved) {
  TAV::StrongPtr<GUI::Button> data = Page("data");
  NotebookPtr notebook = PlaceChild<GUI::Notebook>(
      [&](GUI::Notebook& book) {
        book.m_TabDirection = Direction::E_Up;
        book.Func_AddTab(Page("A"), "A", nullptr, nullptr, true);
        book.Func_AddTab(Page("B"), "B", nullptr, data, true);
        book.evt_Removed = Internal();
      },
      {10, 10, 200, 120});
  Runs().clear();
  notebook->Set_SelectedTabIndex(1);
  TAV::StrongPtr<GUI::Control> closed = notebook->m_Tabs[1].m_Control;
  gui_notebook* book = Book(*notebook);
  const gui_rect box = book->get_tab(1).close_rect;
  MoveTo(*book->get_canvas(), {box.x + box.width / 2, box.y + box.height / 2});
  Button(platform::ui::MouseButton::Left, true);
  Button(platform::ui::MouseButton::Left, false);
  ASSERT_EQ(Runs().size(), 1u);
  const TAV::Array<Root::Variant>& arguments = Runs()[0].arguments;
  ASSERT_EQ(arguments.size(), 4);
  EXPECT_EQ(arguments[0].Get_Int(), 1);
  EXPECT_EQ(arguments[1].Get_String(), "B");
  EXPECT_EQ(arguments[2].Get_Pointer(), data);
  EXPECT_TRUE(arguments[3].Get_Bool());
  EXPECT_EQ(notebook->m_Tabs.size(), 1);
  EXPECT_FALSE(closed->GetWidget());
  ExpectPagesOfTabs(*notebook);
  GUI::Func_Tick();
  notebook->Func_Refresh({});
  Drain();
}

// A tab renamed through a copy that equals the stored one renames its page
// at once; one that equals no stored tab changes only itself.
TEST_F(Notebooks, RenamingThroughAnEqualCopyRenamesThePage) {
  NotebookPtr notebook = Child({"A", "B"});
  GUI::NotebookTab copy = notebook->m_Tabs[1];
  copy.Set_Text("Renamed");
  EXPECT_EQ(Book(*notebook)->get_tab(1).text, "Renamed");
  EXPECT_EQ(notebook->m_Tabs[1].m_Text, "B");
  copy.Set_Text("Again");
  EXPECT_EQ(Book(*notebook)->get_tab(1).text, "Renamed");
}

TEST_F(Notebooks, ABadIndexDestroysNothingAndLogsTheArraysMessage) {
  NotebookPtr notebook = Child({"A", "B"});
  for (const bool remove : {false, true}) {
    LogCapture log;
    if (remove)
      notebook->Func_RemoveTab(5);
    else
      notebook->Func_DestroyTab(5);
    EXPECT_TRUE(log.Contains("' array remove index: 5, size: 2")) << testing::PrintToString(log.Messages());
    EXPECT_EQ(notebook->m_Tabs.size(), 2);
    ExpectPagesOfTabs(*notebook);
  }
}

// DestroyTab on a live notebook takes the page out with the control's
// widget: no page keeps a destroyed widget through the next tick and paint.
TEST_F(Notebooks, DestroyTabOnALiveNotebookTakesItsPageOut) {
  NotebookPtr notebook = Child({"A", "B", "C"});
  TAV::StrongPtr<GUI::Control> destroyed = notebook->m_Tabs[1].m_Control;
  notebook->Func_DestroyTab(1);
  EXPECT_FALSE(destroyed->GetWidget());
  ExpectPagesOfTabs(*notebook);
  notebook->Func_RemoveTab(0);
  ExpectPagesOfTabs(*notebook);
  GUI::Func_Tick();
  notebook->Set_SelectedTabIndex(0);
  notebook->Func_Refresh({});
  Drain();
  EXPECT_EQ(notebook->Get_SelectedTabText(), "C");
}

// A clone of a live notebook names its own page controls and, created and
// shown beside its source, shows them; the source keeps its own.
TEST_F(Notebooks, AClonesTabsNameTheClonesChildren) {
  NotebookPtr source = Child({"A", "B"});
  TAV::StrongPtr<GUI::Button> outsider = Page("outside");
  GUI::NotebookTab foreign;
  foreign.m_Control = outsider;
  source->m_Tabs.push_back(foreign);
  NotebookPtr clone = source->Func__Clone();
  ASSERT_EQ(clone->m_Children.size(), 2);
  EXPECT_EQ(clone->m_Tabs[0].m_Control, clone->m_Children[0]);
  EXPECT_EQ(clone->m_Tabs[1].m_Control, clone->m_Children[1]);
  EXPECT_EQ(clone->m_Tabs[2].m_Control, outsider);
  source->m_Tabs.remove(2);
  clone->m_Tabs.remove(2);
  mBoxes.front()->Func__Add_Children(clone);
  Drain();
  ExpectPagesOfTabs(*source);
  ExpectPagesOfTabs(*clone);
  EXPECT_EQ(source->m_Tabs[0].m_Control->m_Parent.lock(), source);
}

// A side outside the four gives the widget the left side; the stored value
// stays as written.
TEST_F(Notebooks, ASideOutsideTheFourIsLeft) {
  NotebookPtr left = Child({"A"});
  NotebookPtr raw = Child({"A"}, [](GUI::Notebook& book) { book.m_TabDirection = static_cast<Direction>(9); });
  EXPECT_EQ(static_cast<int>(raw->m_TabDirection), 9);
  const gui_rect a = Book(*left)->get_strip_area(), b = Book(*raw)->get_strip_area();
  EXPECT_EQ(std::vector<int>({a.x, a.y, a.width, a.height}), std::vector<int>({b.x, b.y, b.width, b.height}));
  EXPECT_LT(b.width, b.height);
}

TEST_F(Notebooks, ThreeTabsWithAnIconAndACloseButtonLookAsBefore) {
  const TAV::StrongPtr<Root::Image> icon = GUI::Func_CreateImage(8, 8, Root::Color(200, 0, 0, 255), true);
  for (const auto& [golden, side] : {std::pair{"notebook_left", Direction::E_Left}, {"notebook_top", Direction::E_Up}}) {
    NotebookPtr notebook = PlaceChild<GUI::Notebook>(
        [&](GUI::Notebook& book) {
          book.m_TabDirection = side;
          book.Func_AddTab(Page("First"), "First", icon, nullptr, false);
          book.Func_AddTab(Page("Second"), "Second", nullptr, nullptr, true);
          book.Func_AddTab(Page("Third"), "Third", nullptr, nullptr, false);
        },
        {10, 10, 200, 120});
    // The toolkit places the selected page in its idle step.
    Pump();
    EXPECT_TRUE(MatchesGolden(golden, Shown(*notebook->GetWidget())));
    notebook->Func_Destroy();
  }
}

// AddTab takes two to five arguments; a script giving one or six gets the
// wrapper's message and no tab. Two arguments from a script make a tab.
TEST_F(Notebooks, AScriptsAddTabTakesTwoToFiveArguments) {
  StartHost();
  NotebookPtr notebook = Child({"A", "B"});
  const struct {
    const char* code;
    const char* message;
    int tabs;
  } cases[] = {
      {"this:AddTab(GUI.Button._New())", "' expected 2 to 5 arguments, but 1 was provided.", 2},
      {"this:AddTab(GUI.Button._New(), 'x', nil, nil, false, 1)", "' expected 2 to 5 arguments, but 6 was provided.", 2},
      {"this:AddTab(GUI.Button._New(), 'Lua')", "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    notebook->evt_Changed = Lua(c.code);
    LogCapture log;
    notebook->Set_SelectedTabIndex(notebook->Get_SelectedTabIndex() == 0 ? 1 : 0);
    if (*c.message)
      EXPECT_TRUE(log.Contains(c.message)) << testing::PrintToString(log.Messages());
    else
      EXPECT_EQ(notebook->m_Tabs.back().m_Text, "Lua");
    EXPECT_EQ(notebook->m_Tabs.size(), c.tabs);
  }
  ExpectPagesOfTabs(*notebook);
}

// The stored form keeps the tabs' texts and close buttons and the page
// controls as children; a notebook read back has tabs pointing at it and
// without controls, which its creation pairs with the children.
TEST_F(Notebooks, AStoredNotebookReadBackPairsItsTabsWithItsChildren) {
  NotebookPtr notebook = GUI::Notebook::Func__New();
  notebook->Func_AddTab(Page("A"), "A", nullptr, nullptr, false);
  notebook->Func_AddTab(Page("B"), "B", nullptr, nullptr, true);
  notebook->m_TabDirection = Direction::E_Down;
  TAV::SerialXMLWrite xml;
  TAV::StrongPtr<TAV::Abstract> object = notebook;
  xml.SerializeDynamic("Object", object);
  TAV::SerialXMLRead reader;
  reader.Parse(xml.GetText());
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  NotebookPtr copy = TAV::DynamicCast<GUI::Notebook>(read);
  ASSERT_TRUE(copy) << xml.GetText();
  EXPECT_EQ(copy->m_TabDirection, Direction::E_Down);
  ASSERT_EQ(copy->m_Tabs.size(), 2) << xml.GetText();
  ASSERT_EQ(copy->m_Children.size(), 2) << xml.GetText();
  EXPECT_EQ(copy->m_Tabs[1].m_Text, "B");
  EXPECT_TRUE(copy->m_Tabs[1].m_CloseButton);
  EXPECT_EQ(copy->m_Tabs[0].m_Notebook.lock(), copy);
  EXPECT_FALSE(copy->m_Tabs[0].m_Control);
  if (mBoxes.empty()) PlaceBox();
  mBoxes.front()->Func__Add_Children(copy);
  Drain();
  EXPECT_EQ(copy->m_Tabs[0].m_Control, copy->m_Children[0]);
  ExpectPagesOfTabs(*copy);
}

// A page control destroyed by itself leaves its page empty: the tab stays,
// and selecting it after the widget has gone shows nothing.
TEST_F(Notebooks, APageControlDestroyedAloneLeavesItsPageEmpty) {
  NotebookPtr notebook = Child({"A", "B"});
  notebook->m_Tabs[1].m_Control->Func_Destroy();
  EXPECT_EQ(Book(*notebook)->get_tab(1).page, nullptr);
  GUI::Func_Tick();
  notebook->Set_SelectedTabIndex(1);
  notebook->Func_Refresh({});
  Pump();
  Drain();
  EXPECT_EQ(notebook->Get_SelectedTabIndex(), 1);
}

// The notebook itself or one of its ancestors as a page would close a loop:
// refused as a child is, nothing added.
TEST_F(Notebooks, ANotebookOrItsAncestorIsNoPage) {
  NotebookPtr notebook = Child({"A"});
  for (const TAV::StrongPtr<GUI::Control>& page :
       {TAV::StrongPtr<GUI::Control>(notebook), TAV::StrongPtr<GUI::Control>(mBoxes.front())}) {
    LogCapture log;
    notebook->Func_AddTab(page, "loop", nullptr, nullptr, false);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Cannot add a control to its own subtree."});
    EXPECT_EQ(notebook->m_Tabs.size(), 1);
    EXPECT_EQ(notebook->m_Children.size(), 1);
  }
  ExpectPagesOfTabs(*notebook);
}

// A tab lives in a growing array: its copies and moves keep every member
// (the copy observes the same notebook, holds the same page, icon and
// data), a move leaves the source empty, and a tab assigned to itself, by
// copy or by move, stays as it was.
TEST_F(Notebooks, ATabsCopiesMovesAndSelfAssignmentsKeepEveryMember) {
  const NotebookPtr notebook = GUI::Notebook::Func__New();
  const TAV::StrongPtr<Root::Image> icon = Root::Image::Func__New();
  GUI::NotebookTab source;
  source.m_Notebook = notebook;
  source.m_Control = Page("Page");
  source.m_Text = "A caption long enough to be kept apart from the tab";
  source.m_Icon = icon;
  source.m_Data = Root::Image::Func__New();
  source.m_CloseButton = true;
  const GUI::NotebookTab kept = source;
  const auto expectKept = [&](const GUI::NotebookTab& tab) {
    EXPECT_EQ(tab.m_Notebook.lock(), notebook);
    EXPECT_EQ(tab.m_Control, kept.m_Control);
    EXPECT_EQ(tab.m_Text, kept.m_Text);
    EXPECT_EQ(tab.m_Icon.lock(), icon);
    EXPECT_EQ(tab.m_Data, kept.m_Data);
    EXPECT_TRUE(tab.m_CloseButton);
  };
  const auto expectEmpty = [](const GUI::NotebookTab& tab) {
    EXPECT_TRUE(!tab.m_Notebook.lock() && !tab.m_Control && tab.m_Text.empty() && !tab.m_Icon.lock() && !tab.m_Data);
  };
  const struct {
    const char* what;
    bool moves;
    GUI::NotebookTab (*make)(GUI::NotebookTab& from);
  } cases[] = {
      {"copy construction", false, [](GUI::NotebookTab& from) { return GUI::NotebookTab(from); }},
      {"copy assignment", false, [](GUI::NotebookTab& from) { GUI::NotebookTab to; to = from; return to; }},
      {"self copy assignment", false, [](GUI::NotebookTab& from) {
         GUI::NotebookTab& self = from;
         from = self;
         return from;
       }},
      {"self move assignment", false, [](GUI::NotebookTab& from) {
         GUI::NotebookTab& self = from;
         from = std::move(self);
         return from;
       }},
      {"move construction", true, [](GUI::NotebookTab& from) { return GUI::NotebookTab(std::move(from)); }},
      {"move assignment", true, [](GUI::NotebookTab& from) {
         GUI::NotebookTab to;
         to.m_Text = "replaced";
         to = std::move(from);
         return to;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GUI::NotebookTab from = source;
    expectKept(c.make(from));
    if (c.moves) {
      expectEmpty(from);
    } else {
      expectKept(from);
    }
  }
}

}  // namespace
}  // namespace tavtest
