#pragma once

// What a sample theme is made of: frames (a static picture with an opening for the face and
// animated decorations), accessories (small animated stickers) and music loops.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace themegen {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 960;
constexpr int kFramePictures = 12;
constexpr int kAccessorySize = 160;
constexpr int kAccessoryPictures = 8;
constexpr int kThumbSize = 200;
constexpr int kAccessoryThumbSize = 120;

using StaticPaint = std::function<void(QPainter &)>;
// phase runs 0..1 over the pictures of one loop (picture k has phase k / count).
using AnimatedPaint = std::function<void(QPainter &, double phase)>;

struct FrameDesign
{
    QString name;
    QPainterPath opening;  // where the face shows through; fully transparent
    StaticPaint background; // the whole picture, before the opening is cut
    AnimatedPaint behind;   // moving things that the opening cuts away
    StaticPaint rim;        // the border around the opening, drawn with a soft shadow
    AnimatedPaint front;    // moving things drawn over everything
};

struct AccessoryDesign
{
    QString name;
    AnimatedPaint draw; // into a 160 x 160 transparent canvas
};

struct MusicDesign
{
    QString name; // file name without ".mp3"
    std::function<std::vector<std::int16_t>()> render; // interleaved stereo 16-bit PCM, 44.1 kHz
};

struct ThemeDesign
{
    QString name;
    QColor light; // card colours of the thumbnails
    QColor dark;
    std::vector<FrameDesign> frames;
    std::vector<AccessoryDesign> accessories;
    std::vector<MusicDesign> music;
};

ThemeDesign newYearTheme();
ThemeDesign romanceTheme();
ThemeDesign filmTheme();
ThemeDesign cartoonTheme();
ThemeDesign literaryTheme();
ThemeDesign campusTheme();

// The music loops of a theme, by theme index (0..5).
std::vector<MusicDesign> themeMusic(int themeIndex);

} // namespace themegen
