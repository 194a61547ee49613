#include "platform/ProductVersion.h"

#include "platform/FileSystem.h"
#include "platform/PeVersionResource.h"

namespace platform {

namespace {

// The executable as the reader's source: only the blocks that the reader asks for are read.
class ExecutableFile final : public ByteSource {
 public:
  explicit ExecutableFile(const QString& path) : _file(path) {}

  quint64 Size() const override { return _file.Size(); }
  qsizetype ReadAt(quint64 offset, char* buffer, qsizetype length) const override {
    return _file.ReadAt(offset, buffer, length);
  }

 private:
  ReadableFile _file;
};

}  // namespace

std::optional<QString> ProductVersion(const QString& executablePath) {
  return ReadPeProductVersion(ExecutableFile(executablePath));
}

}  // namespace platform
