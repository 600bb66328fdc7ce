/*
 * Draws a session's latest video frame, turned upright, over the whole widget. A new frame,
 * orientation or cut only marks the picture dirty and asks for a repaint. currentPicture()
 * converts the frame when it is next needed and keeps the result, so several changes between two
 * paints lead to one conversion and further repaints to none.
 */
#include "platform/ui/media/CapturePreviewView.h"

#include "platform/media/CaptureSession.h"

#include <QPainter>

namespace platform::ui {

CapturePreviewView::CapturePreviewView(QWidget *parent) : QWidget(parent)
{
    // Qt does not clear the widget first, so paintEvent() must fill all of it each time.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CapturePreviewView::setSession(platform::CaptureSession *session)
{
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
    // The old session's frame and picture go at once, so the background shows until the new
    // session delivers a frame.
    m_frame = QVideoFrame();
    m_picture = QImage();
    m_dirty = false;
    if (session)
        connect(session, &platform::CaptureSession::previewFrameChanged, this, &CapturePreviewView::takeFrame);
    update();
}

void CapturePreviewView::setImageOrientation(platform::ImageOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    m_dirty = m_frame.isValid();
    update();
}

void CapturePreviewView::setCut(const std::optional<QRectF> &region, QSize keptSize)
{
    if (region == m_cut && keptSize == m_keptSize)
        return;
    m_cut = region;
    m_keptSize = keptSize;
    m_dirty = m_frame.isValid();
    update();
}

void CapturePreviewView::setBackgroundColor(const QColor &colour)
{
    m_background = colour;
    update();
}

void CapturePreviewView::takeFrame()
{
    if (!m_session)
        return;
    // Converted when painted: a hidden view costs nothing.
    m_frame = m_session->previewFrame();
    m_dirty = m_frame.isValid();
    update();
}

QImage CapturePreviewView::currentPicture()
{
    if (m_dirty) {
        if (m_cut && !m_keptSize.isEmpty()) {
            // Straight from the frame's pixels to the kept picture, in one pass.
            m_picture = QImage();
            m_converter.convert(m_frame, [this](const uchar *bits, int width, int height, int bytesPerRow) {
                // Wraps the converter's buffer without copying it, so it is good only as long as
                // that buffer is.
                const QImage pixels(bits, width, height, bytesPerRow, QImage::Format_ARGB32_Premultiplied);
                m_picture = platform::orientedRegionImage(pixels, m_orientation, *m_cut, m_keptSize);
            });
        } else {
            m_picture = platform::orientedImage(m_converter.image(m_frame), m_orientation);
        }
        m_dirty = false;
    }
    return m_picture;
}

void CapturePreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    const QImage picture = currentPicture();
    if (picture.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_cut) {
        painter.drawImage(QRectF(rect()), picture);
        return;
    }
    // An 800 by 400 picture in a 200 by 200 view becomes 400 by 200 and starts at x = -100, losing
    // 100 on each side.
    const QSizeF filled = QSizeF(picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled);
    painter.drawImage(target, picture);
}

} // namespace platform::ui
