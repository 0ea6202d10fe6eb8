// Image lists: images of one size, copied from the bitmaps added.
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/Themes.h"

namespace platform::ui {

namespace {

// One list's record. The size and depth are fixed when the list is created, and an image's
// position in the vector is the index callers draw it by.
struct ImageList {
  Size size;
  int bitsPerPixel = 32;
  std::vector<Surface> images;
};

std::map<std::uintptr_t, ImageList>& Lists() {
  static std::map<std::uintptr_t, ImageList> lists;
  return lists;
}
std::uintptr_t gNextList = 1;

// Returns null for an unknown or destroyed handle. The pointer stays good while other lists come
// and go, since a map does not move its entries, but not past the erase of this one.
ImageList* Find(ImageListHandle list) {
  auto it = Lists().find(static_cast<std::uintptr_t>(list));
  return it == Lists().end() ? nullptr : &it->second;
}

}  // namespace

ImageListHandle ImageListCreate(int width, int height, int bitsPerPixel, int initial, int) {
  if (width < 1 || height < 1 || (bitsPerPixel != 24 && bitsPerPixel != 32)) return {};
  // Tokens start at 1 and are not reused, so a stale handle cannot reach a newer list.
  const std::uintptr_t token = gNextList++;
  ImageList& list = Lists()[token];
  list.size = {width, height};
  list.bitsPerPixel = bitsPerPixel;
  // The initial count is only a storage hint, so it is clamped rather than refused: -5 reserves
  // nothing, 5000 reserves 1024.
  list.images.reserve(static_cast<std::size_t>(std::clamp(initial, 0, 1024)));
  return ImageListHandle{token};
}

// Cuts the bitmap into side-by-side images and returns the index of the first one added, or -1
// with the list unchanged.
int ImageListAdd(ImageListHandle handle, gdi::ObjectHandle bitmap) {
  ImageList* list = Find(handle);
  const std::shared_ptr<const Surface> pixels = gdi::GetBitmapSurface(bitmap);
  if (!list || !pixels || pixels->width < list->size.width) return -1;
  const int first = static_cast<int>(list->images.size());
  // A shorter bitmap fills only the top rows of the image; a taller one is cut off at the list's
  // height.
  const int rows = std::min(pixels->height, list->size.height);
  // Only whole images are taken: a 50-pixel bitmap in a 16-pixel list gives three, and the last 2
  // columns are dropped.
  for (int left = 0; left + list->size.width <= pixels->width; left += list->size.width) {
    Surface image(list->size.width, list->size.height);
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const Pixel pixel = pixels->At(left + x, y);
        // A 24-bit list has no transparency.
        image.At(x, y) = list->bitsPerPixel == 24 ? (pixel | 0xFF000000u) : pixel;
      }
    }
    list->images.push_back(std::move(image));
  }
  return first;
}

bool ImageListDraw(ImageListHandle handle, int index, DeviceContext* context, Point at) {
  ImageList* list = Find(handle);
  if (!list || !context || index < 0 || index >= static_cast<int>(list->images.size())) return false;
  const Rect to{at.x, at.y, at.x + list->size.width, at.y + list->size.height};
  controls::DrawPixels(context, to, list->images[static_cast<std::size_t>(index)], list->bitsPerPixel == 32);
  return true;
}

bool ImageListGetIconSize(ImageListHandle handle, Size* size) {
  const ImageList* list = Find(handle);
  if (!list || !size) return false;
  *size = list->size;
  return true;
}

int ImageListCount(ImageListHandle handle) {
  ImageList* list = Find(handle);
  return list ? static_cast<int>(list->images.size()) : 0;
}

// Frees the images with the entry; false for a handle that names no list.
bool ImageListDestroy(ImageListHandle handle) { return Lists().erase(static_cast<std::uintptr_t>(handle)) > 0; }

}  // namespace platform::ui
