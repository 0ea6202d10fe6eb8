#pragma once
// The drawing layer's own records, shared by its sources only: objects,
// contexts' state, and the guard every drawing call draws through.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"

namespace platform::gdi::detail {

enum class ObjectKind { Pen, Brush, Bitmap, Font };

struct FontData;  // the text layer's

struct Object {
  ObjectKind kind = ObjectKind::Pen;
  bool stock = false;
  int selections = 0;  // contexts holding it
  ColorRef color = 0;  // pens and solid brushes
  int width = 1;       // pens
  bool nullBrush = false;
  // Bitmaps: the pixels drawn on and read. A DIB section whose bits are not
  // the surface's own layout (24 bits, bottom-up rows) keeps them apart and
  // converts on the way in and out.
  std::shared_ptr<ui::Surface> surface;
  std::vector<std::uint8_t> bits;
  int bitsPerPixel = 32;
  bool bottomUp = false;
  DeviceContext* heldBy = nullptr;
  std::shared_ptr<const FontData> font;  // fonts
  // The stock system font is looked up when it is first read, not when a
  // context's state selects it: a process that never measures or draws text
  // never starts fontconfig. `unmatched` holds the description to look up.
  std::optional<FontDescription> unmatched;

  bool KeepsBitsApart() const { return !bits.empty(); }
};
using ObjectPtr = std::shared_ptr<Object>;

ObjectPtr FindObject(ObjectHandle handle);
// A font object's face, looked up first if it was left unmatched.
const std::shared_ptr<const FontData>& FaceOf(Object& font);
ObjectHandle AddObject(ObjectPtr object);

// The surface of a bitmap made current from its bits, and the bits from the surface.
void PullBits(Object& bitmap);
void PushBits(Object& bitmap);

}  // namespace platform::gdi::detail

namespace platform::gdi {

enum class ContextKind { Paint, Window, Screen, Memory };

// What a context has selected and its drawing state. Dropping it (deleting
// or releasing the context, ending the paint) deselects everything.
struct ContextState {
  ContextKind kind = ContextKind::Paint;
  ObjectHandle pen;
  ObjectHandle brush;
  ObjectHandle font;
  ObjectHandle bitmap;
  ColorRef textColor = 0;
  ColorRef backgroundColor = MakeColorRef(255, 255, 255);
  BackgroundMode backgroundMode = BackgroundMode::Opaque;
  Point position;

  ContextState() = default;
  ContextState(const ContextState&) = delete;
  ContextState& operator=(const ContextState&) = delete;
  ~ContextState();
};

}  // namespace platform::gdi

namespace platform::gdi::detail {

// The state of a context, made with the defaults on first use (a paint
// context comes without one); none for no context.
ContextState* StateOf(DeviceContext* context);
ObjectPtr Selected(DeviceContext* context, ObjectHandle ContextState::*slot);

// Drawing through a context: brings a DIB section's surface up to date
// before, writes its bits back and marks the surface changed after. Usable()
// is false when the context draws nowhere.
class DrawGuard {
 public:
  explicit DrawGuard(DeviceContext* context);
  ~DrawGuard();
  DrawGuard(const DrawGuard&) = delete;
  DrawGuard& operator=(const DrawGuard&) = delete;
  bool Usable() const { return mSurface != nullptr; }
  ui::Surface& Surface() const { return *mSurface; }
  // The clip within the surface, in surface coordinates.
  const Rect& Clip() const { return mClip; }
  Point Origin() const { return mContext->origin; }

 private:
  DeviceContext* mContext;
  ui::Surface* mSurface = nullptr;
  ObjectPtr mBitmap;
  Rect mClip;
};

// The surface of a context as a source of pixels, up to date; none when it has none.
ui::Surface* SourceSurface(DeviceContext* context);

}  // namespace platform::gdi::detail
