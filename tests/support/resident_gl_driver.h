#pragma once
// Keeps the GL driver a test has loaded mapped until the process exits:
//
//   presenter = CreatePresenter(offscreenOptions, &error);
//   tv::testing::KeepGlDriverLoaded();
//
// Mesa's EGL unloads its DRI driver (the software rasteriser on a machine without a GPU) when the
// display is terminated, without freeing the state the driver keeps in its own globals. LeakSanitizer
// then finds those blocks unreachable, and with the library gone it can no longer name it, so no
// suppression can match them. Kept loaded, the blocks stay reachable and are not reported; our own
// leaks still are. Harmless without a sanitizer or where no DRI driver is loaded.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace tv::testing {

inline void KeepGlDriverLoaded() {
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) -> int {
        const char* name = info->dlpi_name;
        if (name && std::strstr(name, "_dri.so")) static_cast<std::vector<std::string>*>(out)->emplace_back(name);
        return 0;
      },
      &drivers);
  // Opened again outside the iteration (which holds the loader's lock), already loaded, never unloaded.
  for (const std::string& d : drivers) dlopen(d.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace tv::testing
