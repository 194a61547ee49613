// The profile list reader on any bytes: it reads or refuses, never crashes, hangs or leaks, and
// whatever it reads writes back to a file that reads to the same records.
#include <cstddef>
#include <cstdint>

#include "profiles/ProfilesXmlReader.h"
#include "profiles/ProfilesXmlWriter.h"

namespace {

bool SameRecords(const ProfilesData& a, const ProfilesData& b) {
  if (a.Profiles.size() != b.Profiles.size()) return false;
  for (qsizetype i = 0; i < a.Profiles.size(); ++i) {
    const Profile& x = *a.Profiles[i];
    const Profile& y = *b.Profiles[i];
    if (x.Name() != y.Name() || x.CfgId() != y.CfgId() || x.CreatedAt() != y.CreatedAt() ||
        x.LastUpdatedAt() != y.LastUpdatedAt())
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  std::optional<ProfilesData> read;
  try {
    read = ProfilesXmlReader::Read(bytes);
  } catch (const ProfilesFileException&) {
    return 0;
  }
  if (!read) return 0;
  // A failure to read back escapes as an exception, which ends the run as a crash.
  const auto again = ProfilesXmlReader::Read(ProfilesXmlWriter::Write(*read));
  if (!again || !SameRecords(*read, *again)) __builtin_trap();
  return 0;
}
