// Feeds arbitrary bytes to the reader of an executable's product version, which reads the client
// executable found in the launcher folder.
#include <cstddef>
#include <cstdint>

#include "platform/PeVersionResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::ReadPeProductVersion(
      QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  return 0;
}
