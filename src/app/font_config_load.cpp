#include "font_config_load.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <system_error>

namespace {

std::future<void>& Load() {
  static std::future<void> load;
  return load;
}

}  // namespace

void StartFontConfigLoad() {
  if (Load().valid()) return;
  try {
    Load() = std::async(std::launch::async, [] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to be had: the first measurement reads the configuration itself.
  }
}

void WaitForFontConfigLoad() {
  if (Load().valid()) Load().get();
}
