/*
 * Registers self-checks of how menu bars and labels are reached by member path and how they
 * survive being written and read back. Each entry starts from a maker of a sample object. It adds
 * either a check that reads and writes through paths, or a maker of a fresh object and a
 * comparison of the written object with the one read. The path checks depend on the exact shape
 * and starting values of their samples, so a maker and its check must change together.
 */
#include "plugins/gui/lifecycle/SerialChecks.h"

#include <type_traits>
#include <utility>

#include "base/Variant.h"
#include "model/api/APINode.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/window/Menu.h"
#include "plugins/gui/window/Menubar.h"
#include "plugins/root/selftest/SelfTests.h"

namespace GUI {

namespace {

// A menu with a text, so that what is read back tells the menus apart.
TAV::StrongPtr<Menu> SerialCheckMenu(const char* text) {
  TAV::StrongPtr<Menu> menu = Menu::Func__New();
  menu->m_Text = text;
  return menu;
}

// Index 0 picks the first menu and -1 asks for the size of its own list. The sample's one menu has
// no sub-menus, so 0 is expected, where CheckMenubarPaths expects 1.
void SerialCheckSecondMenubar(TAV::Abstract& menubar) {
  Root::SelfCheck(Root::ReadSerialPath(menubar, {"Menus", "Menus"}, {0, -1}).Get_Int() == 0,
                  "serial.mVariant.Get_Int() == 0");
}

// Needs a label whose font is not yet bold, which is why it is registered with SerialFreshLabel
// and not SerialBoldLabel. The write through the path is then confirmed twice, by the getter and
// by the path.
void SerialCheckLabelFont(TAV::Abstract& label) {
  Label& labelA = static_cast<Label&>(label);
  Root::SelfCheck(labelA.Get_Font().m_Bold == false, "labelA->Get_Font().Get_Bold() == false");
  Root::WriteSerialPath(labelA, {"Font", "Bold"}, {-1, -1}, Root::Variant(true));
  Root::SelfCheck(labelA.Get_Font().m_Bold == true, "labelA->Get_Font().Get_Bold() == true");
  Root::SelfCheck(Root::ReadSerialPath(labelA, {"Font", "Bold"}, {-1, -1}).Get_Bool() == true,
                  "serial.mVariant.Get_Bool() == true");
}

TAV::StrongPtr<TAV::Abstract> SerialSecondMenubar() {
  TAV::StrongPtr<Menubar> menubar = Menubar::Func__New();
  menubar->Func__Add_Menus(SerialCheckMenu("Only"));
  return menubar;
}

TAV::StrongPtr<TAV::Abstract> SerialBoldLabel() {
  TAV::StrongPtr<Label> label = Label::Func__New();
  // Set as the path check sets it: the font overrides the style then.
  Root::WriteSerialPath(*label, {"Font", "Bold"}, {-1, -1}, Root::Variant(true));
  // Gives the comparison a text to tell apart as well as the font.
  label->Set_Text("Bold");
  return label;
}

TAV::StrongPtr<TAV::Abstract> SerialFreshMenubar() { return Menubar::Func__New(); }
TAV::StrongPtr<TAV::Abstract> SerialFreshLabel() { return Label::Func__New(); }

// Equal by the class's equality, with the owned menus compared the same
// way one by one where the equality compares their pointers. The menus are
// set aside for the comparison and put back.
template <class T> bool SerialSameWithMenus(const T& written, const T& read) {
  // The constness is cast away only for the swaps below. The two arguments must be distinct
  // objects: with one object passed twice, the second swap back would take its menus out again.
  T& a = const_cast<T&>(written);
  T& b = const_cast<T&>(read);
  TAV::Array<TAV::StrongPtr<Menu>> menusA, menusB;
  std::swap(menusA, a.m_Menus);
  std::swap(menusB, b.m_Menus);
  // With both lists taken out, the equality judges the remaining members alone. The result is kept
  // rather than returned at once, so the menus go back after a mismatch too.
  const bool same = a == b;
  std::swap(menusA, a.m_Menus);
  std::swap(menusB, b.m_Menus);
  // Equal sizes are settled first, because the loop indexes both lists by the size of one.
  if (!same || a.m_Menus.size() != b.m_Menus.size()) return false;
  // Recurses with Menu as the type until a menu has no sub-menus. For the sample bar the order is
  // the bar, First, Inner, Second, Third. An empty element on either side counts as a difference,
  // even when both are empty.
  for (int i = 0; i < a.m_Menus.size(); ++i)
    if (!a.m_Menus[i] || !b.m_Menus[i] || !SerialSameWithMenus(*a.m_Menus[i], *b.m_Menus[i])) return false;
  return true;
}

template <class T> bool SerialSameAs(const TAV::Abstract& written, const TAV::Abstract& read) {
  const T* a = dynamic_cast<const T*>(&written);
  const T* b = dynamic_cast<const T*>(&read);
  // An object of another class, on either side, counts as different.
  if (!a || !b) return false;
  // Chosen at compile time, so the menu comparison, which needs a member m_Menus, is not
  // instantiated for other classes.
  if constexpr (std::is_same_v<T, Menubar>) {
    return SerialSameWithMenus(*a, *b);
  } else {
    return *a == *b;
  }
}

}  // namespace

// Builds three menus, the first with one sub-menu. CheckMenubarPaths relies on these counts and
// positions.
TAV::StrongPtr<Menubar> NewSerialCheckMenubar() {
  TAV::StrongPtr<Menubar> menubar = Menubar::Func__New();
  TAV::StrongPtr<Menu> first = SerialCheckMenu("First");
  first->Func__Add_Menus(SerialCheckMenu("Inner"));
  menubar->Func__Add_Menus(first);
  menubar->Func__Add_Menus(SerialCheckMenu("Second"));
  menubar->Func__Add_Menus(SerialCheckMenu("Third"));
  return menubar;
}

// Expects the bar from NewSerialCheckMenubar and changes it, so it cannot be followed by a check
// that needs the original shape.
void CheckMenubarPaths(TAV::Abstract& menubar) {
  Menubar* menubarA = &static_cast<Menubar&>(menubar);
  using Root::ReadSerialPath;
  using Root::SelfCheck;
  SelfCheck(menubarA->Func__Size_Menus() == 3, "menubarA->Func__Size_Menus() == 3");
  SelfCheck(ReadSerialPath(*menubarA, {"Menus"}, {-1}).Get_Int() == 3, "serial.mVariant.Get_Int() == 3");
  SelfCheck(ReadSerialPath(*menubarA, {"Menus"}, {0}).Get_Pointer() == menubarA->Func__GetAt_Menus(0),
            "serial.mVariant.Get_Pointer() == menubarA->Func__GetAt_Menus(0)");
  // Names and indices pair up by position: {0, 0} is the first menu's first sub-menu, the one
  // called Inner.
  SelfCheck(ReadSerialPath(*menubarA, {"Menus", "Menus"}, {0, 0}).Get_Pointer() ==
                menubarA->Func__GetAt_Menus(0)->Func__GetAt_Menus(0),
            "serial.mVariant.Get_Pointer() == menubarA->Func__GetAt_Menus(0)->Func__GetAt_Menus(0)");
  SelfCheck(menubarA->Func__GetAt_Menus(0)->Func__Size_Menus() == 1,
            "menubarA->Func__GetAt_Menus(0)->Func__Size_Menus() == 1");
  SelfCheck(ReadSerialPath(*menubarA, {"Menus", "Menus"}, {0, -1}).Get_Int() == 1, "serial.mVariant.Get_Int() == 1");
  // The sub-menu gets a menu of its own: one element, then a menu there.
  Root::WriteSerialPath(*menubarA, {"Menus", "Menus", "Menus"}, {0, 0, -1}, Root::Variant(1));
  // The value is the class node of Menu, not a menu object, and goes with the flag for changing
  // the dynamic type. It follows the size write, which makes the list one element long.
  Root::WriteSerialPath(*menubarA, {"Menus", "Menus", "Menus"}, {0, 0, 0},
                        Root::Variant(TAV::StrongPtr<TAV::Abstract>(Menu::sType.lock())), TAV::kChangeDynamicType);
  // Still one: writing element 0 filled the existing place and did not append another.
  SelfCheck(menubarA->Func__GetAt_Menus(0)->Func__GetAt_Menus(0)->Func__Size_Menus() == 1,
            "menubarA->Func__GetAt_Menus(0)->Func__GetAt_Menus(0)->Func__Size_Menus() == 1");
}

void AddSerialChecks() {
  // Wraps the maker to return the base pointer type. Each call builds a new bar, so the changes
  // made by the path check do not reach the bar used for the comparison.
  const auto menubar = [] { return TAV::StrongPtr<TAV::Abstract>(NewSerialCheckMenubar()); };
  Root::AddSerialRoundTrip({"GUI.Menubar paths", menubar, nullptr, nullptr, &CheckMenubarPaths});
  Root::AddSerialRoundTrip(
      {"GUI.Menubar inner size", &SerialSecondMenubar, nullptr, nullptr, &SerialCheckSecondMenubar});
  Root::AddSerialRoundTrip({"GUI.Label font", &SerialFreshLabel, nullptr, nullptr, &SerialCheckLabelFont});
  // From here the entries give a fresh object and a comparison and leave out the path check; the
  // three above do the reverse.
  Root::AddSerialRoundTrip({"GUI.Menubar", menubar, &SerialFreshMenubar, &SerialSameAs<Menubar>});
  Root::AddSerialRoundTrip({"GUI.Label", &SerialBoldLabel, &SerialFreshLabel, &SerialSameAs<Label>});
}

}  // namespace GUI
