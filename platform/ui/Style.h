#pragma once

#include <QColor>
#include <QFont>

#include <cmath>

namespace platform::ui::style {

// How much larger than on a phone this device draws what a phone's layout sizes (alerts,
// overlays, the share screen, the message sheet): 1 on the phones, and on the pad the whole
// multiple its phone-sized screens are drawn at (2).
double interfaceScale();

// A length given in a phone's points, on this device.
inline int px(double phonePoints) { return int(std::lround(phonePoints * interfaceScale())); }

// The face that has every Chinese glyph the app shows; without it the texts become boxes.
inline QFont font(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("WenQuanYi Zen Hei"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// font() with a size given for a phone.
inline QFont scaledFont(int phonePixelSize, bool bold = false) { return font(px(phonePixelSize), bold); }

inline QColor accent() { return QColor(0xE8, 0x45, 0x3C); }      // festive red of buttons and bars
inline QColor link() { return QColor(0x00, 0x7A, 0xFF); }        // alert button titles
inline QColor text() { return QColor(0x1C, 0x1C, 0x1E); }
inline QColor secondaryText() { return QColor(0x48, 0x48, 0x4A); }
inline QColor hairline() { return QColor(0xC8, 0xC7, 0xCC); }
inline QColor track() { return QColor(0xE5, 0xE5, 0xEA); }

} // namespace platform::ui::style
