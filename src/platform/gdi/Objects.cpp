// Objects, contexts, selection and the contexts' state.
#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/gdi/FontData.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/Windows.h"

namespace platform::gdi {

namespace detail {
namespace {

// Objects first, so the contexts (whose states deselect objects) go first at exit.
struct Tables {
  // Keeps objects, icons and the contexts made here in one set of tables and hands out number
  // tokens or raw pointers for them. Creators fill an Object and register it with AddObject;
  // SelectObject stores its token in a context's state and counts the selection. Dropping the
  // context lowers those counts again, and DeleteObject refuses an object while its count is above
  // zero. Drawing runs inside a DrawGuard, which copies a DIB section's separate bits to its
  // surface before and back after.
  std::unordered_map<std::uintptr_t, ObjectPtr> objects;
  // Counting starts at 1 because token 0 is kNoObject.
  std::uintptr_t next = 1;
  std::map<StockObject, ObjectHandle> stock;
  std::map<int, ObjectHandle> systemBrushes;
  std::unordered_map<std::uintptr_t, std::shared_ptr<const ui::Surface>> icons;
  std::uintptr_t nextIcon = 1;
  // Owns each context and is keyed by its address, so Drop can tell contexts made here from those
  // that came from elsewhere.
  std::unordered_map<DeviceContext*, std::unique_ptr<DeviceContext>> contexts;  // made here
  bool closing = false;

  // The contexts go while `closing` is still false, so their states can still find and deselect
  // their objects. Setting it afterwards turns later lookups and deletions during exit into early
  // returns.
  ~Tables() {
    contexts.clear();
    closing = true;
  }
};

Tables& TheTables() {
  static Tables tables;
  return tables;
}

ObjectHandle MakeStock(ObjectPtr object) {
  object->stock = true;
  return AddObject(std::move(object));
}

ObjectPtr MakeBrush(ColorRef color, bool isNull) {
  auto brush = std::make_shared<Object>();
  brush->kind = ObjectKind::Brush;
  brush->color = color;
  brush->nullBrush = isNull;
  return brush;
}

// The bitmap a memory context holds before one is selected: it has no pixels.
ObjectHandle EmptyBitmap() {
  // One stock object serves all memory contexts. SelectObject records no holder for stock bitmaps,
  // so many contexts can have it at once, and selecting it again takes the surface away from the
  // context.
  static ObjectHandle empty = [] {
    auto bitmap = std::make_shared<Object>();
    bitmap->kind = ObjectKind::Bitmap;
    return MakeStock(bitmap);
  }();
  return empty;
}

void Deselect(ObjectHandle handle, DeviceContext* context) {
  ObjectPtr object = FindObject(handle);
  if (!object) return;
  // The count can be 0 here: StateOf and CreateCompatibleDC store their defaults without counting
  // them. Those are stock objects, for which DeleteObject never looks at the count.
  if (object->selections > 0) --object->selections;
  if (object->heldBy == context) object->heldBy = nullptr;
}

// The narrowing loses nothing, since CreateDibSection refuses a stride beyond what an int holds.
int RowBytes(int width, int bitsPerPixel) { return static_cast<int>(DibStride(width, bitsPerPixel)); }

}  // namespace

// The shared pointer keeps the object alive for the caller even if its token is deleted meanwhile.
ObjectPtr FindObject(ObjectHandle handle) {
  // Nothing is left once the tables closed at exit.
  if (TheTables().closing) return nullptr;
  auto& objects = TheTables().objects;
  auto found = objects.find(static_cast<std::uintptr_t>(handle));
  return found == objects.end() ? nullptr : found->second;
}

ObjectHandle AddObject(ObjectPtr object) {
  Tables& tables = TheTables();
  const std::uintptr_t token = tables.next++;
  tables.objects.emplace(token, std::move(object));
  return ObjectHandle{token};
}

void PullBits(Object& bitmap) {
  // Compatible bitmaps and top-down 32-bit sections have no separate bits: their surface is the
  // only copy.
  if (!bitmap.KeepsBitsApart() || !bitmap.surface) return;
  ui::Surface& surface = *bitmap.surface;
  const int bytes = bitmap.bitsPerPixel / 8;
  const int stride = RowBytes(surface.width, bitmap.bitsPerPixel);
  for (int y = 0; y < surface.height; ++y) {
    // Surfaces run top row first. With bottom-up bits of height 3, surface row 0 comes from stored
    // row 2.
    const int row = bitmap.bottomUp ? surface.height - 1 - y : y;
    const std::uint8_t* in = bitmap.bits.data() + static_cast<std::size_t>(row) * stride;
    for (int x = 0; x < surface.width; ++x, in += bytes) {
      // 24-bit rows carry no alpha, so their pixels become opaque.
      const std::uint8_t alpha = bytes == 4 ? in[3] : 255;
      surface.At(x, y) = ui::MakePixel(in[2], in[1], in[0], alpha);
    }
  }
}

// The reverse of PullBits, over the whole bitmap. Alpha is dropped for 24 bits, and the padding at
// the row ends is not touched.
void PushBits(Object& bitmap) {
  if (!bitmap.KeepsBitsApart() || !bitmap.surface) return;
  const ui::Surface& surface = *bitmap.surface;
  const int bytes = bitmap.bitsPerPixel / 8;
  const int stride = RowBytes(surface.width, bitmap.bitsPerPixel);
  for (int y = 0; y < surface.height; ++y) {
    const int row = bitmap.bottomUp ? surface.height - 1 - y : y;
    std::uint8_t* out = bitmap.bits.data() + static_cast<std::size_t>(row) * stride;
    for (int x = 0; x < surface.width; ++x, out += bytes) {
      const ui::Pixel pixel = surface.At(x, y);
      // Blue is the lowest byte of a pixel: 0xFF102030 is stored as 30 20 10, followed by FF when
      // the depth is 32.
      out[0] = static_cast<std::uint8_t>(pixel);
      out[1] = static_cast<std::uint8_t>(pixel >> 8);
      out[2] = static_cast<std::uint8_t>(pixel >> 16);
      if (bytes == 4) out[3] = static_cast<std::uint8_t>(pixel >> 24);
    }
  }
}

ContextState* StateOf(DeviceContext* context) {
  if (!context) return nullptr;
  // A state made here has the kind Paint; Keep overwrites it for the contexts made in this layer.
  if (!context->state) {
    auto state = std::make_shared<ContextState>();
    state->pen = GetStockObject(StockObject::BlackPen);
    state->brush = GetStockObject(StockObject::WhiteBrush);
    state->font = GetStockObject(StockObject::SystemFont);
    context->state = std::move(state);
  }
  return context->state.get();
}

ObjectPtr Selected(DeviceContext* context, ObjectHandle ContextState::*slot) {
  ContextState* state = StateOf(context);
  return state ? FindObject(state->*slot) : nullptr;
}

DrawGuard::DrawGuard(DeviceContext* context) : mContext(context) {
  ContextState* state = StateOf(context);
  // Returning here leaves mSurface null, which makes Usable() false and the destructor do nothing.
  if (!state || !context->surface) return;
  mSurface = context->surface.get();
  // The context's clip may reach past the surface; the intersection leaves only pixels that exist.
  mClip = context->clip.Intersect(mSurface->Bounds());
  if (state->kind == ContextKind::Memory) {
    // Holding the object keeps its bits alive until the destructor has written them back.
    mBitmap = FindObject(state->bitmap);
    if (mBitmap) PullBits(*mBitmap);
  }
}

DrawGuard::~DrawGuard() {
  if (!mSurface) return;
  if (mBitmap) PushBits(*mBitmap);
  // The whole clip counts as changed, however little was drawn: one pixel set under an 800 by 600
  // clip marks 800 by 600.
  mSurface->changed = mSurface->changed.Union(mClip);
}

// Only pulls, as a source is not written to. When source and destination are the same DIB section
// with separate bits, call this before drawing: until the guard ends, the bits are still the old
// ones and pulling them would undo what was drawn.
ui::Surface* SourceSurface(DeviceContext* context) {
  ContextState* state = StateOf(context);
  if (!state || !context->surface) return nullptr;
  if (state->kind == ContextKind::Memory) {
    if (ObjectPtr bitmap = FindObject(state->bitmap)) PullBits(*bitmap);
  }
  return context->surface.get();
}

}  // namespace detail

using detail::FindObject;
using detail::Object;
using detail::ObjectKind;
using detail::ObjectPtr;
using detail::StateOf;
using detail::TheTables;

ContextState::~ContextState() {
  if (TheTables().closing) return;
  // The context's own address is only known to its bitmap; any holder matches.
  for (ObjectHandle handle : {pen, brush, font}) detail::Deselect(handle, nullptr);
  // A bitmap that is not stock has one holder at most, so the holder is cleared without comparing.
  // Until that happens no other context can select the bitmap.
  if (ObjectPtr held = FindObject(bitmap)) {
    if (held->selections > 0) --held->selections;
    held->heldBy = nullptr;
  }
}

namespace {
void RefreshSystemFont(ObjectHandle handle) {
  ObjectPtr object = FindObject(handle);
  const FontDescription wanted = SystemFontDescription();
  if (!object) return;
  // Not looked up yet: only the description is replaced, so fontconfig is still not started.
  if (object->unmatched) {
    object->unmatched = wanted;
    return;
  }
  if (!object->font || object->font->description == wanted) return;
  // Only the face inside the object is swapped, so contexts that have the font selected get the
  // new one through the same handle. If no font can be made, the old face stays.
  if (ObjectPtr remade = detail::MakeFontObject(wanted)) object->font = remade->font;
}
}  // namespace

ObjectHandle GetStockObject(StockObject which) {
  detail::Tables& tables = TheTables();
  auto found = tables.stock.find(which);
  if (found != tables.stock.end()) {
    // The system font follows the screen's DPI; its handle stays the same.
    if (which == StockObject::SystemFont) RefreshSystemFont(found->second);
    return found->second;
  }
  ObjectPtr object;
  switch (which) {
    case StockObject::WhiteBrush:
      object = detail::MakeBrush(MakeColorRef(255, 255, 255), false);
      break;
    case StockObject::NullBrush:
      object = detail::MakeBrush(0, true);
      break;
    case StockObject::BlackPen:
      // A default Object already is this pen: kind Pen, colour 0, width 1.
      object = std::make_shared<Object>();
      break;
    case StockObject::SystemFont:
      // Matched on first use (detail::FaceOf); with no face at all it stays
      // a font that draws and measures nothing.
      object = std::make_shared<Object>();
      object->kind = ObjectKind::Font;
      object->unmatched = SystemFontDescription();
      break;
  }
  const ObjectHandle handle = detail::MakeStock(object);
  tables.stock.emplace(which, handle);
  return handle;
}

ObjectHandle GetSystemColorBrush(int index) {
  detail::Tables& tables = TheTables();
  auto found = tables.systemBrushes.find(index);
  if (found != tables.systemBrushes.end()) return found->second;
  // The colour is read once per index; the cached brush keeps it from then on.
  const ui::Rgb rgb = ui::GetSystemColor(index);
  const ObjectHandle handle = detail::MakeStock(detail::MakeBrush(MakeColorRef(rgb.red, rgb.green, rgb.blue), false));
  tables.systemBrushes.emplace(index, handle);
  return handle;
}

ObjectHandle CreatePen(int width, ColorRef color) {
  auto pen = std::make_shared<Object>();
  // Keeps the three colour bytes and drops whatever the caller left in the top one.
  pen->color = color & 0xFFFFFF;
  pen->width = std::max(1, width);
  return detail::AddObject(pen);
}

ObjectHandle CreateSolidBrush(ColorRef color) { return detail::AddObject(detail::MakeBrush(color & 0xFFFFFF, false)); }

ObjectHandle CreateCompatibleBitmap(DeviceContext*, int width, int height) {
  // Four bytes a pixel must fit a 32-bit int, so the limit is 536870911 pixels: 20000 by 20000
  // passes, 30000 by 20000 does not. The product is taken in 64 bits so that it cannot overflow
  // first.
  if (width <= 0 || height <= 0 || std::int64_t{width} * height > std::numeric_limits<std::int32_t>::max() / 4) {
    return kNoObject;
  }
  auto bitmap = std::make_shared<Object>();
  bitmap->kind = ObjectKind::Bitmap;
  bitmap->surface = std::make_shared<ui::Surface>(width, height, ui::MakePixel(0, 0, 0));
  return detail::AddObject(bitmap);
}

// Rounds up to a multiple of 4: a width of 5 at 24 bits is 15 bytes, (15 + 3) / 4 * 4 = 16; at 32
// bits it is 20 and stays 20.
std::int64_t DibStride(int width, int bitsPerPixel) { return (std::int64_t{width} * (bitsPerPixel / 8) + 3) / 4 * 4; }

ObjectHandle CreateDibSection(const DibFormat& format, void** bits) {
  // Cleared first, so each refusal below leaves the caller a null pointer.
  if (bits) *bits = nullptr;
  // Widened before the sign changes, because the smallest int has no positive counterpart.
  const std::int64_t height = format.height < 0 ? -std::int64_t{format.height} : format.height;
  if ((format.bitsPerPixel != 24 && format.bitsPerPixel != 32) || format.width <= 0 || height <= 0) return kNoObject;
  // Both the bits and the surface beside them must stay within what an int counts.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  const std::int64_t stride = DibStride(format.width, format.bitsPerPixel);
  // Dividing the limit avoids multiplying before the size is known to fit. The surface needs its
  // own test, having 4 bytes a pixel at either depth: 25000 by 25000 at 24 bits takes 1875000000
  // bytes of bits, which fits, but its 625000000 pixels do not.
  if (stride > kLimit || height > kLimit / stride || std::int64_t{format.width} * height > kLimit / 4) {
    return kNoObject;
  }
  const std::int64_t size = stride * height;
  auto bitmap = std::make_shared<Object>();
  bitmap->kind = ObjectKind::Bitmap;
  bitmap->bitsPerPixel = format.bitsPerPixel;
  bitmap->bottomUp = format.height > 0;
  bitmap->surface = std::make_shared<ui::Surface>(format.width, static_cast<int>(height), 0);
  // Only top-down 32-bit rows match the surface's layout, so there the caller gets the surface's
  // own pixels. Otherwise the caller gets the separate buffer, which must not be resized later, as
  // the caller keeps its address.
  if (format.bitsPerPixel == 24 || bitmap->bottomUp) {
    bitmap->bits.assign(static_cast<std::size_t>(size), 0);
    if (bits) *bits = bitmap->bits.data();
  } else if (bits) {
    *bits = bitmap->surface->pixels.data();
  }
  return detail::AddObject(bitmap);
}

bool DeleteObject(ObjectHandle handle) {
  // An object let go at exit after the tables closed (a font cached in a
  // static list, say) went with them.
  if (TheTables().closing) return true;
  ObjectPtr object = FindObject(handle);
  if (!object) return false;
  // Tested before the selections, so a stock object answers true even while contexts have it
  // selected.
  if (object->stock) return true;
  if (object->selections > 0) return false;
  // Drops only the table's reference: a surface handed out by GetBitmapSurface lives on with its
  // holder.
  TheTables().objects.erase(static_cast<std::uintptr_t>(handle));
  return true;
}

std::shared_ptr<const ui::Surface> GetBitmapSurface(ObjectHandle handle) {
  ObjectPtr object = FindObject(handle);
  if (!object || object->kind != ObjectKind::Bitmap || !object->surface) return nullptr;
  // Brings in what the caller wrote to the bits so far. The surface is shared, not copied, so
  // later drawing shows in it, while later writes to separate bits need another pull.
  detail::PullBits(*object);
  return object->surface;
}

int GetBitmapBitsPerPixel(ObjectHandle handle) {
  ObjectPtr object = FindObject(handle);
  return object && object->kind == ObjectKind::Bitmap && object->surface ? object->bitsPerPixel : 0;
}

ui::IconHandle CreateIconFromBitmaps(ObjectHandle color, ObjectHandle) {
  std::shared_ptr<const ui::Surface> pixels = GetBitmapSurface(color);
  if (!pixels) return ui::IconHandle{};
  detail::Tables& tables = TheTables();
  // Icons count separately from objects, so an icon and an object can have the same number.
  const std::uintptr_t token = tables.nextIcon++;
  // A copy, so drawing on the bitmap or deleting it afterwards leaves the icon as it is.
  tables.icons.emplace(token, std::make_shared<const ui::Surface>(*pixels));
  return ui::IconHandle{token};
}

bool DestroyIcon(ui::IconHandle icon) { return TheTables().icons.erase(static_cast<std::uintptr_t>(icon)) > 0; }

std::shared_ptr<const ui::Surface> GetIconSurface(ui::IconHandle icon) {
  auto& icons = TheTables().icons;
  auto found = icons.find(static_cast<std::uintptr_t>(icon));
  return found == icons.end() ? nullptr : found->second;
}

namespace {

DeviceContext* Keep(DeviceContext context, ContextKind kind) {
  auto made = std::make_unique<DeviceContext>(std::move(context));
  // StateOf makes the state here, which is why Drop and CreateCompatibleDC can use it without a
  // null test.
  StateOf(made.get())->kind = kind;
  DeviceContext* raw = made.get();
  TheTables().contexts.emplace(raw, std::move(made));
  return raw;
}

// Forgets a context made here, of one of the kinds; false when it is not one.
bool Drop(DeviceContext* context, bool memory) {
  auto& contexts = TheTables().contexts;
  // The pointer is only looked up, not followed, so one that was already dropped simply is not
  // found.
  auto found = contexts.find(context);
  if (found == contexts.end()) return false;
  // Keeps the two ways of letting go apart: ReleaseDC refuses memory contexts and DeleteDC refuses
  // the others.
  if ((found->second->state->kind == ContextKind::Memory) != memory) return false;
  contexts.erase(found);
  return true;
}

}  // namespace

DeviceContext* GetDC(ui::WindowHandle window) {
  // An empty context has no surface, so a DrawGuard on it is not usable.
  if (window == ui::kNoWindow) return Keep({}, ContextKind::Screen);
  DeviceContext context = ui::WindowContext(window);
  if (!context.surface) return nullptr;
  return Keep(std::move(context), ContextKind::Window);
}

// The window is ignored; the context's address alone decides.
bool ReleaseDC(ui::WindowHandle, DeviceContext* context) { return Drop(context, false); }

DeviceContext* CreateCompatibleDC(DeviceContext*) {
  DeviceContext* context = Keep({}, ContextKind::Memory);
  // Stored directly and not counted as a selection. The context has no surface until SelectObject
  // gives it a bitmap that has one.
  context->state->bitmap = detail::EmptyBitmap();
  return context;
}

bool DeleteDC(DeviceContext* context) { return Drop(context, true); }

ObjectHandle SelectObject(DeviceContext* context, ObjectHandle handle) {
  ContextState* state = StateOf(context);
  ObjectPtr object = FindObject(handle);
  if (!state || !object) return kSelectFailed;
  ObjectHandle ContextState::*slot = nullptr;
  switch (object->kind) {
    case ObjectKind::Pen:
      slot = &ContextState::pen;
      break;
    case ObjectKind::Brush:
      slot = &ContextState::brush;
      break;
    case ObjectKind::Font:
      slot = &ContextState::font;
      break;
    case ObjectKind::Bitmap:
      slot = &ContextState::bitmap;
      if (state->kind != ContextKind::Memory) return kSelectFailed;
      // A bitmap belongs to one memory context at a time; selecting another bitmap there, or
      // deleting that context, frees it.
      if (object->heldBy && object->heldBy != context) return kSelectFailed;
      break;
  }
  const ObjectHandle previous = state->*slot;
  // Selecting the same object again leaves the counts, the clip and the origin as they were.
  if (previous == handle) return previous;
  detail::Deselect(previous, context);
  state->*slot = handle;
  ++object->selections;
  if (object->kind == ObjectKind::Bitmap) {
    if (!object->stock) object->heldBy = context;
    // The context now draws on the bitmap's surface, and the origin and clip of the former bitmap
    // are replaced by the new one's full area. With the empty bitmap the surface is null and the
    // clip empty.
    context->surface = object->surface;
    context->origin = {};
    context->clip = object->surface ? object->surface->Bounds() : Rect{};
  }
  return previous;
}

// The state's setters and getters, each pair from one member.
namespace {
// Without a context nothing is stored and the fallback is the answer, so each caller passes the
// same default that a new ContextState has.
template <typename T> T Exchange(DeviceContext* context, T ContextState::*member, T value, T fallback) {
  ContextState* state = StateOf(context);
  return state ? std::exchange(state->*member, value) : fallback;
}
template <typename T> T Read(DeviceContext* context, T ContextState::*member, T fallback) {
  ContextState* state = StateOf(context);
  return state ? state->*member : fallback;
}
}  // namespace

ColorRef SetTextColor(DeviceContext* context, ColorRef color) {
  return Exchange(context, &ContextState::textColor, color & 0xFFFFFF, ColorRef{0});
}
ColorRef GetTextColor(DeviceContext* context) { return Read(context, &ContextState::textColor, ColorRef{0}); }
ColorRef SetBackgroundColor(DeviceContext* context, ColorRef color) {
  return Exchange(context, &ContextState::backgroundColor, color & 0xFFFFFF, MakeColorRef(255, 255, 255));
}
ColorRef GetBackgroundColor(DeviceContext* context) {
  return Read(context, &ContextState::backgroundColor, MakeColorRef(255, 255, 255));
}
BackgroundMode SetBackgroundMode(DeviceContext* context, BackgroundMode mode) {
  return Exchange(context, &ContextState::backgroundMode, mode, BackgroundMode::Opaque);
}
BackgroundMode GetBackgroundMode(DeviceContext* context) {
  return Read(context, &ContextState::backgroundMode, BackgroundMode::Opaque);
}
bool MoveTo(DeviceContext* context, Point to, Point* previous) {
  // Checked first, so without a context `previous` is left untouched.
  if (!StateOf(context)) return false;
  const Point old = Exchange(context, &ContextState::position, to, Point{});
  if (previous) *previous = old;
  return true;
}
Point GetCurrentPosition(DeviceContext* context) { return Read(context, &ContextState::position, Point{}); }

// The context is only tested for null; each one answers the screen's value.
int GetPixelsPerInchY(DeviceContext* context) { return context ? ui::ScreenDpi() : 0; }

}  // namespace platform::gdi
