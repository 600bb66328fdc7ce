#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

namespace platform::ui {

// A push button in the phone's manner: a picture per state drawn over the whole button,
// a selected state of its own (independent of being pressed), an integer tag, and the
// title drawn over the picture. Without pictures it draws a rounded accent-coloured face.
class Button : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QPixmap normalImage READ normalPixmap WRITE setNormalPixmap)
    Q_PROPERTY(QPixmap highlightedImage READ highlightedPixmap WRITE setHighlightedPixmap)
    Q_PROPERTY(QPixmap selectedImage READ selectedPixmap WRITE setSelectedPixmap)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor)
public:
    enum class State { Normal, Highlighted, Selected };

    explicit Button(QWidget *parent = nullptr);

    void setImage(const QImage &image, State state = State::Normal);
    QImage image(State state) const;
    // The picture the button shows now: highlighted while pressed, selected while
    // selected, otherwise normal; a missing picture falls back to the normal one.
    QImage currentImage() const;

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    void setTitle(const QString &title) { setText(title); }
    QString title() const { return text(); }
    void setTitleColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }

    QSize sizeHint() const override;

signals:
    void selectedChanged(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap normalPixmap() const { return QPixmap::fromImage(m_images[0]); }
    void setNormalPixmap(const QPixmap &p) { setImage(p.toImage(), State::Normal); }
    QPixmap highlightedPixmap() const { return QPixmap::fromImage(m_images[1]); }
    void setHighlightedPixmap(const QPixmap &p) { setImage(p.toImage(), State::Highlighted); }
    QPixmap selectedPixmap() const { return QPixmap::fromImage(m_images[2]); }
    void setSelectedPixmap(const QPixmap &p) { setImage(p.toImage(), State::Selected); }

    QImage m_images[3];
    bool m_selected = false;
    int m_tag = 0;
    QColor m_titleColor = Qt::white;
};

} // namespace platform::ui
