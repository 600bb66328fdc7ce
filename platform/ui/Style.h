#pragma once

#include <QColor>
#include <QFont>

namespace platform::ui::style {

// The face that has every Chinese glyph the app shows; without it the texts become boxes.
inline QFont font(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("WenQuanYi Zen Hei"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

inline QColor accent() { return QColor(0xE8, 0x45, 0x3C); }      // festive red of buttons and bars
inline QColor link() { return QColor(0x00, 0x7A, 0xFF); }        // alert button titles
inline QColor text() { return QColor(0x1C, 0x1C, 0x1E); }
inline QColor secondaryText() { return QColor(0x48, 0x48, 0x4A); }
inline QColor hairline() { return QColor(0xC8, 0xC7, 0xCC); }
inline QColor track() { return QColor(0xE5, 0xE5, 0xEA); }

} // namespace platform::ui::style
