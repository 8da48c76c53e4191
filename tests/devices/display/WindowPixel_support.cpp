// Reads what the X server shows in a window, for tests of presentation.
#include "devices/display/WindowPixel.h"

#include <GL/gl.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace {

// What the X server shows in the window's rectangle, row by row, as opaque RGBA; read with
// XGetImage (libX11 is opened at run time, as SDL itself does). Empty when it cannot be read.
std::vector<uint32_t> ReadWindow(SDL_Window* window, int left, int top, int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  // The static handle is opened on the first call and kept for the life of the process. A failed
  // open is kept too, so later calls also return empty.
  static void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return {};
  using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
  using Sync = int (*)(Display*, Bool);
  auto getImage = reinterpret_cast<GetImage>(dlsym(lib, "XGetImage"));
  auto sync = reinterpret_cast<Sync>(dlsym(lib, "XSync"));
  // Order matters: glFinish waits until the current context's drawing is done, then XSync waits
  // until the server has handled every request sent on this connection. Without both, the image
  // could predate the last frame.
  glFinish();
  sync(info.info.x11.display, False);
  // The rectangle must lie inside the window, or the server answers with a BadMatch error instead
  // of an image.
  XImage* image = getImage(info.info.x11.display, info.info.x11.window, left, top, unsigned(width),
                           unsigned(height), ~0UL, ZPixmap);
  if (!image) return {};
  std::vector<uint32_t> picture(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Pixels are taken as 0xRRGGBB, so red and blue trade places while green stays put: 0x112233
      // becomes 0xFF332211.
      const unsigned long v = image->f.get_pixel(image, x, y);
      picture[size_t(y) * size_t(width) + size_t(x)] =
          uint32_t((v >> 16) & 0xFF) | uint32_t(v & 0xFF00) | uint32_t(v & 0xFF) << 16 | 0xFF000000u;
    }
  // The image carries its own function pointers, so neither this call nor get_pixel needs a dlsym
  // lookup. This frees the pixel data along with the structure.
  image->f.destroy_image(image);
  return picture;
}

}  // namespace

uint32_t WindowPixel(SDL_Window* window, int x, int y) {
  const std::vector<uint32_t> pixel = ReadWindow(window, x, y, 1, 1);
  // A pixel that was read has 0xFF in its top byte, so it can't equal the failure value, whose top
  // byte is 0xDE.
  return pixel.empty() ? 0xDEADBEEF : pixel.front();
}

std::vector<uint32_t> WindowPicture(SDL_Window* window, int width, int height) {
  return ReadWindow(window, 0, 0, width, height);
}

bool WindowServerSize(SDL_Window* window, int* width, int* height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  static void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
  using Sync = int (*)(Display*, Bool);
  auto getAttributes = reinterpret_cast<GetAttributes>(dlsym(lib, "XGetWindowAttributes"));
  auto sync = reinterpret_cast<Sync>(dlsym(lib, "XSync"));
  sync(info.info.x11.display, False);
  XWindowAttributes attributes;
  // The caller's width and height are written only on success.
  if (!getAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

bool KeepWindowContents(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  static void* lib = dlopen("libXcomposite.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  using Redirect = void (*)(Display*, Window, int);
  auto redirect = reinterpret_cast<Redirect>(dlsym(lib, "XCompositeRedirectWindow"));
  if (!redirect) return false;
  // In automatic mode the server still paints the window on the screen itself. The call only
  // queues a request, so true means it was issued, not that the server has accepted it.
  redirect(info.info.x11.display, info.info.x11.window, 0 /* automatic */);
  return true;
}
