/*
 * Turns a text into a row-by-row grid of modules through libqrencode, then paints that grid into a
 * picture.
 */
#include "platform/ui/QrCode.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace platform::ui {

namespace {
struct QrFree
{
    void operator()(QRcode *code) const { QRcode_free(code); }
};
} // namespace

std::optional<QrCode> QrCode::encode(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The encoder reads a C string, so a NUL inside the text would cut it short; such a text gets
    // no code.
    if (bytes.isEmpty() || bytes.contains('\0'))
        return std::nullopt;
    // Version 0: the smallest symbol that holds the text.
    const std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M));
    if (!code || code->width <= 0)
        return std::nullopt;
    QrCode result;
    result.m_size = code->width;
    result.m_dark.resize(qsizetype(code->width) * code->width);
    for (int i = 0; i < code->width * code->width; ++i)
        result.m_dark[i] = (code->data[i] & 1) != 0; // the lowest bit of a module is its colour
    return result;
}

QImage QrCode::image(int module, const QColor &ink, const QColor &paper) const
{
    // With 21 modules and module 10 the side is (21 + 8) * 10 = 290 pixels, and module (0, 0)
    // starts at pixel 40.
    const int side = sizeWithQuietZone() * module;
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; this fill also makes the quiet zone.
    picture.fill(paper);
    QPainter p(&picture);
    for (int y = 0; y < m_size; ++y)
        for (int x = 0; x < m_size; ++x)
            if (isDark(x, y))
                p.fillRect((x + kQuietZone) * module, (y + kQuietZone) * module, module, module, ink);
    return picture;
}

} // namespace platform::ui
