/*
 * Builds a page that shows one link both as a QR code and as text, and keeps the two in step. The
 * constructor loads the view, loadView() creates the widgets, and its last steps call setLink() to
 * fill them and scaleToSize() to size them. After that, setLink() can replace the link while the
 * page is open, and each resize runs scaleToSize() again.
 */
#include "share/screens/QrCodeViewController.h"

#include "platform/ui/ContentText.h"
#include "platform/ui/QrCodeView.h"
#include "platform/ui/Style.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>


namespace {
// This height and the code's side are lengths before scaling; scaleToSize() passes them through
// px().
constexpr int kTitleBarHeight = 46;
// A phone camera reads a code of about 5 cm on a screen well; on the phone's own screen the
// card takes most of its width.
constexpr int kCodePoints = 232;
const QColor kInk(0x54, 0x26, 0x4a); // the share screen's plum
} // namespace

QrCodeViewController::QrCodeViewController(const QString &link, QWidget *parent) : Screen(parent), m_link(link)
{
    // Has to match the "#QrCodeViewController" selector in loadView(), or the page loses its
    // background.
    setObjectName(QStringLiteral("QrCodeViewController"));
    // Comes after m_link is set, because loadView() reads it. During construction a virtual call
    // reaches this class's loadView(), not an override in a subclass.
    loadViewIfNeeded();
}

void QrCodeViewController::loadView()
{
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // gives it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#QrCodeViewController { background: #fdf1e7; }"
        "#titleBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ff8a5c, stop:1 #e85a4f); }"
        "#titleLabel { color: white; font-family: \"WenQuanYi Zen Hei\"; font-size: 18px; font-weight: bold; }"
        "#qrHint { color: #8a5a48; font-family: \"WenQuanYi Zen Hei\"; }"
        "#qrLinkLabel { color: #54264a; font-family: \"WenQuanYi Zen Hei\"; }"
        "#qrCard { background: white; border: 1px solid #f3d2c8; border-radius: 10px; }"
        "#backBtn { border: none; background: transparent; border-image: url(:/bundle/btn_back.png); }"
        "#backBtn:pressed { margin: 2px; }"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *barLayout = new QHBoxLayout(bar);
    // A first value, like the card's margins below: scaleToSize() replaces both at the end of
    // loadView().
    barLayout->setContentsMargins(6, 0, 6, 0);
    m_back = new QPushButton(bar);
    m_back->setObjectName(QStringLiteral("backBtn"));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAccessibleName(tr("返回"));
    m_back->setAccessibleDescription(tr("关闭二维码，回到分享页面"));
    m_bar = bar;
    m_title = new QLabel(tr("扫码看祝福"), bar);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setAlignment(Qt::AlignCenter);
    barLayout->addWidget(m_back);
    barLayout->addWidget(m_title, 1);
    m_balance = new QWidget(bar); // as wide as the back button: keeps the title centred
    barLayout->addWidget(m_balance);
    root->addWidget(bar);

    // Spare height is shared 1 to 2 with the stretch at the bottom, so the content sits above the
    // middle: of 300 spare pixels, 100 go above and 200 below.
    root->addStretch(1);
    m_hint = new QLabel(tr("用手机扫一扫，打开祝福视频"), this);
    m_hint->setObjectName(QStringLiteral("qrHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    root->addWidget(m_hint);
    root->addSpacing(14);

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("qrCard"));
    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(4, 4, 4, 4);
    m_code = new platform::ui::QrCodeView(m_card);
    m_code->setObjectName(QStringLiteral("qrCodeView"));
    m_code->setInk(kInk);
    m_code->setAccessibleName(tr("视频链接的二维码"));
    cardLayout->addWidget(m_code);
    root->addWidget(m_card, 0, Qt::AlignHCenter);
    root->addSpacing(12);

    m_linkLabel = new QLabel(this);
    m_linkLabel->setObjectName(QStringLiteral("qrLinkLabel"));
    m_linkLabel->setAlignment(Qt::AlignCenter);
    m_linkLabel->setWordWrap(true);
    m_linkLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    platform::ui::markAsContent(m_linkLabel);
    root->addWidget(m_linkLabel);
    root->addStretch(2);

    connect(m_back, &QPushButton::clicked, this, [this] { dismissScreen(true); });
    // The constructor only stored the link; now that the code view and the label exist it can be
    // shown.
    setLink(m_link);
    scaleToSize();
}

void QrCodeViewController::setLink(const QString &link)
{
    m_link = link;
    // Before the widgets exist the link is only remembered, and loadView() shows it later.
    if (!m_code)
        return;
    // The code gets the link unchanged. The break characters added below are for the label only
    // and would otherwise become part of what a phone reads.
    m_code->setText(link);
    // A long page address breaks anywhere, not only at spaces.
    QString shown = link;
    // Puts a zero-width space before each slash, going from the end so that an insertion does not
    // shift the slashes still to come. In "a/b/c" the slash at 3 is handled first, then the one at
    // 1. Position 0 is left out, as a break before the first character is no use, and an empty
    // link skips the loop.
    for (qsizetype at = shown.size() - 1; at > 0; --at)
        if (shown.at(at) == QLatin1Char('/'))
            shown.insert(at, QChar(0x200B));
    m_linkLabel->setText(shown);
}

void QrCodeViewController::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    scaleToSize();
}

void QrCodeViewController::scaleToSize()
{
    // A resize may arrive before loadView() has run; the card stands for all the widgets used
    // below.
    if (!m_card)
        return;
    // Drawn as the share screen is: a phone's layout, as much larger as the device draws it.
    using platform::ui::style::px;
    m_bar->setFixedHeight(px(kTitleBarHeight));
    m_bar->layout()->setContentsMargins(px(6), 0, px(6), 0);
    m_back->setFixedSize(px(36), px(36));
    m_balance->setFixedSize(px(36), px(36));
    // Sets the size alone: the family and weight still come from the page's style sheet, while the
    // label's own sheet wins for the size.
    m_title->setStyleSheet(QStringLiteral("font-size: %1px;").arg(px(18)));
    const int side = px(kCodePoints);
    // The extra 8 makes room for the margin of 4 on each side: at a scale of 1 the card is 232 + 8
    // = 240 wide.
    m_card->setFixedSize(side + px(8), side + px(8));
    m_card->layout()->setContentsMargins(px(4), px(4), px(4), px(4));
    m_hint->setStyleSheet(QStringLiteral("font-size: %1px;").arg(px(15)));
    m_linkLabel->setStyleSheet(QStringLiteral("font-size: %1px; padding: 0 %2px;").arg(px(12)).arg(px(16)));
}
