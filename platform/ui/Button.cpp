/*
 * Painting picks a picture from the pressed and selected states, or draws a face when there is
 * none, and then puts the title on top. The setters store a value and schedule a repaint. Setting
 * a picture also refreshes the layout, because the normal picture's size serves as the size hint.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Style.h"

#include <QPainter>
#include <QPainterPath>

namespace platform::ui {

Button::Button(QWidget *parent) : QPushButton(parent)
{
    setFont(style::font(15, true));
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
}

void Button::setImage(const QImage &image, State state)
{
    // The enum value is the array index, and the pixmap properties read the same slots as 0, 1 and
    // 2, so the order of State must not change.
    m_images[int(state)] = image;
    updateGeometry();
    update();
}

QImage Button::image(State state) const { return m_images[int(state)]; }

QImage Button::currentImage() const
{
    const QImage &normal = m_images[int(State::Normal)];
    // Pressed wins over selected. A pressed, selected button without a highlighted picture shows
    // its selected one, which paintEvent then darkens.
    if (isDown() && !m_images[int(State::Highlighted)].isNull())
        return m_images[int(State::Highlighted)];
    if (m_selected && !m_images[int(State::Selected)].isNull())
        return m_images[int(State::Selected)];
    return normal;
}

void Button::setSelected(bool selected)
{
    // The signal goes out on a real change only, so a listener that sets the same value back
    // causes no loop.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
    emit selectedChanged(selected);
}

void Button::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

QSize Button::sizeHint() const
{
    const QImage &normal = m_images[int(State::Normal)];
    if (!normal.isNull())
        return normal.size();
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    // Text 50 wide gives 82 and is raised to 88; text 100 wide gives 132.
    return {std::max(88, text.width() + 32), 40};
}

void Button::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    const QImage picture = currentImage();
    const bool pressedWithoutPicture = isDown() && m_images[int(State::Highlighted)].isNull();

    if (!picture.isNull()) {
        if (!isEnabled())
            p.setOpacity(0.5);
        p.drawImage(bounds, picture);
        // The title has its own disabled alpha, so the picture's opacity must not carry over to
        // it.
        p.setOpacity(1.0);
        if (pressedWithoutPicture) {
            // No pressed picture: darken the shown one, as the phone does.
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p.fillRect(bounds, QColor(0, 0, 0, 90));
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    } else {
        QColor face = style::accent();
        if (m_selected)
            face = face.darker(125);
        // The two darkenings multiply: selected and pressed together divide the brightness by 1.5.
        if (isDown())
            face = face.darker(120);
        if (!isEnabled())
            face.setAlpha(110);
        // A button 12 high gets radius 6, one 40 high gets 10.
        const double radius = std::min(10.0, bounds.height() / 2.0);
        QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
        gradient.setColorAt(0.0, face.lighter(112));
        gradient.setColorAt(1.0, face);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 35));
        p.drawRoundedRect(bounds.adjusted(0.5, 1.5, -0.5, 0), radius, radius); // soft lower edge
        p.setBrush(gradient);
        p.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -1.5), radius, radius);
    }

    if (!text().isEmpty()) {
        p.setFont(font());
        p.setPen(isEnabled() ? m_titleColor : QColor(m_titleColor.red(), m_titleColor.green(), m_titleColor.blue(), 130));
        // The drawn face ends above the bottom edge, so its title is centred in a slightly shorter
        // box.
        p.drawText(bounds.adjusted(4, 0, -4, picture.isNull() ? -1 : 0), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}

} // namespace platform::ui

