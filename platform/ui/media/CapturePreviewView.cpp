#include "platform/ui/media/CapturePreviewView.h"

#include "platform/media/CaptureSession.h"

#include <QPainter>

namespace platform::ui {

CapturePreviewView::CapturePreviewView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CapturePreviewView::setSession(platform::CaptureSession *session)
{
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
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
        m_picture = platform::orientedImage(m_converter.image(m_frame), m_orientation);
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
    const QSizeF filled = QSizeF(picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
}

} // namespace platform::ui
