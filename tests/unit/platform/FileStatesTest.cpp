// Files in the states a player's folder can hold besides plain files: what the launcher reads or
// writes is only ever a regular file, and nothing else there makes it wait, read without end, or
// write through a link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/ProductVersion.h"
#include "support/Files.h"

using platform::File;

namespace {

// What a call gave: "done", or the most specific error type it threw.
std::string Outcome(const std::function<void()>& call) {
  try {
    call();
    return "done";
  } catch (const NotARegularFileException&) {
    return "NotARegularFileException";
  } catch (const FileNotFoundException&) {
    return "FileNotFoundException";
  } catch (const IOException&) {
    return "IOException";
  } catch (const UnauthorizedAccessException&) {
    return "UnauthorizedAccessException";
  }
}

// A FIFO with a reader holding it open, so that an open for writing would not fail by itself.
class ReadFifo {
 public:
  explicit ReadFifo(const QString& path) {
    test::MakeFifo(path);
    _reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
  }
  ~ReadFifo() { ::close(_reader); }
  // What was written into it.
  QByteArray Drain() const {
    char buffer[256];
    const ssize_t count = ::read(_reader, buffer, sizeof buffer);
    return count > 0 ? QByteArray(buffer, count) : QByteArray();
  }

 private:
  int _reader = -1;
};

// --- reading -------------------------------------------------------------------------------------

struct ReadCase {
  const char* name;
  std::function<void(const QString& path)> arrange;
  const char* outcome;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

struct ReadOperation {
  const char* name;
  std::function<void(const QString& path, const QTemporaryDir& dir)> read;
};

void PrintTo(const ReadOperation& o, std::ostream* os) { *os << o.name; }

class ReadTest : public testing::TestWithParam<std::tuple<ReadCase, ReadOperation>> {};

TEST_P(ReadTest, TakesOnlyARegularFileAndNeverWaits) {
  const auto& [thing, operation] = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("DravikOssel.exe"));
  thing.arrange(path);
  // A right that an earlier call lacked must not colour the answer.
  errno = EACCES;
  EXPECT_EQ(Outcome([&] { operation.read(path, dir); }), thing.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTest,
    testing::Combine(
        testing::Values(
            ReadCase{"File", [](const QString& path) { test::WriteBytes(path, "MZ"); }, "done"},
            ReadCase{"LinkToAFile",
                     [](const QString& path) {
                       test::WriteBytes(path + ".real", "MZ");
                       QFile::link(path + ".real", path);
                     },
                     "done"},
            ReadCase{"Missing", [](const QString&) {}, "FileNotFoundException"},
            ReadCase{"Folder", [](const QString& path) { QDir().mkpath(path); }, "IOException"},
            ReadCase{"Fifo", [](const QString& path) { test::MakeFifo(path); },
                     "NotARegularFileException"},
            ReadCase{"DeviceWithoutEnd",
                     [](const QString& path) { QFile::link(QStringLiteral("/dev/zero"), path); },
                     "NotARegularFileException"}),
        testing::Values(ReadOperation{"ReadAllBytes",
                                      [](const QString& path, const QTemporaryDir&) {
                                        File::ReadAllBytes(path);
                                      }},
                        ReadOperation{"ProductVersion",
                                      [](const QString& path, const QTemporaryDir&) {
                                        platform::ProductVersion(path);
                                      }},
                        ReadOperation{"CopyFrom",
                                      [](const QString& path, const QTemporaryDir& dir) {
                                        File::Copy(path, dir.filePath(QStringLiteral("copy")),
                                                   true);
                                      }})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// --- appending -----------------------------------------------------------------------------------

struct AppendCase {
  const char* name;
  // Makes the thing at the path; answers what should still be found through it afterwards.
  std::function<QByteArray(const QString& path, std::unique_ptr<ReadFifo>& fifo)> arrange;
  const char* outcome;
};

void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

class AppendTest : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendTest, WritesOnlyIntoARegularFileInPlace) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("quorvane-launcher.log"));
  std::unique_ptr<ReadFifo> fifo;
  const QByteArray kept = GetParam().arrange(path, fifo);

  EXPECT_EQ(Outcome([&] { File::CreateEmpty(path); }), GetParam().outcome);
  EXPECT_EQ(Outcome([&] { File::AppendAllBytes(path, "entry\n"); }), GetParam().outcome);
  if (fifo) {
    EXPECT_EQ(fifo->Drain(), "") << "something was written into the FIFO";
  }
  if (!kept.isNull()) {
    EXPECT_EQ(test::ReadBytes(path), kept);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendTest,
    testing::Values(AppendCase{"File",
                               [](const QString& path, auto&) {
                                 test::WriteBytes(path, "last run\n");
                                 return QByteArray("entry\n");
                               },
                               "done"},
                    AppendCase{"Missing",
                               [](const QString&, auto&) { return QByteArray("entry\n"); }, "done"},
                    AppendCase{"LinkToAFile",
                               [](const QString& path, auto&) {
                                 test::WriteBytes(path + ".target", "someone's notes\n");
                                 QFile::link(path + ".target", path);
                                 return QByteArray("someone's notes\n");
                               },
                               "NotARegularFileException"},
                    AppendCase{"FifoWithoutReader",
                               [](const QString& path, auto&) {
                                 test::MakeFifo(path);
                                 return QByteArray();
                               },
                               "NotARegularFileException"},
                    AppendCase{"FifoWithReader",
                               [](const QString& path, auto& fifo) {
                                 fifo = std::make_unique<ReadFifo>(path);
                                 return QByteArray();
                               },
                               "NotARegularFileException"},
                    AppendCase{"Device",
                               [](const QString& path, auto&) {
                                 QFile::link(QStringLiteral("/dev/null"), path);
                                 return QByteArray();
                               },
                               "NotARegularFileException"},
                    AppendCase{"Folder",
                               [](const QString& path, auto&) {
                                 QDir().mkpath(path);
                                 return QByteArray();
                               },
                               "IOException"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- copies keep their permissions ---------------------------------------------------------------

class CopyPermissionsTest : public testing::TestWithParam<std::tuple<unsigned, bool>> {};

TEST_P(CopyPermissionsTest, TheCopyHasTheSourcesPermissions) {
  const auto [permissions, targetExists] = GetParam();
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("game.cfg"));
  const QString target = dir.filePath(QStringLiteral("3.cfg"));
  test::WriteBytes(source, "settings\n");
  ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), permissions), 0);
  if (targetExists) test::WriteBytes(target, "older settings\n");

  File::Copy(source, target, true);
  EXPECT_EQ(test::ReadBytes(target), "settings\n");
  EXPECT_EQ(test::PermissionBits(target), permissions);
}

INSTANTIATE_TEST_SUITE_P(Modes, CopyPermissionsTest,
                         testing::Combine(testing::Values(0444u, 0600u, 0640u, 0755u),
                                          testing::Bool()),
                         [](const auto& info) {
                           return "Mode0" +
                                  QString::number(std::get<0>(info.param), 8).toStdString() +
                                  (std::get<1>(info.param) ? "_OverAFile" : "_New");
                         });

// --- leftovers of interrupted saves -------------------------------------------------------------

TEST(TemporaryLeftoversTest, OnlyTheFilesTemporaryCopiesGo) {
  QTemporaryDir dir;
  const auto at = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
  const QByteArray list = "<ProfilesData />";
  for (const char* name : {"profiles.xml", "profiles.xml.Ab12Cd", "profiles.xml.zzzzzz",
                           "profiles.xml.Ab12C", "profiles.xml.Ab12Cde", "profiles.xml.bak",
                           "profiles.xml.Ab-2Cd", "other.xml.Ab12Cd", "3.cfg.Ab12Cd"})
    test::WriteBytes(at(name), list);
  QDir().mkpath(at("profiles.xml.Folder"));
  QFile::link(at("other.xml.Ab12Cd"), at("profiles.xml.Link12"));

  File::RemoveTemporaryLeftovers(at("profiles.xml"));

  EXPECT_FALSE(QFile::exists(at("profiles.xml.Ab12Cd")));
  EXPECT_FALSE(QFile::exists(at("profiles.xml.zzzzzz")));
  for (const char* kept : {"profiles.xml", "profiles.xml.Ab12C", "profiles.xml.Ab12Cde",
                           "profiles.xml.bak", "profiles.xml.Ab-2Cd", "other.xml.Ab12Cd",
                           "3.cfg.Ab12Cd", "profiles.xml.Folder", "profiles.xml.Link12"})
    EXPECT_TRUE(QFileInfo(at(kept)).exists() || QFileInfo(at(kept)).isSymLink()) << kept;
}

}  // namespace
