#include <QFile>
#include <filesystem>
#include <system_error>

#include "platform/ExecutablePath.h"

namespace platform {

QString ExecutablePath() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

}  // namespace platform
