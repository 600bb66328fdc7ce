/*
 * Lays out and paints a notice of two centred labels on a translucent dark panel. setNotice()
 * fills the labels; showIn() then scales fonts and margins, measures the text and places the
 * panel, so a text changed while the panel is shown needs another showIn() to be measured again.
 * paintEvent() uses the scale kept by the last showIn().
 */
#include "platform/ui/NoticePanel.h"

#include "platform/ui/Style.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
constexpr int kMargin = 16;  // between the area's edges and the panel
constexpr int kPadding = 12; // between the panel's edges and its text
constexpr int kRadius = 10;

QLabel *noticeLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // Plain text, so a "<" in a message is shown as it stands and not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}
} // namespace

NoticePanel::NoticePanel(QWidget *parent) : QWidget(parent)
{
    // Clicks go to whatever lies beneath the panel.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_headline = noticeLabel("noticeHeadline", this);
    m_advice = noticeLabel("noticeAdvice", this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_headline);
    layout->addWidget(m_advice);
    hide();
}

void NoticePanel::setNotice(const QString &headline, const QString &advice)
{
    m_headline->setText(headline);
    m_advice->setText(advice);
    // A hidden label takes no room in the layout, so a notice without advice gets a lower panel.
    m_advice->setVisible(!advice.isEmpty());
    setAccessibleName(headline);
    setAccessibleDescription(advice);
}

QString NoticePanel::headline() const { return m_headline->text(); }

QString NoticePanel::advice() const { return m_advice->text(); }

void NoticePanel::showIn(const QRect &area, double scale)
{
    m_scale = scale;
    const auto points = [scale](double length) { return int(std::lround(length * scale)); };
    m_headline->setFont(style::font(points(15), true));
    m_advice->setFont(style::font(points(12)));
    const int padding = points(kPadding);
    layout()->setContentsMargins(padding, padding, padding, padding);
    layout()->setSpacing(points(6));
    // Fonts and margins are set by now, since heightForWidth() measures with them. For an area 320
    // wide at scale 2 the margin is 32 on each side and the panel 256 wide. Text too tall for the
    // area is cut to the area's height.
    const int width = std::max(1, area.width() - 2 * points(kMargin));
    const int height = std::min(area.height(), layout()->heightForWidth(width));
    setGeometry(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width, height);
    show();
    raise();
}

void NoticePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 185));
    const double radius = kRadius * m_scale;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace platform::ui
