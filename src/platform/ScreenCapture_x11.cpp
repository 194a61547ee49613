#include "platform/ScreenCapture.h"

#include <bit>

#include "platform/Exception.h"
#include "platform/X11Connection_x11.h"

namespace platform {

using x11::Connection;
using x11::Reply;

namespace {

const QString NoDisplayMessage = QStringLiteral("There is no X display to copy the screen from.");
const QString RefusedMessage =
    QStringLiteral("The X server refused to copy the screen (error %1).");
const QString UnsupportedMessage =
    QStringLiteral("The screen's pixel format (depth %1, %2 bits a pixel) cannot be copied.");

// How the server lays out the pixels of the root window's image.
struct PixelLayout {
  int bytesPerLine;
  bool mostSignificantByteFirst;
  int redShift, greenShift, blueShift;
};

int ShiftOf(uint32_t mask) { return std::countr_zero(mask); }

// The zero test must come first: ShiftOf(0) is 32, and shifting a 32-bit value that far is
// undefined. The mask 0x00ff0000 shifts down by 16 to 0xff and passes, while a ten-bit channel
// leaves 0x3ff and fails.
bool IsEightBitMask(uint32_t mask) { return mask != 0 && (mask >> ShiftOf(mask)) == 0xff; }

const xcb_visualtype_t* VisualOf(const xcb_screen_t& screen, xcb_visualid_t id) {
  for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0;
       xcb_depth_next(&depths))
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
         xcb_visualtype_next(&visuals))
      if (visuals.data->visual_id == id) return visuals.data;
  return nullptr;
}

const xcb_format_t* FormatOf(const xcb_setup_t* setup, uint8_t depth) {
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0;
       xcb_format_next(&formats))
    if (formats.data->depth == depth) return formats.data;
  return nullptr;
}

// Only true colour at 32 bits a pixel with 8 bits a channel is read: what every 24- and 32-bit
// X server of today hands out. Anything else is refused rather than guessed at.
PixelLayout LayoutOf(xcb_connection_t* connection, const xcb_screen_t& screen, uint8_t depth,
                     xcb_visualid_t visualId, int width) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_format_t* format = FormatOf(setup, depth);
  const xcb_visualtype_t* visual = VisualOf(screen, visualId);
  if (format == nullptr || format->bits_per_pixel != 32 || visual == nullptr ||
      visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || !IsEightBitMask(visual->red_mask) ||
      !IsEightBitMask(visual->green_mask) || !IsEightBitMask(visual->blue_mask))
    throw ApplicationException(
        UnsupportedMessage.arg(depth).arg(format != nullptr ? format->bits_per_pixel : 0));
  const int pad = format->scanline_pad;
  // Rounds the line up to a whole number of pad units: with a pad of 64, 3 pixels take 96 bits,
  // which become 128, so 16 bytes a line.
  const int bitsPerLine = (width * 32 + pad - 1) / pad * pad;
  return {bitsPerLine / 8, setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST,
          ShiftOf(visual->red_mask), ShiftOf(visual->green_mask), ShiftOf(visual->blue_mask)};
}

// The bytes 33 22 11 00 (hexadecimal), least significant first, give 0x00112233, from which a red
// shift of 16 picks out 0x11.
uint32_t ReadPixel(const uint8_t* bytes, bool mostSignificantByteFirst) {
  return mostSignificantByteFirst ? uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 |
                                        uint32_t(bytes[2]) << 8 | bytes[3]
                                  : uint32_t(bytes[3]) << 24 | uint32_t(bytes[2]) << 16 |
                                        uint32_t(bytes[1]) << 8 | bytes[0];
}

}  // namespace

QImage CaptureScreen(const QRect& area) {
  QImage image;
  CaptureScreen(area, image);
  return image;
}

void CaptureScreen(const QRect& area, QImage& image) {
  if (image.size() != area.size() || image.format() != QImage::Format_ARGB32)
    image = QImage(area.size(), QImage::Format_ARGB32);
  Connection* x = Connection::Get();
  if (x == nullptr) throw ApplicationException(NoDisplayMessage);

  // The server refuses an image that reaches outside the root window, so only the part on the
  // screen is asked for; the rest stays black.
  const QRect screen(0, 0, x->Screen().width_in_pixels, x->Screen().height_in_pixels);
  const QRect visible = area.intersected(screen);
  // Only what lies off the screen is painted black; the rest is overwritten below.
  if (visible != area) image.fill(qRgb(0, 0, 0));
  if (visible.isEmpty()) return;

  xcb_generic_error_t* rawError = nullptr;
  Reply<xcb_get_image_reply_t> reply{
      xcb_get_image_reply(x->Raw(),
                          xcb_get_image(x->Raw(), XCB_IMAGE_FORMAT_Z_PIXMAP, x->Root(), visible.x(),
                                        visible.y(), visible.width(), visible.height(), ~0u),
                          &rawError)};
  Reply<xcb_generic_error_t> error{rawError};
  if (!reply) throw ApplicationException(RefusedMessage.arg(error ? error->error_code : 0));

  const PixelLayout layout =
      LayoutOf(x->Raw(), x->Screen(), reply->depth, reply->visual, visible.width());
  const uint8_t* data = xcb_get_image_data(reply.get());
  if (xcb_get_image_data_length(reply.get()) < layout.bytesPerLine * visible.height())
    throw ApplicationException(RefusedMessage.arg(0));

  const QPoint offset = visible.topLeft() - area.topLeft();
  for (int y = 0; y < visible.height(); ++y) {
    const uint8_t* source = data + y * layout.bytesPerLine;
    auto* target = reinterpret_cast<QRgb*>(image.scanLine(offset.y() + y)) + offset.x();
    for (int column = 0; column < visible.width(); ++column) {
      const uint32_t pixel = ReadPixel(source + 4 * column, layout.mostSignificantByteFirst);
      target[column] = qRgb((pixel >> layout.redShift) & 0xff, (pixel >> layout.greenShift) & 0xff,
                            (pixel >> layout.blueShift) & 0xff);
    }
  }
}

}  // namespace platform
