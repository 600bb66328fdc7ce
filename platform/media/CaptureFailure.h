#pragma once

#include <QMetaType>
#include <QSize>
#include <QString>

namespace platform {

// Why a capture gives no picture, in terms a screen can turn into words and advice.
struct CaptureFailure
{
    enum class Kind {
        NoCamera,        // no device at all
        CannotOpen,      // a device that cannot be opened (gone, busy, a file that cannot be read)
        Stopped,         // a device that failed while it ran; it delivers nothing more
        PictureTooSmall, // its pictures are smaller than the capture takes
    };

    Kind kind = Kind::NoCamera;
    bool cameraFile = false; // the device is the video file standing in for the camera
    QString deviceName;      // the camera's name or the file's path; empty without a device
    QString reason;          // the device's own words, for the log
    QSize pictureSize;       // for PictureTooSmall: the size the device delivers

    bool operator==(const CaptureFailure &) const = default;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::CaptureFailure)
