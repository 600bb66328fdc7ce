#pragma once

// The application's own pictures: theme thumbnails, splash, icon, menu, introduction,
// theme browser and frame picker parts, about page button. The pictures that carry words are
// drawn in Chinese and in English (the names with "en/" in front).

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace resgen {

struct PictureJob
{
    QString name;                  // file name in the bundle
    std::function<QImage()> make;  // draws the picture; independent of every other job
    // The picture at half its size, under this name, for screens of one pixel a point; the
    // pictures the screens draw at half the size they are drawn at have one. A ".bmp" name
    // holds it uncompressed (opaque pictures only): it decodes several times faster than a
    // PNG, for the pictures of the first paint.
    QString half = {};
};

std::vector<PictureJob> pictureJobs();

} // namespace resgen
