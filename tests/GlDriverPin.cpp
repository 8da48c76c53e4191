// Keeps the OpenGL driver mapped for the whole life of a window test process, so the leak
// check at exit can still read the driver's own memory and name its code.
//
// Mesa unloads its DRI driver (swrast_dri.so under a virtual display) when the last X display
// that used it closes, i.e. at every SDL_Quit. Blocks the driver still points to from its own
// globals then look leaked, and their allocating frame lies in an unmapped module, so no
// suppression by library name can match it. Opening the driver once up front and marking every
// library it brought in as never-unload fixes that without touching what the leak checker
// reports for our own code, which is linked statically into the test binary and never unloaded.
#include "GlDriverPin.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

std::set<std::string> LoadedSharedObjects() {
  std::set<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
        return 0;
      },
      &names);
  return names;
}

namespace {

class CGlDriverPin : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::set<std::string> before = LoadedSharedObjects();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;  // no display: nothing will load a driver
    if (SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
      SDL_GLContext context = SDL_GL_CreateContext(w);
      for (const std::string& name : LoadedSharedObjects())
        if (!before.count(name)) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
      if (context) SDL_GL_DeleteContext(context);
      SDL_DestroyWindow(w);
    }
    SDL_Quit();
  }
};

const auto* const g_pin = ::testing::AddGlobalTestEnvironment(new CGlDriverPin);

}  // namespace
