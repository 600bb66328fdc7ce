#pragma once

#include "platform/media/BgraFrameConverter.h"
#include "platform/media/PictureOrientation.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QVideoFrame>
#include <QWidget>

namespace platform {
class CaptureSession;
}

namespace platform::ui {

// The live picture of a capture session, turned upright by an orientation tag and scaled to
// fill the view (aspect fill: the picture covers the view, the overflow is cut off). Without
// a frame, or without a session, the view shows a plain background.
class CapturePreviewView : public QWidget
{
    Q_OBJECT
public:
    explicit CapturePreviewView(QWidget *parent = nullptr);

    void setSession(platform::CaptureSession *session); // not owned
    void setImageOrientation(platform::ImageOrientation orientation);
    void setBackgroundColor(const QColor &colour);

    // The last frame as shown, before scaling; null before the first frame.
    QImage currentPicture();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void takeFrame();

    QPointer<platform::CaptureSession> m_session;
    platform::ImageOrientation m_orientation = platform::ImageOrientation::Up;
    QColor m_background{QColor(0x20, 0x20, 0x20)};
    platform::BgraFrameConverter m_converter;
    QVideoFrame m_frame;
    bool m_dirty = false;
    QImage m_picture;
};

} // namespace platform::ui
