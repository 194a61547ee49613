// Feeds arbitrary bytes to the reader of an executable's product version, which reads the client
// executable found in the launcher folder. The bytes come through the same bounded block reads
// that the reader makes of the file.
#include <cstddef>
#include <cstdint>

#include "platform/PeVersionResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const platform::MemoryByteSource source(
      QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  platform::ReadPeProductVersion(source);
  return 0;
}
