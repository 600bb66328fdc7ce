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
};

std::vector<PictureJob> pictureJobs();

} // namespace resgen
