// Keeps every library that a window test process opens mapped until the process ends, so the
// leak check at exit can still read the libraries' own memory and name their code.
//
// Mesa unloads its DRI driver (swrast_dri.so under a virtual display) when the last X display
// that used it closes, i.e. at every SDL_Quit, and other libraries come and go the same way.
// Blocks such a library still points to from its own globals then look leaked, and their
// allocating frame lies in an unmapped module, so no suppression by library name can match
// them. Here every library is marked never-unload as it is closed; the reference counts stay
// honest. Our own code is linked statically into the test binary, so what the leak checker
// reports for it is unchanged.
#include "GlDriverPin.h"

#include <dlfcn.h>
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

// Takes the place of the C library's dlclose for every library in this process.
extern "C" int dlclose(void* handle) {
  using Close = int (*)(void*);
  static const Close realClose = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name) {
    if (void* pinned = dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) realClose(pinned);
  }
  return realClose(handle);
}
