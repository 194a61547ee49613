// Writes the eleven experience templates (experience.png, d0.png to d9.png) into the folder given
// as the only argument, drawn from the client's pixel-font tables. Run it again after a change of
// the tables; the same tables always give the same bytes.
#include <PixelFont.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <span>

#include "PngWriter.h"

namespace {

// Opaque pixels are grey (v, v, v, 255); the background is transparent black (0, 0, 0, 0).
QByteArray RgbaPixels(std::span<const std::string_view> rows) {
  QByteArray pixels;
  for (const std::string_view row : rows) {
    for (int x = 0; x < pixelfont::Width(row); ++x) {
      const int level = pixelfont::Level(row, x);
      const char grey = static_cast<char>(level < 0 ? 0 : level);
      const char alpha = static_cast<char>(level < 0 ? 0 : 255);
      pixels += grey;
      pixels += grey;
      pixels += grey;
      pixels += alpha;
    }
  }
  return pixels;
}

bool WriteTemplate(const QDir& folder, const QString& name,
                   std::span<const std::string_view> rows) {
  const QByteArray png = EncodeRgbaPng(pixelfont::Width(rows.front()),
                                       static_cast<int>(rows.size()), RgbaPixels(rows));
  QFile file(folder.filePath(name + ".png"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size() ||
      !file.flush()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(".")) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  bool written = WriteTemplate(folder, "experience", pixelfont::Experience);
  for (int digit = 0; digit < 10; ++digit) {
    written = WriteTemplate(folder, QString("d%1").arg(digit), pixelfont::Digits[digit]) && written;
  }
  return written ? 0 : 1;
}
