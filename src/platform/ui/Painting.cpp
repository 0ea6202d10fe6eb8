/*
 * Keeps a window's pixels in a surface that covers only the part of its client area that can be
 * seen, tracks what has to be repainted, and composes the surfaces into pictures. Invalidation
 * widens a window's update rectangle and enters its handle in the shared `toPaint`; BeginPaint
 * takes both back and hands out a context clipped to that rectangle. Drawing through the context
 * widens the surface's `changed`, which TakePictureChanges later collects and resets. Three
 * coordinate systems meet here: client, surface (client minus the surface's `origin`) and picture.
 */
#include "platform/ui/Painting.h"

#include <algorithm>

#include "platform/ui/MenuHooks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Queue.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/WindowState.h"

namespace platform::ui {

using detail::Find;
using detail::RecordPtr;
using detail::TheState;

Surface::Surface(int w, int h, Pixel fill)
    : width(std::max(0, w)), height(std::max(0, h)), pixels(static_cast<std::size_t>(width) * height, fill) {}

namespace {

// Copies `from` onto `to` with from's (0, 0) at `at`, inside `clip` (to's coordinates).
void Blit(const Surface& from, Surface& to, Point at, const Rect& clip) {
  // Clipping to both surfaces keeps the row copies in range. With `at` (-5, 0), copying starts at
  // target column 0 and source column 5. Pixels are overwritten, alpha included, not blended.
  Rect area = Rect{at.x, at.y, at.x + from.width, at.y + from.height}.Intersect(clip).Intersect(to.Bounds());
  for (int y = area.top; y < area.bottom; ++y) {
    const Pixel* source = &from.pixels[static_cast<std::size_t>(y - at.y) * from.width + (area.left - at.x)];
    std::copy(source, source + area.Width(), &to.pixels[static_cast<std::size_t>(y) * to.width + area.left]);
  }
}

// Draws the window's surface at `at` on the picture, then its visible
// children bottom first, each inside its parent's client area.
void Compose(const detail::WindowRecord& record, Surface& picture, Point at, const Rect& clip) {
  // A window without a surface hides its whole subtree, because its children are reached only from
  // here.
  if (!record.surface) return;
  const Rect own = record.surface->Covered().Offset(at.x, at.y).Intersect(clip);
  if (own.IsEmpty()) return;
  // `at` is where client (0, 0) falls on the picture, so the surface's first pixel lies `origin`
  // further on.
  Blit(*record.surface, picture, {at.x + record.surface->origin.x, at.y + record.surface->origin.y}, own);
  for (WindowHandle child : record.children) {
    RecordPtr c = Find(child);
    if (!c || !(c->style & Style::Visible)) continue;
    Compose(*c, picture, {at.x + c->rect.left, at.y + c->rect.top}, own);
  }
}

// What changed on the surfaces of a tree since the last look, in picture coordinates.
Rect TakeChanges(const detail::WindowRecord& record, Point at, const Rect& clip) {
  if (!record.surface) return {};
  const Point origin = record.surface->origin;
  const Rect own = record.surface->Covered().Offset(at.x, at.y).Intersect(clip);
  Rect changed = record.surface->changed.Offset(at.x + origin.x, at.y + origin.y).Intersect(own);
  // Reset even where the change was clipped away. Hidden children are skipped below, so their
  // changes wait until they are visible.
  record.surface->changed = {};
  for (WindowHandle child : record.children) {
    RecordPtr c = Find(child);
    if (!c || !(c->style & Style::Visible)) continue;
    changed = changed.Union(TakeChanges(*c, {at.x + c->rect.left, at.y + c->rect.top}, own));
  }
  return changed;
}

void AddUpdate(const RecordPtr& r, const Rect& area, bool erase) {
  // The update rectangle is in client coordinates and stays within the covered part, so a request
  // wholly outside it queues nothing.
  Rect add = r->surface ? area.Intersect(r->surface->Covered()) : Rect{};
  if (add.IsEmpty()) return;
  r->update = r->update.Union(add);
  // One request with erasing makes the next BeginPaint erase for the whole combined rectangle.
  r->eraseAsked = r->eraseAsked || erase;
  TheState().toPaint.insert(static_cast<std::uintptr_t>(r->handle));
}

// A context on the window's surface in client coordinates, clipped to
// `area` (client coordinates).
DeviceContext SurfaceContext(const RecordPtr& r, const Rect& area) {
  if (!r->surface) return {};
  const Point origin = r->surface->origin;
  // The negated origin turns client points into surface points: with a surface origin of (0, 200),
  // client (10, 250) lands on pixel (10, 50).
  return {r->surface, {-origin.x, -origin.y}, area.Offset(-origin.x, -origin.y).Intersect(r->surface->Bounds()),
          nullptr};
}

}  // namespace

namespace detail {

namespace {

// What can be seen of the window's client area, in its client coordinates:
// a child's share of its parent's surface, a top-level (or message-only)
// window's client area within the screen's size.
Rect SeenPart(const WindowRecord& record) {
  const Rect client = ClientRectInParent(record);
  Rect seen{0, 0, client.Width(), client.Height()};
  if (RecordPtr parent = Find(record.parent)) {
    const Rect shared = parent->surface ? parent->surface->Covered() : Rect{};
    // The parent's covered part is moved into the child's coordinates. For a child 100 wide at
    // left -30 in a parent covering 0 to 500, that part becomes 30 to 530, and 30 to 100 is seen.
    return shared.Offset(-client.left, -client.top).Intersect(seen);
  }
  if (const auto& backend = TheState().backend) {
    const Size screen = backend->ScreenSize();
    seen = seen.Intersect({0, 0, screen.width, screen.height});
  }
  return seen;
}

// One window's part of ResizeSurface: true when its surface changed.
bool FitSurface(const RecordPtr& record) {
  const Rect seen = SeenPart(*record);
  std::shared_ptr<Surface> old = record->surface;
  if (old && old->Covered() == seen) return false;
  auto fresh = std::make_shared<Surface>(seen.Width(), seen.Height());
  fresh->origin = seen.Origin();
  // Old pixels keep their client position, so only newly uncovered parts need painting unless the
  // window redraws on every resize.
  if (old) Blit(*old, *fresh, {old->origin.x - seen.left, old->origin.y - seen.top}, fresh->Bounds());
  fresh->changed = fresh->Bounds();
  record->surface = fresh;
  // The update rectangle cannot reach outside what the surface covers.
  record->update = record->update.Intersect(seen);
  const Rect before = old ? old->Covered() : Rect{};
  if ((record->classStyle & ClassStyle::RedrawOnResize) || before.Origin() != seen.Origin()) {
    AddUpdate(record, seen, true);
  } else {
    // Strips to the right of and below the old surface. Growing from 100x80 to 120x80 asks for
    // columns 100 to 120, and the lower strip is empty. Without an old surface `before` is all
    // zero, so the first strip is everything.
    AddUpdate(record, {before.right, seen.top, seen.right, seen.bottom}, true);
    AddUpdate(record, {seen.left, before.bottom, seen.right, seen.bottom}, true);
  }
  return true;
}

}  // namespace

void ResizeSurface(const RecordPtr& record) {
  std::vector<RecordPtr> pending{record};
  while (!pending.empty()) {
    const RecordPtr r = std::move(pending.back());
    pending.pop_back();
    // Parents are fitted before their children are pushed, since SeenPart reads the parent's new
    // surface. An unchanged window ends the descent, so a child that moved by itself needs its own
    // call.
    if (!FitSurface(r)) continue;  // its children see what they saw
    for (WindowHandle child : r->children)
      if (RecordPtr c = Find(child)) pending.push_back(std::move(c));
  }
}

void InvalidateTree(const RecordPtr& record) {
  if (record->surface) AddUpdate(record, record->surface->Bounds(), true);
  for (WindowHandle child : record->children) {
    if (RecordPtr c = Find(child)) InvalidateTree(c);
  }
}

}  // namespace detail

void FillRectangle(DeviceContext* context, const Rect& rect, Pixel pixel) {
  if (!context || !context->surface) return;
  Surface& surface = *context->surface;
  Rect area = rect.Offset(context->origin.x, context->origin.y).Intersect(context->clip).Intersect(surface.Bounds());
  for (int y = area.top; y < area.bottom; ++y) {
    std::fill_n(&surface.pixels[static_cast<std::size_t>(y) * surface.width + area.left], area.Width(), pixel);
  }
  // `area` is already in surface coordinates, as `changed` is.
  surface.changed = surface.changed.Union(area);
}

std::shared_ptr<const Surface> GetWindowSurface(WindowHandle window) {
  // Resizing replaces the surface object, so a caller that holds on to this one keeps the old
  // pixels.
  RecordPtr r = Find(window);
  return r ? r->surface : nullptr;
}

bool InvalidateRect(WindowHandle window, const Rect* rect, bool erase) {
  RecordPtr r = Find(window);
  if (!r) return false;
  AddUpdate(r, rect ? *rect : GetClientRect(window), erase);
  return true;
}

Rect GetUpdateRect(WindowHandle window) {
  RecordPtr r = Find(window);
  return r ? r->update : Rect{};
}

bool UpdateWindow(WindowHandle window) {
  RecordPtr r = Find(window);
  if (!r) return false;
  // Sent directly, not through the queue. The update rectangle is emptied by BeginPaint, not here.
  if (!r->update.IsEmpty()) SendMessage(window, Message::Paint, 0, 0);
  return true;
}

DeviceContext* BeginPaint(WindowHandle window, PaintRecord& record) {
  RecordPtr r = Find(window);
  if (!r) return nullptr;
  record.area = r->update;
  record.context = SurfaceContext(r, r->update);
  const bool erase = r->eraseAsked;
  // Cleared after the context has taken its clip but before EraseBackground is sent, so an
  // invalidation made by that handler survives as a new request.
  r->update = {};
  r->eraseAsked = false;
  TheState().toPaint.erase(static_cast<std::uintptr_t>(window));
  record.erase = false;
  if (erase) {
    // An answer of 0 means the window did not erase, which leaves the job to the painter.
    record.erase = SendMessage(window, Message::EraseBackground, reinterpret_cast<WParam>(&record.context), 0) == 0;
  }
  // Points into the caller's `record`, which must outlive the painting.
  return &record.context;
}

void EndPaint(WindowHandle, PaintRecord& record) {
  // Lets go of the surface and the drawing state; the update rectangle was already cleared in
  // BeginPaint.
  record.context.surface.reset();
  record.context.state.reset();
}

DeviceContext WindowContext(WindowHandle window) {
  RecordPtr r = Find(window);
  if (!r || !r->surface) return {};
  return SurfaceContext(r, r->surface->Covered());
}

namespace {

// A top-level window's picture at `at` (its menu-bar row, then the client area below it).
void ComposeTopLevel(const RecordPtr& r, Surface& picture, Point at) {
  // Callers check first that the window has a surface, as its width sets the row's.
  const int bar = detail::MenuBarRowOf(*r);
  if (bar > 0) {
    const Surface row = menus::BarPicture(r->handle, r->surface->width, bar);
    Blit(row, picture, at, picture.Bounds());
  }
  Compose(*r, picture, {at.x, at.y + bar}, picture.Bounds());
}

}  // namespace

Surface TopLevelPicture(WindowHandle window) {
  RecordPtr r = Find(window);
  if (!r || !r->IsTopLevel() || !r->surface) return {};
  Surface picture(r->surface->width, r->surface->height + detail::MenuBarRowOf(*r));
  ComposeTopLevel(r, picture, {0, 0});
  return picture;
}

Surface ScreenPicture() {
  Size screen = TheState().backend->ScreenSize();
  Rgb desktop = GetSystemColor(SystemColor::Desktop);
  Surface picture(screen.width, screen.height, MakePixel(desktop.red, desktop.green, desktop.blue));
  // Later windows in the list cover earlier ones.
  for (WindowHandle window : TheState().topLevels) {
    if (!IsShownTopLevel(window)) continue;
    RecordPtr r = Find(window);
    if (!r->surface) continue;
    ComposeTopLevel(r, picture, PictureRect(window).Origin());
  }
  return picture;
}

Rect TakePictureChanges(WindowHandle window) {
  RecordPtr r = Find(window);
  if (!r || !r->IsTopLevel() || !r->surface) return {};
  const int bar = detail::MenuBarRowOf(*r);
  Rect whole{0, 0, r->surface->width, r->surface->height + bar};
  // Called even when the whole picture is reported anyway, because it also resets the surfaces'
  // `changed`.
  Rect changed = TakeChanges(*r, {0, bar}, whole);
  if (r->pictureChanged) changed = whole;
  r->pictureChanged = false;
  return changed;
}

bool IsShownTopLevel(WindowHandle window) {
  RecordPtr r = Find(window);
  return r && r->IsTopLevel() && (r->style & Style::Visible) && !(r->style & Style::Minimized);
}

Rect PictureRect(WindowHandle window) {
  RecordPtr r = Find(window);
  if (!r) return {};
  Rect rect = detail::ClientRectInParent(*r);
  // The menu row lies above the client area: with the client top at 120 and a row of 20, the
  // picture starts at 100.
  rect.top -= detail::MenuBarRowOf(*r);
  return rect;
}

}  // namespace platform::ui
