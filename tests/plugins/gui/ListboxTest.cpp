// GUI.Listbox on real toolkit list boxes, check lists and combo boxes on
// the headless window system: its defaults, the items and their IDs, the
// selection stored before the widget and read back from it, the selected
// IDs and text, the widget and style word each style makes (styles outside
// the five included), the colours handed to it, its stored form, what
// survives its widget, its events from injected input, and its pictures
// against golden images.
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "model/system/SystemInfo.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "plugins/gui/controls/Listbox.h"
#include "toolkit/ComboBox.h"
#include "toolkit/Font.h"
#include "toolkit/ListBox.h"

namespace tavtest {
namespace {

using ListboxPtr = TAV::StrongPtr<GUI::Listbox>;
using Theme = GUI::Control::Enum_ControlTheme;
using ListStyle = GUI::Listbox::Enum_ListboxStyle;
using Ints = TAV::Array<int32_t>;
namespace ui = platform::ui;

class Listboxes : public GUIEvents {
 protected:
  // A live list box of four items, set up by `prepare` before it gets its
  // widget.
  ListboxPtr Child(const std::function<void(GUI::Listbox&)>& prepare = {}) {
    return PlaceChild<GUI::Listbox>(
        [&](GUI::Listbox& list) {
          list.m_Items = {"Alpha", "Beta", "Gamma", "Delta"};
          if (prepare) prepare(list);
        },
        {10, 10, 160, 120});
  }
  static gui_item_list* Widget(const GUI::Listbox& list) { return dynamic_cast<gui_item_list*>(list.GetWidget()); }
  static std::vector<int> Selection(const GUI::Listbox& list) {
    std::vector<int> selected;
    Widget(list)->get_selected_items(selected);
    return selected;
  }
  static String Stored(const ListboxPtr& list) {
    TAV::SerialXMLWrite xml;
    TAV::StrongPtr<TAV::Abstract> object = list;
    xml.SerializeDynamic("Object", object);
    return xml.GetText();
  }
  // A click on the first item.
  void ClickFirst(const GUI::Listbox& list) {
    MoveTo(*list.GetWidget(), {12, 6});
    Button(ui::MouseButton::Left, true);
    Button(ui::MouseButton::Left, false);
  }
  // The events run, by name, in order.
  static std::vector<std::string> Raised(const GUI::Listbox& list) {
    std::vector<std::string> names;
    for (const HandlerRun& run : Runs()) names.push_back(run.owner == &list ? "Selected" : "Changed");
    return names;
  }
  // Changed records with no owner, Selected with the list box as owner.
  static void ChangedRun(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                         const TAV::Array<Root::Variant>& arguments) {
    GUIEvents::Record({}, {}, arguments);
  }
  static void SelectedRun(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract>,
                          const TAV::Array<Root::Variant>& arguments) {
    GUIEvents::Record(object, object, arguments);
  }
};

TEST_F(Listboxes, ANewListBoxIsAPlainEmptyListWithNothingSelectedAndStoresNothing) {
  ListboxPtr list = GUI::Listbox::Func__New();
  EXPECT_EQ(list->Get_Style(), ListStyle::E_Simple);
  EXPECT_EQ(list->Get_Items().size(), 0);
  EXPECT_EQ(list->m_IDs.size(), 0);
  EXPECT_EQ(list->Get_SelectedIndex(), -1);
  EXPECT_EQ(list->Get_SelectedIndices().size(), 0);
  EXPECT_EQ(list->Get_SelectedID(), -1);
  EXPECT_EQ(list->Get_SelectedText(), "");
  for (const Root::Color* color : {&list->m_ArrowColor, &list->m_ScrollbarColor, &list->m_ScrollbarBackgroundColor,
                                   &list->m_BorderLightColor, &list->m_BorderDarkColor,
                                   &list->m_SelectedBackgroundColor, &list->m_SelectedTextColor})
    EXPECT_EQ(*color, Root::Color(0, 0, 0, 0));
  EXPECT_FALSE(list->m__Override_ArrowColor || list->m__Override_SelectedTextColor);
  const String xml = Stored(list);
  for (const char* name : {"Style", "Items", "IDs", "ArrowColor", "SelectedIndex", "Event_Selected"})
    EXPECT_EQ(xml.find(String("<") + name), String::npos) << name << "\n" << xml;
}

// IDs follow the number of items set as a whole, not one added.
TEST_F(Listboxes, SettingTheItemsResizesTheIDsAndAddingOneDoesNot) {
  ListboxPtr list = GUI::Listbox::Func__New();
  list->m_IDs = {7, 8, 9, 10, 11};
  list->Set_Items({"a", "b", "c"});
  EXPECT_EQ(list->m_IDs, (Ints{7, 8, 9}));
  list->m_IDs = {7};
  list->Set_Items({"a", "b", "c"});
  EXPECT_EQ(list->m_IDs, (Ints{7, 0, 0}));
  list->Func__Add_Items("d");
  EXPECT_EQ(list->Get_Items().size(), 4);
  EXPECT_EQ(list->m_IDs.size(), 3);

  // On a live list the widget takes them, in every style.
  for (const ListStyle style : {ListStyle::E_Simple, ListStyle::E_Checkbox, ListStyle::E_Dropdown}) {
    ListboxPtr live = Child([&](GUI::Listbox& l) { l.m_Style = style; });
    live->Set_Items({"x", "y"});
    live->Func__Add_Items("z");
    EXPECT_EQ(Widget(*live)->get_item_count(), 3);
    EXPECT_EQ(Widget(*live)->get_item_text(2), "z");
    live->Func__RemoveAt_Items(0);
    EXPECT_EQ(Widget(*live)->get_item_text(0), "y");
    live->Func_Destroy();
  }
}

// Index 2 stored before the widget, or -1 with {0, 3} in a multiple list,
// shows in the new widget, native and custom-drawn.
TEST_F(Listboxes, ASelectionStoredBeforeCreationAppearsInTheNewWidget) {
  for (const Theme theme : {Theme::E_Default, Theme::E_Custom}) {
    ListboxPtr single = Child([&](GUI::Listbox& l) {
      l.Set_Theme(theme);
      l.Set_SelectedIndex(2);
    });
    EXPECT_EQ(Selection(*single), std::vector<int>{2});
    EXPECT_EQ(single->Get_SelectedIndex(), 2);
    EXPECT_EQ(single->Get_SelectedText(), "Gamma");
    ListboxPtr multiple = Child([&](GUI::Listbox& l) {
      l.Set_Theme(theme);
      l.m_Style = ListStyle::E_MultiSelect;
      l.Set_SelectedIndices({0, 3});
    });
    EXPECT_EQ(Selection(*multiple), (std::vector<int>{0, 3}));
    EXPECT_EQ(multiple->Get_SelectedIndices(), (Ints{0, 3}));
    multiple->Func__RemoveAt_SelectedIndices(0);
    EXPECT_EQ(Selection(*multiple), std::vector<int>{3});
    multiple->Func__Add_SelectedIndices(1);
    EXPECT_EQ(Selection(*multiple), (std::vector<int>{1, 3}));
    single->Func_Destroy();
    multiple->Func_Destroy();
  }
}

// IDs map to their first position, one that is not there to no selection;
// a selected index past the IDs reads -1.
TEST_F(Listboxes, TheSelectedIDsAreTheSelectedIndicesThroughTheIDs) {
  ListboxPtr list = Child([](GUI::Listbox& l) {
    l.m_Style = ListStyle::E_MultiSelect;
    l.m_IDs = {40, 10, 30, 10};
  });
  list->Set_SelectedIDs({30, 10});
  EXPECT_EQ(Selection(*list), (std::vector<int>{1, 2}));
  EXPECT_EQ(list->Get_SelectedIDs(), (Ints{10, 30}));
  list->Func__Add_SelectedIDs(40);
  EXPECT_EQ(list->Func__Size_SelectedIDs(), 3);
  EXPECT_EQ(list->Func__GetAt_SelectedIDs(0), 40);
  list->Func__Remove_SelectedIDs(10);
  EXPECT_EQ(list->Get_SelectedIDs(), (Ints{40, 30}));
  list->Func__Clear_SelectedIDs();
  EXPECT_EQ(list->Get_SelectedIDs().size(), 0);
  list->Set_SelectedIDs({99});
  EXPECT_TRUE(Selection(*list).empty());

  ListboxPtr single = Child([](GUI::Listbox& l) { l.m_IDs = {5, 6}; });
  single->Set_SelectedID(6);
  EXPECT_EQ(single->Get_SelectedIndex(), 1);
  EXPECT_EQ(single->Get_SelectedID(), 6);
  single->Set_SelectedIndex(3);
  EXPECT_EQ(single->Get_SelectedID(), -1);
  EXPECT_EQ(single->Get_SelectedIDs(), Ints{-1});
}

// The text of a selected item, none without a selection, the field's in an
// editable drop-down; a text that is no item selects nothing and goes to
// that field.
TEST_F(Listboxes, TheSelectedTextIsTheItemsOrTheEditFields) {
  ListboxPtr list = Child();
  EXPECT_EQ(list->Get_SelectedText(), "");
  list->Set_SelectedText("Delta");
  EXPECT_EQ(list->Get_SelectedIndex(), 3);
  list->Set_SelectedText("Omega");
  EXPECT_EQ(list->Get_SelectedIndex(), -1);
  EXPECT_EQ(list->Get_SelectedText(), "");

  ListboxPtr edit = Child([](GUI::Listbox& l) { l.m_Style = ListStyle::E_DropdownEdit; });
  edit->Set_SelectedText("Beta");
  EXPECT_EQ(edit->Get_SelectedIndex(), 1);
  EXPECT_EQ(edit->Get_SelectedText(), "Beta");
  edit->Set_SelectedText("Typed");
  EXPECT_EQ(edit->Get_SelectedIndex(), -1);
  EXPECT_EQ(edit->Get_SelectedText(), "Typed");
}

// A frozen editable drop-down takes no typing: its field is disabled, the
// combo box itself stays enabled.
TEST_F(Listboxes, AFrozenEditableDropDownDisablesItsField) {
  for (const bool frozen : {false, true}) {
    ListboxPtr list = Child([&](GUI::Listbox& l) {
      l.m_Style = ListStyle::E_DropdownEdit;
      l.m_Frozen = frozen;
    });
    const ui::WindowHandle combo = list->GetWidget()->get_handle();
    const ui::WindowHandle field = ui::GetComboBoxParts(combo).field;
    ASSERT_NE(field, ui::kNoWindow) << frozen;
    EXPECT_EQ(ui::IsWindowEnabled(field), !frozen);
    EXPECT_TRUE(ui::IsWindowEnabled(combo));
    list->m_Frozen = false;
    list->Func_Destroy();
  }
}

// A selected index at or past the number of items (stored before the
// widget, or left by inserting and removing items) answers an empty text.
TEST_F(Listboxes, ASelectedIndexPastTheItemsHasNoText) {
  LogCapture log;
  ListboxPtr loose = GUI::Listbox::Func__New();
  loose->m_Items = {"a", "b", "c"};
  loose->Set_SelectedIndex(5);
  EXPECT_EQ(loose->Get_SelectedText(), "");
  loose->Set_SelectedIndex(3);
  EXPECT_EQ(loose->Get_SelectedText(), "");
  loose->Set_SelectedIndex(-4);
  EXPECT_EQ(loose->Get_SelectedText(), "");
  loose->Set_SelectedIndex(2);
  EXPECT_EQ(loose->Get_SelectedText(), "c");

  // The widget keeps four rows while the items lose two.
  ListboxPtr list = Child([](GUI::Listbox& l) { l.Set_SelectedIndex(3); });
  list->m_Items.remove(3);
  list->m_Items.remove(2);
  EXPECT_EQ(list->Get_SelectedIndex(), 3);
  EXPECT_EQ(list->Get_SelectedText(), "");
  // Not an element outside the items, which the array reports.
  EXPECT_EQ(log.Messages(), std::vector<std::string>());
}

// Each style's widget and style word (bit 0 for the multiple list and the
// drop-down list only), custom-drawn for theme Custom; a style outside the
// five makes a plain list and stays stored as written.
TEST_F(Listboxes, EachStyleMakesItsWidgetAndAStyleOutsideTheFiveAPlainList) {
  const struct {
    int style;
    std::int32_t type;
    std::int32_t word;
  } cases[] = {{0, gui_type::listbox, 0},      {1, gui_type::listbox, 1},  {2, gui_type::check_listbox, 0},
               {3, gui_type::combobox, 1},     {4, gui_type::combobox, 0}, {7, gui_type::listbox, 0},
               {-1, gui_type::listbox, 0}};
  for (const auto& c : cases) {
    for (const Theme theme : {Theme::E_Default, Theme::E_Custom}) {
      ListboxPtr list = Child([&](GUI::Listbox& l) {
        l.Set_Theme(theme);
        l.m_Style = static_cast<ListStyle>(c.style);
        l.Set_SelectedIndex(1);
      });
      const bool custom = theme == Theme::E_Custom;
      ASSERT_TRUE(list->GetWidget()) << c.style;
      EXPECT_EQ(list->GetWidget()->get_type_id(), c.type) << c.style;
      EXPECT_EQ(list->GetWidget()->get_style(), c.word | (custom ? gui_style::custom : 0)) << c.style;
      EXPECT_EQ(Widget(*list)->get_item_count(), 4) << c.style;
      EXPECT_EQ(Selection(*list), std::vector<int>{1}) << c.style;
      if (c.style != 1 && c.style != 2) {
        EXPECT_EQ(list->Get_SelectedText(), "Beta") << c.style;
      }
      EXPECT_EQ(static_cast<int>(list->Get_Style()), c.style);
      list->Func_Destroy();
    }
  }
}

// All 21 keys reach the widget, a colour that is not set included; a
// visible background colour with theme Default makes the list custom-drawn.
TEST_F(Listboxes, TheColoursReachTheWidgetAndABackgroundMakesItCustomDrawn) {
  ListboxPtr list = Child([](GUI::Listbox& l) {
    l.m_BackgroundColor = {250, 250, 240, 255};
    l.m_SelectedBackgroundColor = {200, 30, 30, 255};
    l.m_BorderDarkColor = {1, 2, 3, 255};
    l.Set_Theme(Theme::E_Default);
  });
  EXPECT_EQ(list->Get_ConcreteTheme(), Theme::E_Custom);
  ASSERT_TRUE(list->GetWidget());
  EXPECT_NE(list->GetWidget()->get_style() & gui_style::custom, 0);
  const gui_property_map colors = list->GetWidget()->get_properties();
  EXPECT_EQ(colors.size(), 21u);
  const auto color = [&](const char* key) { return std::get<gui_color>(colors.at(key)); };
  EXPECT_EQ(color("listbox-selection-color"), gui_color::from_packed(list->m_SelectedBackgroundColor.Get_ABGR()));
  EXPECT_EQ(color("listbox-background-color"), gui_color::from_packed(list->m_BackgroundColor.Get_ABGR()));
  for (const char* key : {"disabled-border-color", "dark-border-color", "scrollbar-dark-border-color",
                          "listbox-scrollbar-dark-border-color"})
    EXPECT_EQ(color(key), gui_color::from_packed(list->m_BorderDarkColor.Get_ABGR())) << key;
  EXPECT_EQ(color("arrow-color"), gui_color::from_packed(0));
}

// The stored form keeps the IDs and not the selection; read back it is an
// equal list box.
TEST_F(Listboxes, TheStoredFormKeepsTheIDsAndNotTheSelection) {
  ListboxPtr list = GUI::Listbox::Func__New();
  list->m_Style = ListStyle::E_Dropdown;
  list->Set_Items({"a", "b"});
  list->m_IDs = {4, 5};
  list->m_ArrowColor = {9, 9, 9, 255};
  list->m__Override_ArrowColor = true;
  const String xml = Stored(list);
  EXPECT_NE(xml.find("Dropdown"), String::npos) << xml;
  EXPECT_NE(xml.find("IDs1=\"5\""), String::npos) << xml;
  TAV::SerialXMLRead reader;
  reader.Parse(xml);
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  auto* copy = dynamic_cast<GUI::Listbox*>(read.Ptr());
  ASSERT_TRUE(copy);
  EXPECT_EQ(*copy, *list);
  list->Set_SelectedIndex(1);
  EXPECT_EQ(Stored(list), xml);
}

// The selection the user made survives a new Style and the widget's
// destruction: one index as SelectedIndex, several as SelectedIndices.
TEST_F(Listboxes, TheUsersSelectionSurvivesANewStyleAndDestroy) {
  ListboxPtr list = Child([](GUI::Listbox& l) { l.Set_SelectedIndex(0); });
  // As a click leaves it, behind the control's back.
  Widget(*list)->select_item(2);
  list->Set_Style(ListStyle::E_Dropdown);
  ASSERT_TRUE(list->GetWidget());
  EXPECT_EQ(list->GetWidget()->get_type_id(), gui_type::combobox);
  EXPECT_EQ(Selection(*list), std::vector<int>{2});
  Widget(*list)->select_item(3);
  list->Func_Destroy();
  EXPECT_EQ(list->Get_SelectedIndex(), 3);

  ListboxPtr multiple = Child([](GUI::Listbox& l) {
    l.m_Style = ListStyle::E_MultiSelect;
    l.Set_SelectedIndices({0});
  });
  Widget(*multiple)->select_item(1);
  Widget(*multiple)->select_item(3);
  multiple->Set_Style(ListStyle::E_Checkbox);
  ASSERT_TRUE(multiple->GetWidget());
  EXPECT_EQ(Selection(*multiple), (std::vector<int>{0, 1, 3}));
}

// A shown list box switched through every style hands each new widget all
// its items in order, and the selected item stays selected and is what a
// drop-down's field shows.
TEST_F(Listboxes, EachNewStyleGetsEveryItemInOrderAndKeepsTheSelection) {
  const TAV::Array<String> items = {"b", "", "a", "b", "\xc3\xa9t\xc3\xa9", "Gamma"};
  ListboxPtr list = Child([&](GUI::Listbox& l) {
    l.m_Items = items;
    l.Set_SelectedIndex(4);
  });
  for (const ListStyle style : {ListStyle::E_Dropdown, ListStyle::E_DropdownEdit, ListStyle::E_Simple,
                                ListStyle::E_Dropdown, ListStyle::E_Checkbox, ListStyle::E_MultiSelect}) {
    list->Set_Style(style);
    gui_item_list* widget = Widget(*list);
    ASSERT_TRUE(widget);
    ASSERT_EQ(widget->get_item_count(), items.size()) << static_cast<int>(style);
    for (int i = 0; i < items.size(); ++i) EXPECT_EQ(widget->get_item_text(i), items[i]) << i;
    EXPECT_EQ(Selection(*list), std::vector<int>{4}) << static_cast<int>(style);
    if (style == ListStyle::E_Dropdown || style == ListStyle::E_DropdownEdit) {
      EXPECT_EQ(widget->get_text(), "\xc3\xa9t\xc3\xa9") << static_cast<int>(style);
    }
  }
}

void CancelListbox(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                   const TAV::Array<Root::Variant>& arguments) {
  GUIEvents::Record({}, {}, arguments);
  Root::SystemInfo::Set_CancelEvent(true);
}

// A click on a plain list raises Changed, then Selected; on a check list
// Selected alone; a key that changes a drop-down's choice Changed alone; a
// frozen list neither.
TEST_F(Listboxes, EachLookRaisesItsEventsAndAFrozenListNone) {
  const struct {
    const char* what;
    ListStyle style;
    Theme theme;
    bool frozen;
    std::vector<std::string> raised;
  } cases[] = {
      {"plain", ListStyle::E_Simple, Theme::E_Default, false, {"Changed", "Selected"}},
      {"plain custom-drawn", ListStyle::E_Simple, Theme::E_Custom, false, {"Changed", "Selected"}},
      {"multiple", ListStyle::E_MultiSelect, Theme::E_Default, false, {"Changed", "Selected"}},
      {"check list", ListStyle::E_Checkbox, Theme::E_Default, false, {"Selected"}},
      {"drop-down", ListStyle::E_Dropdown, Theme::E_Default, false, {"Changed"}},
      {"editable drop-down", ListStyle::E_DropdownEdit, Theme::E_Default, false, {"Changed"}},
      {"frozen", ListStyle::E_Simple, Theme::E_Default, true, {}},
  };
  for (const auto& c : cases) {
    ListboxPtr list = Child([&](GUI::Listbox& l) {
      l.Set_Theme(c.theme);
      l.m_Style = c.style;
      l.m_Frozen = c.frozen;
    });
    list->evt_Changed = Internal(&ChangedRun);
    list->evt_Selected = Internal(&SelectedRun);
    Runs().clear();
    if (c.style == ListStyle::E_Dropdown || c.style == ListStyle::E_DropdownEdit) {
      list->Set_Focused(true);
      Drain();
      Key(ui::Key::Down, true);
      Key(ui::Key::Down, false);
    } else {
      ClickFirst(*list);
    }
    EXPECT_EQ(Raised(*list), c.raised) << c.what;
    if (!c.frozen) {
      EXPECT_EQ(Selection(*list), std::vector<int>{0}) << c.what;
    }
    list->m_Frozen = false;
    list->Func_Destroy();
  }
  // A cancelled Changed still lets Selected run; the mark goes back to the
  // toolkit.
  ListboxPtr list = Child();
  list->evt_Changed = Internal(&CancelListbox);
  list->evt_Selected = Internal(&SelectedRun);
  Runs().clear();
  gui_event event(list->GetWidget());
  GUI::gListboxListener.on_select(event, reinterpret_cast<std::intptr_t>(&list->mWeakThis));
  EXPECT_EQ(Raised(*list), (std::vector<std::string>{"Changed", "Selected"}));
  EXPECT_TRUE(event.is_handled());
}

TEST_F(Listboxes, NativeCustomDrawnAndCheckListsLookAsBefore) {
  const struct {
    const char* golden;
    ListStyle style;
    Theme theme;
  } cases[] = {{"listbox_native", ListStyle::E_Simple, Theme::E_Default},
               {"listbox_checkbox_native", ListStyle::E_Checkbox, Theme::E_Default},
               {"listbox_dropdown_native", ListStyle::E_Dropdown, Theme::E_Default},
               // No colours set: the custom look's own white field and highlight.
               {"listbox_custom", ListStyle::E_Simple, Theme::E_Custom},
               {"listbox_checkbox_custom", ListStyle::E_Checkbox, Theme::E_Custom}};
  for (const auto& c : cases) {
    ListboxPtr list = Child([&](GUI::Listbox& l) {
      l.Set_Theme(c.theme);
      l.m_Style = c.style;
      l.Set_SelectedIndex(1);
      // The check list measures its rows in its font.
      if (c.style == ListStyle::E_Checkbox) l.m_Font = {"DejaVu Sans", 16, 0.f, false, false};
    });
    if (c.style == ListStyle::E_Checkbox) {
      ASSERT_NE(list->GetWidget()->get_font(), nullptr);
      EXPECT_EQ(list->GetWidget()->get_font()->get_size(), 16);
    }
    EXPECT_TRUE(MatchesGolden(c.golden, GUIEvents::Shown(*list->GetWidget()))) << c.golden;
    list->Func_Destroy();
  }
  // A custom-drawn list with a background and a selection colour.
  ListboxPtr colored = Child([](GUI::Listbox& l) {
    l.m_BackgroundColor = {250, 245, 220, 255};
    l.m_SelectedBackgroundColor = {40, 120, 40, 255};
    l.m_SelectedTextColor = {255, 255, 255, 255};
    l.Set_Theme(Theme::E_Default);
    l.Set_SelectedIndex(2);
  });
  EXPECT_TRUE(MatchesGolden("listbox_colors_custom", GUIEvents::Shown(*colored->GetWidget())));
}

}  // namespace
}  // namespace tavtest
