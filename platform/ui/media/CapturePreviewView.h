#pragma once

#include "platform/media/BgraFrameConverter.h"
#include "platform/media/PictureOrientation.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QVideoFrame>
#include <QWidget>

#include <optional>

namespace platform {
class CaptureSession;
}

namespace platform::ui {

// The live picture of a capture session, turned upright by an orientation tag and scaled to
// fill the view (aspect fill: the picture covers the view, the overflow is cut off). With a
// cut, the view shows what a kept picture of that cut holds instead: the region of the turned
// picture, stretched to the kept size and then over the view, as the pictures laid over the
// view are. Without a frame, or without a session, the view shows a plain background.
class CapturePreviewView : public QWidget
{
    Q_OBJECT
public:
    explicit CapturePreviewView(QWidget *parent = nullptr);

    void setSession(platform::CaptureSession *session); // not owned
    void setImageOrientation(platform::ImageOrientation orientation);
    void setBackgroundColor(const QColor &colour);
    // region: in the turned picture's coordinates; none for the whole picture, aspect filled.
    void setCut(const std::optional<QRectF> &region, QSize keptSize);

    // The last frame as shown, before it is scaled to the view (with a cut: as a kept picture);
    // null before the first frame.
    QImage currentPicture();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void takeFrame();

    QPointer<platform::CaptureSession> m_session;
    platform::ImageOrientation m_orientation = platform::ImageOrientation::Up;
    std::optional<QRectF> m_cut;
    QSize m_keptSize;
    QColor m_background{QColor(0x20, 0x20, 0x20)};
    platform::BgraFrameConverter m_converter;
    QVideoFrame m_frame;
    bool m_dirty = false;
    QImage m_picture;
};

} // namespace platform::ui
