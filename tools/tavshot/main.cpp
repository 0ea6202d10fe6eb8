// tavshot: writes what the X display shows (its root window, every mapped
// window on it) as a PNG file. It answers 1 when the display cannot be
// opened or the file cannot be written, 0 otherwise; "tavshot --probe" only
// says whether the display can be opened. scripts/run-sample takes the
// screenshot of a sample with it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The position of a channel mask's lowest bit and its width.
struct Channel {
  int shift = 0, bits = 0;
  explicit Channel(unsigned long mask) {
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    while (mask & 1) {
      mask >>= 1;
      ++bits;
    }
  }
  unsigned char Of(unsigned long pixel) const {
    if (bits == 0) return 0;
    const unsigned long value = (pixel >> shift) & ((1ul << bits) - 1);
    return static_cast<unsigned char>(value * 255 / ((1ul << bits) - 1));
  }
};

bool WritePng(const char* path, int width, int height, const std::vector<unsigned char>& rgb) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
      png_write_row(png, const_cast<unsigned char*>(rgb.data() + static_cast<size_t>(y) * width * 3));
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  // An option other than --probe is no file name ("tavshot --help" wrote a
  // picture named so); "./-name.png" still names such a file.
  if (argc != 2 || (argv[1][0] == '-' && std::strcmp(argv[1], "--probe") != 0)) {
    std::fprintf(stderr, "Usage: tavshot <file.png> | tavshot --probe\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    if (std::strcmp(argv[1], "--probe") != 0) std::fprintf(stderr, "tavshot: cannot open the display.\n");
    return 1;
  }
  if (std::strcmp(argv[1], "--probe") == 0) {
    XCloseDisplay(display);
    return 0;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) {
    std::fprintf(stderr, "tavshot: cannot read the screen.\n");
    XCloseDisplay(display);
    return 1;
  }
  const Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
  std::vector<unsigned char> rgb(static_cast<size_t>(image->width) * image->height * 3);
  unsigned char* out = rgb.data();
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      *out++ = red.Of(pixel);
      *out++ = green.Of(pixel);
      *out++ = blue.Of(pixel);
    }
  const int width = image->width, height = image->height;
  XDestroyImage(image);
  XCloseDisplay(display);
  if (!WritePng(argv[1], width, height, rgb)) {
    std::fprintf(stderr, "tavshot: cannot write %s.\n", argv[1]);
    return 1;
  }
  return 0;
}
