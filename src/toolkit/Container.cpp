/*
 * Keeps the widget tree's parent links, window parents and sizes in step. Adding a child links
 * both sides, attaches its window, then raises the content minimum and the size. Fitting
 * recomputes the minimum from the children and climbs to the topmost container, while layout runs
 * down through nested containers. A branch may be built before it reaches a window; menu bars
 * inside it are then placed when the branch is attached. Frames reuse this and leave their window
 * to an implementation.
 */
#include "toolkit/Container.h"

#include <algorithm>
#include <deque>

#include "platform/ui/Windows.h"
#include "toolkit/Application.h"
#include "toolkit/MenuBar.h"

namespace ui = platform::ui;

namespace {

gui_size ContainerLarger(gui_size a, gui_size b) {
  a.grow_to(b);
  return a;
}

}  // namespace

gui_container::~gui_container() {
  for (gui_widget* child : mChildren) {
    if (child->get_parent() == this) child->set_parent(nullptr);
  }
}

namespace {

bool IsNativeMenuBar(const gui_widget* widget) {
  return widget->get_type_id() == gui_type::menubar && static_cast<const gui_menubar*>(widget)->is_native();
}

// Without a window only the owner is recorded, and the menu is set on a later call that brings
// one.
void PlaceMenuBar(gui_widget* bar, ui::WindowHandle window) {
  auto* menubar = static_cast<gui_menubar*>(bar);
  menubar->set_owner_window(window);
  if (window != ui::kNoWindow) ui::SetMenu(window, menubar->get_menu());
}

}  // namespace

void gui_container::set_child_shift(gui_point shift) {
  if (shift == get_child_shift()) return;
  store_child_shift(shift);
  for (gui_widget* child : mChildren) child->place_window();
}

void gui_container::attach_native_child(gui_widget* child) {
  const bool bar = IsNativeMenuBar(child);
  if (!bar && !child->is_container()) {
    ui::SetParent(child->get_handle(), get_handle());
    return;
  }
  // The climb starts at this container itself and ends null while its branch has not reached a
  // window.
  gui_widget* window = this;
  while (window && window->get_type_id() != gui_type::window) window = window->get_parent();
  if (bar) {
    // A menu bar has no window of its own: it becomes the window's menu.
    PlaceMenuBar(child, window ? window->get_handle() : ui::kNoWindow);
    return;
  }
  ui::SetParent(child->get_handle(), get_handle());
  if (!window) return;
  // Menu bars placed in containers before those reached a window join it now.
  std::deque<const std::vector<gui_widget*>*> lists{&static_cast<gui_container*>(child)->get_children()};
  // Goes through the branch level by level. The queue points at the live child lists, so nothing
  // may change them during the walk.
  while (!lists.empty()) {
    for (gui_widget* descendant : *lists.front()) {
      if (IsNativeMenuBar(descendant)) PlaceMenuBar(descendant, window->get_handle());
      else if (descendant->is_container()) lists.push_back(&static_cast<gui_container*>(descendant)->get_children());
    }
    lists.pop_front();
  }
}

void gui_container::add_child(gui_widget* child, std::uint8_t alignment, std::int32_t proportion, bool relayout) {
  // A refused call changes nothing and reports nothing. The last test keeps this container to one
  // child.
  if (!child || child->get_parent() || !has_handle() || !mChildren.empty()) return;
  mChildren.push_back(child);
  child->set_parent(this);
  child->set_alignment(alignment);
  child->set_proportion(proportion);
  attach_native_child(child);
  mContentMinimum = ContainerLarger(mContentMinimum, child->get_best_size());
  // A client area of 100x40 and a content minimum of 80x60 give 100x60, applied to the child and
  // then to this container.
  const gui_size size = ContainerLarger(get_client_size(), mContentMinimum);
  child->apply_size(size, true);
  // If the size is already right, apply_size returns before its layout, and this flag makes the
  // next set_content_minimum run one.
  mLayoutPending = true;
  if (size.x > 0 || size.y > 0) apply_size(size, true);
  if (relayout) {
    // Starting at the parent lets it count this container's new minimum; a container without one
    // fits itself.
    gui_widget* parent = get_parent_container();
    static_cast<gui_container*>(parent ? parent : this)->fit(false);
  }
}

void gui_container::remove_child(gui_widget* child) {
  auto found = std::find(mChildren.begin(), mChildren.end(), child);
  if (found == mChildren.end()) return;
  mChildren.erase(found);
  if (child->has_handle()) detach_native_child(child);
  child->set_parent(nullptr);
}

void gui_container::remove_child_by_handle(ui::WindowHandle handle) {
  auto found = std::find_if(mChildren.begin(), mChildren.end(),
                            [&](gui_widget* child) { return child->get_handle() == handle; });
  if (found == mChildren.end()) return;
  // The pointer is copied first because erase invalidates the iterator.
  gui_widget* child = *found;
  mChildren.erase(found);
  if (child->has_handle()) detach_native_child(child);
}

void gui_container::layout() {
  for (gui_widget* child : mChildren) {
    child->apply_size(get_client_size(), true);
    // Needed when the child's size did not change: apply_size then returns early and its own
    // children would not be laid out.
    if (child->is_container()) static_cast<gui_container*>(child)->layout();
  }
  mLayoutPending = false;
}

// Unlike add_child, which only raises the minimum, this recomputes it from zero, so it can also
// drop. The ancestors are fitted before the final layout because they may resize this container.
// The topmost one returns early, its layout left to set_content_minimum.
void gui_container::fit(bool force) {
  const gui_size before = get_size();
  gui_size needed{0, 0};
  for (const gui_widget* child : mChildren) needed = ContainerLarger(needed, child->get_best_size());
  set_content_minimum(needed.x, needed.y);
  gui_widget* parent = get_parent_container();
  if (!parent) return;
  static_cast<gui_container*>(parent)->fit(false);
  if (get_size() != before || force) layout();
}

void gui_container::set_content_minimum(std::int32_t width, std::int32_t height) {
  std::int32_t side = 0;
  std::int32_t top = 0;
  get_insets(side, top);
  // The side inset counts twice across, and once below with the top one: side 4 and top 16 turn
  // 100x50 into 108x70.
  mContentMinimum = {gui_detail::wrap_add(width, gui_detail::wrap_mul(2, side)),
                     gui_detail::wrap_add(height, gui_detail::wrap_add(side, top))};
  const gui_size current = get_client_size();
  if (!(current < mContentMinimum) && !mLayoutPending) return;
  // Taking the larger of both means the container grows here but never shrinks.
  const gui_size size = ContainerLarger(current, mContentMinimum);
  if (size != current) {
    apply_size(size, true);
    // Raised after apply_size, so listeners find the new size and the finished layout.
    gui_size_event event(this, get_client_size());
    gui_dispatch(event, &gui_event_handler::on_resize);
  } else {
    layout();
  }
}

void gui_container::set_content_size(std::int32_t width, std::int32_t height) {
  set_requested_size({width, height});
  set_content_minimum(width, height);
  // Runs even when set_content_minimum found nothing to do.
  layout();
}

void gui_container::apply_size(gui_size size, bool apply) {
  // An equal size ends here without a layout; callers that need one must call it themselves.
  if (size == get_client_size()) return;
  set_current_size(size);
  if (apply) {
    // NoMove makes the two zeros ignored, so only the size changes. With apply false the window is
    // left alone, but the size is stored and the children are laid out.
    ui::SetWindowPosition(get_handle(), ui::kNoWindow, 0, 0, size.x, size.y,
                          ui::PositionFlag::NoMove | ui::PositionFlag::NoZOrder | ui::PositionFlag::NoActivate |
                              ui::PositionFlag::NoCopyBits | ui::PositionFlag::NoOwnerZOrder |
                              ui::PositionFlag::NoSendChanging | ui::PositionFlag::DeferErase);
  }
  layout();
}

void gui_container::validate_tree() const {
  const gui_container* top = this;
  while (gui_widget* parent = top->get_parent_container()) top = static_cast<const gui_container*>(parent);
  check_subtree(top, {});
}

// The visited list is passed by value, so what one branch adds ends with that branch.
void gui_container::check_subtree(const gui_container* container, std::vector<const gui_widget*> visited) {
  for (const gui_widget* child : container->mChildren) {
    if (std::find(visited.begin(), visited.end(), child) != visited.end()) {
      gui_application::report_error("Duplicate child found in gui_widget tree");
    } else {
      visited.push_back(child);
    }
    if (child->get_parent() != container) {
      gui_application::report_error("Child/parent inequal relationship in gui_widget tree");
    }
    if (child->is_container()) check_subtree(static_cast<const gui_container*>(child), visited);
  }
}

gui_frame::gui_frame(std::unique_ptr<gui_frame_impl> implementation, std::int32_t style)
    : mImpl(std::move(implementation)) {
  // The style is stored before create runs with this frame as owner.
  set_style(style);
  adopt_window(mImpl->create(this, std::string()), mImpl->is_native());
}

gui_frame::gui_frame(const std::string& caption, std::int32_t) : mImpl(gui_make_frame_custom()) {
  adopt_window(mImpl->create(this, caption), mImpl->is_native());
}

gui_frame::~gui_frame() { mImpl.reset(); }
