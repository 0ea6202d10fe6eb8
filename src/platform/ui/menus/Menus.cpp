// Menus: the menu records and their items, the menu bar of a top-level
// window (a row of its picture above the client area), the pop-up windows of
// open menus, and tracking: the pointer and the keys while a menu is open,
// from a press on the bar, the keyboard (Alt, F10, Alt with a mnemonic) or a
// modal pop-up. While a menu is tracked a message-only tracker window holds
// the capture and gets the keys; its pointer coordinates are the screen's.
#include "platform/ui/menus/Menus.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gdi/Text.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/MenuHooks.h"
#include "platform/ui/Queue.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/controls/ControlBase.h"

namespace platform::ui {

namespace menus {
namespace {

constexpr const char* kPopupClass = "MenuPopup";
constexpr const char* kTrackerClass = "MenuTracker";
constexpr Dip kEdge{3};          // the pop-up's raised frame and its padding
constexpr Dip kGutter{21};       // left of an item's text: room for the check or radio mark
constexpr Dip kArrowGutter{16};  // right of the text: room for a sub-menu's arrow
constexpr Dip kTextRight{8};
constexpr Dip kSeparatorHeight{9};
constexpr Dip kBarPadding{6};  // left and right of a bar item's text
// While the pointer rests on a scroll arrow, the menu scrolls an item at this interval.
constexpr std::uintptr_t kScrollTimer = 1;
constexpr int kScrollMilliseconds = 50;

struct Item {
  std::uint32_t id = 0;
  std::uint32_t type = 0;
  std::uint32_t state = 0;
  MenuHandle sub = kNoMenu;
  std::string text;
  bool Separator() const { return (type & MenuItemType::Separator) != 0; }
  bool Greyed() const { return (state & MenuItemState::Grayed) == MenuItemState::Grayed; }
  bool Choosable() const { return !Separator() && !Greyed(); }
};
struct Menu {
  std::vector<Item> items;
};

std::map<std::uintptr_t, Menu>& Menus() {
  static std::map<std::uintptr_t, Menu> menus;
  return menus;
}
std::uintptr_t gNextMenu = 1;  // handles are never reused within a run

Menu* FindMenu(MenuHandle menu) {
  auto it = Menus().find(static_cast<std::uintptr_t>(menu));
  return it == Menus().end() ? nullptr : &it->second;
}

struct Place {
  Menu* menu = nullptr;
  std::size_t index = 0;
};

// The item at a position, or the first with the identifier (the item itself
// before what its sub-menu holds).
std::optional<Place> Locate(MenuHandle handle, unsigned item, MenuBy by, int depth = 0) {
  Menu* menu = FindMenu(handle);
  if (!menu || depth > 64) return std::nullopt;
  if (by == MenuBy::Position) {
    if (item >= menu->items.size()) return std::nullopt;
    return Place{menu, item};
  }
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    if (menu->items[i].id == item && !menu->items[i].Separator()) return Place{menu, i};
    if (menu->items[i].sub != kNoMenu) {
      if (auto found = Locate(menu->items[i].sub, item, by, depth + 1)) return found;
    }
  }
  return std::nullopt;
}

// Whether `inner` is `outer` or lies in one of its sub-menus.
bool Holds(MenuHandle outer, MenuHandle inner, int depth = 0) {
  if (outer == inner) return true;
  const Menu* menu = FindMenu(outer);
  if (!menu || depth > 64) return false;
  return std::any_of(menu->items.begin(), menu->items.end(),
                     [&](const Item& item) { return item.sub != kNoMenu && Holds(item.sub, inner, depth + 1); });
}

void Apply(Item& item, const MenuItemInfo& info) {
  if (info.mask & MenuItemMask::Id) item.id = info.id;
  if (info.mask & MenuItemMask::Type) item.type = info.type;
  if (info.mask & MenuItemMask::State) item.state = info.state;
  if (info.mask & MenuItemMask::SubMenu) item.sub = info.subMenu;
  if (info.mask & MenuItemMask::String) item.text = info.text;
}

// Measuring and drawing in the menus' font (the system font).
gdi::ObjectHandle MenuFont() { return gdi::GetStockObject(gdi::StockObject::SystemFont); }
Size TextSize(const std::string& text) { return controls::MeasureMnemonicLabel(MenuFont(), text, 0); }
int LineHeight() { return TextSize(" ").height; }

// One text item's height, and that of the arrow rows of a scrolled menu.
int ItemHeight() { return LineHeight() + Dip{4}; }

// The items of a pop-up in its client coordinates, and its window size.
struct Layout {
  std::vector<Rect> items;
  Size size;
};
Layout PopupLayout(const Menu& menu) {
  Layout layout;
  int width = 0;
  for (const Item& item : menu.items) {
    if (!item.Separator()) width = std::max(width, TextSize(item.text).width);
  }
  width += kGutter + kArrowGutter + kTextRight;
  const int line = ItemHeight();
  int y = kEdge;
  layout.items.reserve(menu.items.size());
  for (const Item& item : menu.items) {
    const int height = item.Separator() ? kSeparatorHeight : line;
    layout.items.push_back({kEdge, y, kEdge + width, y + height});
    y += height;
  }
  layout.size = {width + 2 * kEdge, y + kEdge};
  return layout;
}

// The bar's items in the row's coordinates.
std::vector<Rect> BarLayout(const Menu& menu, int height) {
  std::vector<Rect> rects;
  int x = 0;
  for (const Item& item : menu.items) {
    const int width = TextSize(item.text).width + 2 * kBarPadding;
    rects.push_back({x, 0, x + width, height});
    x += width;
  }
  return rects;
}

// One open menu: its pop-up window, the item under the pointer or chosen by
// the keys, and its items as laid out when it opened. A menu taller than the
// room it has scrolls: its items show between an arrow row at each end,
// `offset` pixels of them scrolled away above.
struct Level {
  MenuHandle menu;
  WindowHandle window;
  int hot = -1;
  Layout layout;
  int height = 0;  // the window's
  bool scrolls = false;
  int offset = 0;
};

// What is tracked now.
struct Tracking {
  bool active = false;
  bool modal = false;  // a pop-up of TrackPopupMenu: the choice is posted when the call ends
  WindowHandle owner;  // gets the command
  WindowHandle bar;    // the window whose menu bar is in use (none for a pop-up)
  int barItem = -1;    // the bar's highlighted item
  std::vector<Level> levels;
  WindowHandle tracker;
  bool done = false;
  std::uint32_t chosen = 0;
  // A release chooses only after a press or a move away from where the
  // pointer was when the tracking began: the release of the click that
  // opened the menu is not a choice.
  Point origin;
  bool armed = false;
  // The scroll arrow the pointer rests on (direction 0: none).
  std::size_t arrowLevel = 0;
  int arrowDirection = 0;
};
Tracking gTracking;
std::function<std::uint32_t(MenuHandle)> gChooser;

Rect ScreenRectOf(WindowHandle window) { return GetWindowRect(window); }

// Headless, when no device input and no posted message waits, nothing a
// user does can arrive any more (the layer's own timers may still run).
bool NothingCanCome() {
  const detail::State& state = detail::TheState();
  return CurrentBackend() == BackendKind::Headless && state.input.events.empty() && state.posted.empty();
}

// The bar row of a window in screen coordinates.
Rect BarRow(WindowHandle window) {
  detail::RecordPtr r = detail::Find(window);
  if (!r || !r->IsTopLevel() || r->menu == 0) return {};
  const int height = detail::MenuBarRowOf(*r);
  const Point origin = ClientToScreen(window, {0, 0});
  return {origin.x, origin.y - height, origin.x + GetClientRect(window).Width(), origin.y};
}

// The bar item under the screen point; -1 for none.
int BarItemAt(WindowHandle window, Point screen) {
  const Rect row = BarRow(window);
  detail::RecordPtr r = detail::Find(window);
  const Menu* menu = r ? FindMenu(MenuHandle{r->menu}) : nullptr;
  if (!menu || !controls::Contains(row, screen)) return -1;
  const std::vector<Rect> rects = BarLayout(*menu, row.Height());
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (controls::Contains(rects[i].Offset(row.left, row.top), screen)) return static_cast<int>(i);
  }
  return -1;
}

void RedrawBar() {
  if (detail::RecordPtr r = detail::Find(gTracking.bar)) {
    r->pictureChanged = true;
    detail::NotifyBackend(r);
  }
}

Level* LevelOfWindow(WindowHandle window) {
  for (Level& level : gTracking.levels) {
    if (level.window == window) return &level;
  }
  return nullptr;
}

// The pointer leaves the arrow it rested on (or the arrow's menu went).
void LeaveArrow() {
  if (gTracking.arrowDirection == 0) return;
  gTracking.arrowDirection = 0;
  StopTimer(gTracking.tracker, kScrollTimer);
}

void CloseLevelsFrom(std::size_t first) {
  if (gTracking.arrowLevel >= first) LeaveArrow();
  while (gTracking.levels.size() > first) {
    const WindowHandle window = gTracking.levels.back().window;
    gTracking.levels.pop_back();
    DestroyWindow(window);
  }
}

// Ends the tracking: the pop-ups go, the capture and the keys come back;
// `chosen` is the command (0: none).
void End(std::uint32_t chosen) {
  if (!gTracking.active) return;
  CloseLevelsFrom(0);
  const WindowHandle tracker = std::exchange(gTracking.tracker, kNoWindow);
  gTracking.active = false;
  gTracking.done = true;
  gTracking.chosen = chosen;
  RedrawBar();
  gTracking.barItem = -1;
  if (GetCapture() == tracker) ReleaseCapture();
  DestroyWindow(tracker);
  const WindowHandle owner = gTracking.owner;
  gTracking.bar = kNoWindow;
  if (chosen != 0 && !gTracking.modal && IsWindow(owner)) {
    SendMessage(owner, Message::Command, MakeCommandParam(0, static_cast<std::uint16_t>(chosen)), 0);
  }
}

bool Start(WindowHandle owner, WindowHandle bar, bool modal) {
  if (gTracking.active) return false;
  const WindowHandle tracker = CreateWindow(0, kTrackerClass, "", 0, 0, 0, 0, 0, kMessageOnlyParent, 0);
  if (tracker == kNoWindow) return false;
  gTracking = Tracking{};
  gTracking.active = true;
  gTracking.modal = modal;
  gTracking.owner = owner;
  gTracking.bar = bar;
  gTracking.tracker = tracker;
  gTracking.origin = detail::TheState().input.routed;
  SetCapture(tracker);
  return true;
}

// The level's layout, made again when its menu's items changed in number
// while it was open.
const Layout& LayoutOf(Level& level) {
  const Menu* menu = FindMenu(level.menu);
  if (menu && menu->items.size() != level.layout.items.size()) level.layout = PopupLayout(*menu);
  return level.layout;
}

// Where a level's items show in its window, from top to bottom.
struct Band {
  int top = 0;
  int bottom = 0;
};
Band ItemBand(const Level& level) {
  const int arrow = level.scrolls ? ItemHeight() : 0;
  return {kEdge + arrow, level.height - kEdge - arrow};
}

int MaxOffset(Level& level) {
  const Band band = ItemBand(level);
  return std::max(0, LayoutOf(level).size.height - 2 * kEdge - (band.bottom - band.top));
}

// An item's rectangle in its window as the level is scrolled now.
Rect ShownItem(Level& level, std::size_t index) {
  return LayoutOf(level).items[index].Offset(0, ItemBand(level).top - kEdge - level.offset);
}

// Scrolls the level to the offset, kept within its range; the menus opened
// from it close. False when it did not move.
bool ScrollLevel(std::size_t levelIndex, int offset) {
  Level& level = gTracking.levels[levelIndex];
  offset = std::clamp(offset, 0, MaxOffset(level));
  if (offset == level.offset) return false;
  level.offset = offset;
  InvalidateRect(level.window, nullptr, false);
  CloseLevelsFrom(levelIndex + 1);
  return true;
}

// Scrolls the level so that the whole item shows.
void ShowItem(std::size_t levelIndex, int index) {
  Level& level = gTracking.levels[levelIndex];
  if (!level.scrolls || index < 0 || static_cast<std::size_t>(index) >= LayoutOf(level).items.size()) return;
  const Rect item = LayoutOf(level).items[static_cast<std::size_t>(index)];
  const Band band = ItemBand(level);
  const int top = item.top - kEdge;
  const int bottom = item.bottom - kEdge;
  const int room = band.bottom - band.top;
  if (top < level.offset) {
    ScrollLevel(levelIndex, top);
  } else if (bottom > level.offset + room) {
    ScrollLevel(levelIndex, bottom - room);
  }
}

// Where a pop-up goes and how tall its window is.
struct Placement {
  Point at;
  int height = 0;
};
enum class Side {
  BelowTitle,  // a bar item's menu: below its title, else above it
  BelowPoint,  // a tracked pop-up: right of and below the point, else left of or above it
  Right,       // a sub-menu: right of its parent, else left of it
};

Size ScreenSize() { return {GetMetric(Metric::ScreenWidth), GetMetric(Metric::ScreenHeight)}; }

// A title's or a point's menu never covers what it opens from: it goes
// below, or above where only that side has room; where neither has, on the
// side with more room, scrolling.
Placement BelowOrAbove(const Rect& anchor, Size size, bool flipsLeft) {
  const Size screen = ScreenSize();
  Placement place{{anchor.left, anchor.bottom}, size.height};
  if (flipsLeft && place.at.x + size.width > screen.width && anchor.left >= size.width) {
    place.at.x = anchor.left - size.width;
  }
  place.at.x = std::clamp(place.at.x, 0, std::max(0, screen.width - size.width));
  const int below = screen.height - anchor.bottom;
  const int above = anchor.top;
  if (size.height <= below) return place;
  if (size.height <= above) {
    place.at.y = anchor.top - size.height;
  } else if (below >= above) {
    place.height = std::max(below, 0);
  } else {
    place.at.y = 0;
    place.height = above;
  }
  return place;
}

// A sub-menu's first item is level with its parent item; it moves up to
// stay on the screen, and one taller than the screen scrolls.
Placement Beside(const Rect& parentRow, Size size) {
  const Size screen = ScreenSize();
  Placement place{{parentRow.right - kEdge, parentRow.top - kEdge}, std::min(size.height, screen.height)};
  if (place.at.x + size.width > screen.width) place.at.x = parentRow.left - kEdge - size.width;
  place.at.x = std::clamp(place.at.x, 0, std::max(0, screen.width - size.width));
  place.at.y = std::clamp(place.at.y, 0, std::max(0, screen.height - place.height));
  return place;
}

// Opens the menu as a pop-up beside the anchor (screen coordinates): a bar
// item's title, the point of a tracked pop-up, or the row of the parent
// pop-up's item across that pop-up.
void Open(MenuHandle handle, const Rect& anchor, Side side, bool hotFirst) {
  const Menu* menu = FindMenu(handle);
  if (!menu) return;
  Level level{handle, kNoWindow, -1, PopupLayout(*menu)};
  const Size size = level.layout.size;
  const Placement place = side == Side::Right ? Beside(anchor, size) : BelowOrAbove(anchor, size, side == Side::BelowPoint);
  level.height = place.height;
  level.scrolls = place.height < size.height;
  level.window = CreateWindow(ExStyle::NoActivate | ExStyle::Topmost | ExStyle::ToolWindow, kPopupClass, "",
                              Style::Popup, place.at.x, place.at.y, size.width, place.height, gTracking.owner, 0);
  if (level.window == kNoWindow) return;
  if (hotFirst) {
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
      if (!menu->items[i].Separator()) {
        level.hot = static_cast<int>(i);
        break;
      }
    }
  }
  const WindowHandle window = level.window;
  gTracking.levels.push_back(std::move(level));
  SetWindowPosition(window, InsertAfter::Topmost, 0, 0, 0, 0,
                    PositionFlag::NoMove | PositionFlag::NoSize | PositionFlag::NoActivate);
  ShowWindow(window, ShowCommand::ShowNoActivate);
}

// Opens the bar item's menu below it (or only highlights it).
void OpenBarItem(int index, bool hotFirst) {
  CloseLevelsFrom(0);
  gTracking.barItem = index;
  RedrawBar();
  detail::RecordPtr r = detail::Find(gTracking.bar);
  const Menu* menu = r ? FindMenu(MenuHandle{r->menu}) : nullptr;
  if (!menu || index < 0 || index >= static_cast<int>(menu->items.size())) return;
  const Item& item = menu->items[static_cast<std::size_t>(index)];
  if (item.sub == kNoMenu || item.Greyed()) return;
  const Rect row = BarRow(gTracking.bar);
  const Rect rect = BarLayout(*menu, row.Height())[static_cast<std::size_t>(index)];
  Open(item.sub, rect.Offset(row.left, row.top), Side::BelowTitle, hotFirst);
}

// Opens the sub-menu of the level's hot item beside it.
void OpenSub(std::size_t levelIndex, bool hotFirst) {
  CloseLevelsFrom(levelIndex + 1);
  Level& level = gTracking.levels[levelIndex];
  const Menu* menu = FindMenu(level.menu);
  if (!menu || level.hot < 0 || level.hot >= static_cast<int>(menu->items.size())) return;
  const Item& item = menu->items[static_cast<std::size_t>(level.hot)];
  if (item.sub == kNoMenu || item.Greyed()) return;
  const Rect frame = ScreenRectOf(level.window);
  const Rect shown = ShownItem(level, static_cast<std::size_t>(level.hot));
  Open(item.sub, {frame.left, frame.top + shown.top, frame.right, frame.top + shown.bottom}, Side::Right, hotFirst);
}

void SetHot(std::size_t levelIndex, int hot) {
  Level& level = gTracking.levels[levelIndex];
  if (level.hot == hot) return;
  level.hot = hot;
  InvalidateRect(level.window, nullptr, false);
}

// What lies under a screen point on the pop-ups: a level, and in it an item
// (-1: none) or a scroll arrow (-1 the upper, 1 the lower; 0: none).
struct Hit {
  std::size_t level = 0;
  int item = -1;
  int arrow = 0;
};
std::optional<Hit> PopupHit(Point screen) {
  for (std::size_t k = gTracking.levels.size(); k-- > 0;) {
    Level& level = gTracking.levels[k];
    const Rect frame = ScreenRectOf(level.window);
    if (!controls::Contains(frame, screen)) continue;
    Hit hit{k};
    const Band band = ItemBand(level);
    const int y = screen.y - frame.top;
    if (level.scrolls && (y < band.top || y >= band.bottom)) {
      hit.arrow = y < band.top ? -1 : 1;
      return hit;
    }
    // The items lie in order from the top: the last one starting above the point.
    const std::vector<Rect>& items = LayoutOf(level).items;
    const Point inLayout{screen.x - frame.left, y - (band.top - kEdge - level.offset)};
    const auto after = std::upper_bound(items.begin(), items.end(), inLayout.y,
                                        [](int at, const Rect& item) { return at < item.top; });
    if (after != items.begin() && controls::Contains(*std::prev(after), inLayout)) {
      hit.item = static_cast<int>(std::prev(after) - items.begin());
    }
    return hit;
  }
  return std::nullopt;
}

const Item* ItemOf(const Level& level, int index) {
  const Menu* menu = FindMenu(level.menu);
  if (!menu || index < 0 || index >= static_cast<int>(menu->items.size())) return nullptr;
  return &menu->items[static_cast<std::size_t>(index)];
}

// The level's hot item is taken: a sub-menu opens, an enabled command ends the tracking.
void Take(std::size_t levelIndex) {
  const Level& level = gTracking.levels[levelIndex];
  const Item* item = ItemOf(level, level.hot);
  if (!item || !item->Choosable()) return;
  if (item->sub != kNoMenu) {
    OpenSub(levelIndex, true);
    return;
  }
  End(item->id);
}

// Scrolls the level by one item's height in the direction; false at its end.
bool ScrollStep(std::size_t levelIndex, int direction) {
  return ScrollLevel(levelIndex, gTracking.levels[levelIndex].offset + direction * ItemHeight());
}

// While the pointer rests on a scroll arrow the menu scrolls, at once and
// then on the tracker's timer.
void RestOnArrow(std::size_t levelIndex, int direction) {
  if (gTracking.arrowDirection == direction && gTracking.arrowLevel == levelIndex) return;
  LeaveArrow();
  gTracking.arrowLevel = levelIndex;
  gTracking.arrowDirection = direction;
  if (ScrollStep(levelIndex, direction)) StartTimer(gTracking.tracker, kScrollTimer, kScrollMilliseconds);
}

void PointerMove(Point screen) {
  if (screen != gTracking.origin) gTracking.armed = true;
  const std::optional<Hit> hit = PopupHit(screen);
  if (hit && hit->arrow != 0) {
    RestOnArrow(hit->level, hit->arrow);
    return;
  }
  LeaveArrow();
  if (hit) {
    SetHot(hit->level, hit->item);
    const Item* hot = ItemOf(gTracking.levels[hit->level], hit->item);
    if (hot && hot->sub != kNoMenu) {
      const bool open =
          gTracking.levels.size() > hit->level + 1 && gTracking.levels[hit->level + 1].menu == hot->sub;
      if (!open) OpenSub(hit->level, false);
    } else if (hit->item >= 0) {
      CloseLevelsFrom(hit->level + 1);
    }
    return;
  }
  // Over another bar item while a bar menu is open: that one opens.
  if (gTracking.bar == kNoWindow || gTracking.levels.empty()) return;
  const int barItem = BarItemAt(gTracking.bar, screen);
  if (barItem >= 0 && barItem != gTracking.barItem) OpenBarItem(barItem, false);
}

void PointerButton(Point screen, bool down) {
  if (down) gTracking.armed = true;
  if (const std::optional<Hit> hit = PopupHit(screen)) {
    if (hit->arrow != 0) {
      if (down) ScrollStep(hit->level, hit->arrow);
      return;
    }
    if (down || !gTracking.armed) return;
    SetHot(hit->level, hit->item);
    Take(hit->level);
    return;
  }
  if (gTracking.bar != kNoWindow) {
    const int barItem = BarItemAt(gTracking.bar, screen);
    if (barItem >= 0) {
      if (!down) return;
      // A press on the open item closes the bar; on another it opens that one.
      if (barItem == gTracking.barItem && !gTracking.levels.empty()) {
        End(0);
      } else {
        OpenBarItem(barItem, false);
      }
      return;
    }
  }
  // A press anywhere else cancels.
  if (down) End(0);
}

// The wheel scrolls the menu under the pointer, else the deepest one.
void Wheel(Point screen, int delta) {
  if (gTracking.levels.empty()) return;
  const std::optional<Hit> hit = PopupHit(screen);
  const std::size_t levelIndex = hit ? hit->level : gTracking.levels.size() - 1;
  const int lines = std::max(1, WheelScrollLines());
  ScrollLevel(levelIndex, gTracking.levels[levelIndex].offset - delta * lines * ItemHeight() / 120);
}

// The next item of the level in the direction that is no separator.
int Step(const Level& level, int from, int direction) {
  const Menu* menu = FindMenu(level.menu);
  if (!menu || menu->items.empty()) return -1;
  const int count = static_cast<int>(menu->items.size());
  int index = from < 0 ? (direction > 0 ? -1 : count) : from;
  for (int k = 0; k < count; ++k) {
    index = (index + direction + count) % count;
    if (!menu->items[static_cast<std::size_t>(index)].Separator()) return index;
  }
  return -1;
}

int BarCount() {
  detail::RecordPtr r = detail::Find(gTracking.bar);
  const Menu* menu = r ? FindMenu(MenuHandle{r->menu}) : nullptr;
  return menu ? static_cast<int>(menu->items.size()) : 0;
}

// The item whose mnemonic is the character; -1 for none.
int MnemonicItem(const Menu& menu, char32_t character) {
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const controls::MnemonicLabel label = controls::ParseMnemonics(menu.items[i].text);
    if (label.underline == std::string::npos || label.underline >= label.text.size()) continue;
    const auto shown = static_cast<unsigned char>(label.text[label.underline]);
    if (shown < 0x80 && std::tolower(shown) == std::tolower(static_cast<int>(character))) return static_cast<int>(i);
  }
  return -1;
}

void Key(int key) {
  const bool barOnly = gTracking.levels.empty();
  if (key == Key::Escape) {
    if (gTracking.levels.size() > 1 || (!barOnly && gTracking.bar != kNoWindow)) {
      CloseLevelsFrom(gTracking.levels.size() - 1);
    } else {
      End(0);
    }
    return;
  }
  if (key == Key::Alt || key == Key::F10) {
    End(0);
    return;
  }
  if (barOnly) {
    const int count = BarCount();
    if (count == 0) return;
    if (key == Key::Left || key == Key::Right) {
      gTracking.barItem = (gTracking.barItem + (key == Key::Right ? 1 : -1) + count) % count;
      RedrawBar();
    } else if (key == Key::Down || key == Key::Up || key == Key::Return) {
      OpenBarItem(gTracking.barItem, true);
    }
    return;
  }
  const std::size_t deepest = gTracking.levels.size() - 1;
  Level& level = gTracking.levels[deepest];
  // The keys' item shows, in a menu that scrolls too.
  const auto moveTo = [deepest](int item) {
    CloseLevelsFrom(deepest + 1);
    SetHot(deepest, item);
    ShowItem(deepest, item);
  };
  switch (key) {
    case Key::Up:
    case Key::Down:
      moveTo(Step(level, level.hot, key == Key::Down ? 1 : -1));
      return;
    case Key::Home:
    case Key::End:
      moveTo(Step(level, -1, key == Key::Home ? 1 : -1));
      return;
    case Key::Right: {
      const Item* item = ItemOf(level, level.hot);
      if (item && item->sub != kNoMenu && !item->Greyed()) {
        OpenSub(deepest, true);
      } else if (gTracking.bar != kNoWindow && BarCount() > 0) {
        OpenBarItem((gTracking.barItem + 1) % BarCount(), true);
      }
      return;
    }
    case Key::Left:
      if (deepest > 0) {
        CloseLevelsFrom(deepest);
      } else if (gTracking.bar != kNoWindow && BarCount() > 0) {
        OpenBarItem((gTracking.barItem - 1 + BarCount()) % BarCount(), true);
      }
      return;
    case Key::Return:
      Take(deepest);
      return;
    default:
      if (key >= Key::A && key <= Key::Letter('Z')) {
        const Menu* menu = FindMenu(level.menu);
        const int found = menu ? MnemonicItem(*menu, static_cast<char32_t>(key - Key::A + 'a')) : -1;
        if (found < 0) return;
        moveTo(found);
        Take(deepest);
      }
      return;
  }
}

LResult TrackerProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  if (!gTracking.active || window != gTracking.tracker) return DefaultWindowProcedure(window, message, wParam, lParam);
  if (message == Message::Destroy) {
    // Destroyed from outside (the window system stops): the tracking ends with it.
    gTracking.tracker = kNoWindow;
    End(0);
    return 0;
  }
  // The tracker lies at the screen's origin: its client points are screen points.
  const Point screen = ClientToScreen(window, controls::PointOf(lParam));
  switch (message) {
    case Message::MouseMove:
      PointerMove(screen);
      return 0;
    case Message::LeftButtonDown:
    case Message::LeftButtonDoubleClick:
    case Message::RightButtonDown:
    case Message::RightButtonDoubleClick:
    case Message::MiddleButtonDown:
      PointerButton(screen, true);
      return 0;
    case Message::LeftButtonUp:
      PointerButton(screen, false);
      return 0;
    case Message::MouseWheel:
      // The wheel's point is a screen point already.
      Wheel(controls::PointOf(lParam), SignedHighWord(static_cast<LParam>(wParam)));
      return 0;
    case Message::Timer:
      if (wParam == kScrollTimer && gTracking.arrowDirection != 0 &&
          (gTracking.arrowLevel >= gTracking.levels.size() ||
           !ScrollStep(gTracking.arrowLevel, gTracking.arrowDirection))) {
        LeaveArrow();
      }
      return 0;
    case Message::KeyDown:
    case Message::SystemKeyDown:
      Key(static_cast<int>(wParam));
      return 0;
    case Message::KeyUp:
    case Message::SystemKeyUp:
    case Message::Char:
      return 0;
    default:
      return DefaultWindowProcedure(window, message, wParam, lParam);
  }
}

void DrawItem(DeviceContext* dc, const Item& item, const Rect& rect, bool hot) {
  if (item.Separator()) {
    const int y = rect.top + rect.Height() / 2 - 1;
    controls::DrawFrame(dc, {rect.left + 1, y, rect.right - 1, y + 2}, SystemColor::ButtonShadow,
                        SystemColor::ButtonHighlight);
    return;
  }
  const bool greyed = item.Greyed();
  if (hot) gdi::FillRect(dc, rect, gdi::GetSystemColorBrush(static_cast<int>(SystemColor::Highlight)));
  const SystemColor ink = hot && !greyed ? SystemColor::HighlightText : SystemColor::MenuText;
  const int markTop = rect.top + (rect.Height() - Dip{7}) / 2;
  if (item.state & MenuItemState::Checked) {
    const SystemColor markInk = greyed ? SystemColor::GrayText : ink;
    if (item.type & MenuItemType::RadioCheck) {
      controls::DrawDot(dc, {rect.left + Dip{7}, markTop + Dip{1}, rect.left + Dip{13}, markTop + Dip{7}}, markInk);
    } else {
      controls::DrawCheckMark(dc, {rect.left + Dip{6}, markTop}, markInk);
    }
  }
  gdi::SetTextColor(dc, controls::SystemColorRef(ink));
  const Rect text{rect.left + kGutter, rect.top + Dip{2}, rect.right - kArrowGutter, rect.bottom};
  controls::DrawMnemonicLabel(dc, item.text, text, gdi::TextFormat::FontLine, greyed && !hot);
  if (greyed && hot) {
    gdi::SetTextColor(dc, controls::SystemColorRef(SystemColor::GrayText));
    controls::DrawMnemonicLabel(dc, item.text, text, gdi::TextFormat::FontLine, false);
  }
  if (item.sub != kNoMenu) {
    controls::DrawArrowGlyph(dc, {rect.right - kArrowGutter, rect.top, rect.right, rect.bottom},
                             controls::Direction::Right, greyed);
  }
}

LResult PopupProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  switch (message) {
    case Message::Paint: {
      controls::ControlPaint paint(window);
      DeviceContext* dc = paint.Context();
      Level* level = LevelOfWindow(window);
      const Menu* menu = level ? FindMenu(level->menu) : nullptr;
      if (!dc) return 0;
      const Rect client = paint.Client();
      gdi::FillRect(dc, client, gdi::GetSystemColorBrush(static_cast<int>(SystemColor::Menu)));
      controls::DrawFrame(dc, client, SystemColor::ButtonFace, SystemColor::DarkShadow3D);
      controls::DrawFrame(dc, {1, 1, client.right - 1, client.bottom - 1}, SystemColor::ButtonHighlight,
                          SystemColor::ButtonShadow);
      if (!menu) return 0;
      gdi::SetBackgroundMode(dc, gdi::BackgroundMode::Transparent);
      Level& shown = *level;
      const Band band = ItemBand(shown);
      const std::size_t count = std::min(menu->items.size(), LayoutOf(shown).items.size());
      for (std::size_t i = 0; i < count; ++i) {
        const Rect rect = ShownItem(shown, i);
        if (rect.bottom <= band.top || rect.top >= band.bottom) continue;
        DrawItem(dc, menu->items[i], rect, shown.hot == static_cast<int>(i));
      }
      if (shown.scrolls) {
        // The arrow rows go over what the items drew past the band.
        const Rect up{kEdge, kEdge, client.right - kEdge, band.top};
        const Rect down{kEdge, band.bottom, client.right - kEdge, client.bottom - kEdge};
        for (const Rect& row : {up, down}) {
          gdi::FillRect(dc, row, gdi::GetSystemColorBrush(static_cast<int>(SystemColor::Menu)));
        }
        controls::DrawArrowGlyph(dc, up, controls::Direction::Up, shown.offset == 0);
        controls::DrawArrowGlyph(dc, down, controls::Direction::Down, shown.offset >= MaxOffset(shown));
      }
      return 0;
    }
    case Message::EraseBackground:
      return 1;
    case Message::MouseActivate:
      return static_cast<LResult>(MouseActivation::NoActivate);
    default:
      return DefaultWindowProcedure(window, message, wParam, lParam);
  }
}

}  // namespace

std::vector<WindowClass> MenuClasses() {
  return {{kPopupClass, ClassStyle::RedrawOnResize, &PopupProcedure}, {kTrackerClass, 0, &TrackerProcedure}};
}

Surface BarPicture(WindowHandle window, int width, int height) {
  auto surface = std::make_shared<Surface>(width, height);
  DeviceContext dc{surface, {0, 0}, surface->Bounds(), nullptr};
  gdi::FillRect(&dc, surface->Bounds(), gdi::GetSystemColorBrush(static_cast<int>(SystemColor::Menu)));
  detail::RecordPtr r = detail::Find(window);
  const Menu* menu = r ? FindMenu(MenuHandle{r->menu}) : nullptr;
  if (menu) {
    const gdi::ObjectHandle old = gdi::SelectObject(&dc, MenuFont());
    gdi::SetBackgroundMode(&dc, gdi::BackgroundMode::Transparent);
    const std::vector<Rect> rects = BarLayout(*menu, height);
    const bool tracked = gTracking.active && gTracking.bar == window;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const Item& item = menu->items[i];
      const bool hot = tracked && gTracking.barItem == static_cast<int>(i);
      if (hot) gdi::FillRect(&dc, rects[i], gdi::GetSystemColorBrush(static_cast<int>(SystemColor::Highlight)));
      gdi::SetTextColor(&dc, controls::SystemColorRef(hot ? SystemColor::HighlightText : SystemColor::MenuText));
      const int top = (height - LineHeight()) / 2;
      const Rect text{rects[i].left + kBarPadding, top, rects[i].right - kBarPadding, height};
      controls::DrawMnemonicLabel(&dc, item.text, text, gdi::TextFormat::FontLine, item.Greyed());
    }
    if (old != gdi::kSelectFailed) gdi::SelectObject(&dc, old);
  }
  dc.state.reset();
  return *surface;
}

bool PressOnBar(WindowHandle window, Point screen) {
  if (!controls::Contains(BarRow(window), screen)) return false;
  if (GetActiveWindow() != window) detail::ActivateTopLevel(window, Activation::ClickActive);
  const int item = BarItemAt(window, screen);
  if (item < 0 || !IsWindow(window) || !Start(window, window, false)) return true;
  OpenBarItem(item, false);
  return true;
}

WindowHandle KeyboardTarget() {
  return gTracking.active && IsWindow(gTracking.tracker) ? gTracking.tracker : kNoWindow;
}

void KeyMenu(WindowHandle window, LParam character) {
  detail::RecordPtr r = detail::Find(window);
  if (!r || !r->IsTopLevel() || r->menu == 0 || gTracking.active) return;
  const Menu* menu = FindMenu(MenuHandle{r->menu});
  if (!menu || menu->items.empty()) return;
  if (character == 0) {
    if (!Start(window, window, false)) return;
    gTracking.barItem = 0;
    RedrawBar();
    return;
  }
  const int item = MnemonicItem(*menu, static_cast<char32_t>(character));
  if (item < 0 || !Start(window, window, false)) return;
  OpenBarItem(item, true);
}

}  // namespace menus

using menus::Item;
using menus::Menu;

MenuHandle CreateMenu() {
  const std::uintptr_t token = menus::gNextMenu++;
  menus::Menus()[token] = Menu{};
  return MenuHandle{token};
}

MenuHandle CreatePopupMenu() { return CreateMenu(); }

bool DestroyMenu(MenuHandle menu) {
  Menu* found = menus::FindMenu(menu);
  if (!found) return false;
  if (menus::gTracking.active) {
    for (const menus::Level& level : menus::gTracking.levels) {
      if (menus::Holds(menu, level.menu)) {
        menus::End(0);
        break;
      }
    }
  }
  std::vector<MenuHandle> subs;
  for (const Item& item : found->items) {
    if (item.sub != kNoMenu) subs.push_back(item.sub);
  }
  menus::Menus().erase(static_cast<std::uintptr_t>(menu));
  for (MenuHandle sub : subs) DestroyMenu(sub);
  return true;
}

bool IsMenu(MenuHandle menu) { return menus::FindMenu(menu) != nullptr; }

bool InsertMenuItem(MenuHandle menu, unsigned item, MenuBy by, const MenuItemInfo& info) {
  Menu* target = menus::FindMenu(menu);
  if (!target) return false;
  std::size_t index = target->items.size();
  if (by == MenuBy::Position) {
    if (item > target->items.size()) return false;
    index = item;
  } else {
    const auto place = menus::Locate(menu, item, by);
    if (!place || place->menu != target) return false;
    index = place->index;
  }
  Item added;
  menus::Apply(added, info);
  // A sub-menu must exist and may not hold the menu it goes into.
  if (added.sub != kNoMenu && (!IsMenu(added.sub) || menus::Holds(added.sub, menu))) return false;
  target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(added));
  return true;
}

bool GetMenuItemInfo(MenuHandle menu, unsigned item, MenuBy by, MenuItemInfo* info) {
  const auto place = menus::Locate(menu, item, by);
  if (!place || !info) return false;
  const Item& found = place->menu->items[place->index];
  if (info->mask & MenuItemMask::Id) info->id = found.id;
  if (info->mask & MenuItemMask::Type) info->type = found.type;
  if (info->mask & MenuItemMask::State) info->state = found.state;
  if (info->mask & MenuItemMask::SubMenu) info->subMenu = found.sub;
  if (info->mask & MenuItemMask::String) info->text = found.text;
  return true;
}

bool SetMenuItemInfo(MenuHandle menu, unsigned item, MenuBy by, const MenuItemInfo& info) {
  const auto place = menus::Locate(menu, item, by);
  if (!place) return false;
  if ((info.mask & MenuItemMask::SubMenu) && info.subMenu != kNoMenu &&
      (!IsMenu(info.subMenu) || menus::Holds(info.subMenu, menu))) {
    return false;
  }
  menus::Apply(place->menu->items[place->index], info);
  return true;
}

int GetMenuItemCount(MenuHandle menu) {
  const Menu* found = menus::FindMenu(menu);
  return found ? static_cast<int>(found->items.size()) : kMenuError;
}

int CheckMenuItem(MenuHandle menu, unsigned item, MenuBy by, bool checked) {
  const auto place = menus::Locate(menu, item, by);
  if (!place) return kMenuError;
  std::uint32_t& state = place->menu->items[place->index].state;
  const int previous = static_cast<int>(state & MenuItemState::Checked);
  state = checked ? state | MenuItemState::Checked : state & ~MenuItemState::Checked;
  return previous;
}

int GetMenuState(MenuHandle menu, unsigned item, MenuBy by) {
  const auto place = menus::Locate(menu, item, by);
  return place ? static_cast<int>(place->menu->items[place->index].state) : kMenuError;
}

bool RemoveMenu(MenuHandle menu, unsigned item, MenuBy by) {
  const auto place = menus::Locate(menu, item, by);
  if (!place) return false;
  place->menu->items.erase(place->menu->items.begin() + static_cast<std::ptrdiff_t>(place->index));
  return true;
}

bool SetMenu(WindowHandle window, MenuHandle menu) {
  detail::RecordPtr r = detail::Find(window);
  if (!r || !r->IsTopLevel() || (menu != kNoMenu && !IsMenu(menu))) return false;
  if (menus::gTracking.active && menus::gTracking.bar == window) menus::End(0);
  detail::ChangeFrame(r, static_cast<std::uintptr_t>(menu));
  return true;
}

MenuHandle GetMenu(WindowHandle window) {
  detail::RecordPtr r = detail::Find(window);
  return r ? MenuHandle{r->menu} : kNoMenu;
}

bool DrawMenuBar(WindowHandle window) {
  detail::RecordPtr r = detail::Find(window);
  if (!r || r->menu == 0) return false;
  r->pictureChanged = true;
  detail::NotifyBackend(r);
  return true;
}

bool TrackPopupMenu(MenuHandle menu, std::uint32_t /*flags*/, int x, int y, WindowHandle owner) {
  if (!IsMenu(menu) || !IsWindow(owner) || !menus::Start(owner, kNoWindow, true)) return false;
  menus::Open(menu, {x, y, x, y}, menus::Side::BelowPoint, false);
  if (menus::gChooser) {
    const std::uint32_t id = menus::gChooser(menu);
    const auto place = id != 0 ? menus::Locate(menu, id, MenuBy::Command) : std::nullopt;
    const bool choosable =
        place && place->menu->items[place->index].Choosable() && place->menu->items[place->index].sub == kNoMenu;
    menus::End(choosable ? id : 0);
  } else {
    RunModalLoop([] { return menus::gTracking.done || !IsWindow(menus::gTracking.owner) || menus::NothingCanCome(); });
    menus::End(0);  // a quit, an owner gone or nothing left to come
  }
  const std::uint32_t chosen = menus::gTracking.chosen;
  // The command comes after the call returns.
  if (chosen != 0 && IsWindow(owner)) {
    PostMessage(owner, Message::Command, MakeCommandParam(0, static_cast<std::uint16_t>(chosen)), 0);
  }
  return true;
}

void SetMenuChooser(std::function<std::uint32_t(MenuHandle menu)> chooser) { menus::gChooser = std::move(chooser); }

}  // namespace platform::ui
