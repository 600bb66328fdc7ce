/*
 * Builds the text-message sheet and takes one message from its fields to the sender and on to the
 * delegate. send() checks the number, locks the controls and starts the sender; the sender's
 * callback unlocks them and calls report(), which cancel() reaches directly. report() sets
 * m_finished, and from then on both send() and cancel() do nothing, so one composer gives one
 * result, a failed one included.
 */
#include "platform/ui/MessageComposeViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Style.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPointer>
#include <QPushButton>

namespace platform::ui {

namespace {
QPushButton *barButton(const QString &text, const QString &name, bool bold, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setFont(style::scaledFont(17, bold));
    button->setCursor(Qt::PointingHandCursor);
    // The two-string arg() fills %1 and %2 in one pass; the two sizes then take %3 and %4, the
    // lowest markers left.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: %3px %4px; }"
                                         "QPushButton:disabled { color: %2; }")
                              .arg(style::link().name(), style::hairline().name())
                              .arg(style::px(6))
                              .arg(style::px(10)));
    return button;
}
} // namespace

MessageComposeViewController::MessageComposeViewController(QWidget *parent)
    : Screen(parent), m_sender(new TextMessageSender(this))
{
    // Builds the controls now: setBody(), recipients() and the other accessors use them without a
    // null check, and the presenter may call these before the sheet is shown.
    loadViewIfNeeded();
}

MessageComposeViewController::~MessageComposeViewController() = default;

void MessageComposeViewController::loadView()
{
    setObjectName(QStringLiteral("messageComposer"));
    // The rule names this widget by its object name, so the white background does not cascade to
    // the children. The two names must stay the same.
    setStyleSheet(QStringLiteral("#messageComposer { background: white; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("composerBar"));
    // A phone's sheet, drawn as much larger as the device draws phone-sized screens.
    bar->setStyleSheet(QStringLiteral("#composerBar { background: #F7F7F7; border-bottom: %2px solid %1; }")
                           .arg(style::hairline().name())
                           .arg(style::px(1)));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(style::px(6), style::px(6), style::px(6), style::px(6));
    m_cancel = barButton(tr("取消"), QStringLiteral("cancelButton"), false, bar);
    m_cancel->setAccessibleName(tr("取消"));
    m_cancel->setAccessibleDescription(tr("不发送短信，关闭这一页"));
    auto *title = new QLabel(tr("新信息"), bar);
    title->setFont(style::scaledFont(17, true));
    title->setAlignment(Qt::AlignCenter);
    m_send = barButton(tr("发送"), QStringLiteral("sendButton"), true, bar);
    m_send->setAccessibleName(tr("发送"));
    m_send->setAccessibleDescription(tr("把短信发给收件人"));
    barLayout->addWidget(m_cancel);
    // The stretch gives the title the width that the two buttons leave.
    barLayout->addWidget(title, 1);
    barLayout->addWidget(m_send);
    layout->addWidget(bar);

    auto *recipientRow = new QWidget(this);
    recipientRow->setObjectName(QStringLiteral("recipientRow"));
    recipientRow->setStyleSheet(
        QStringLiteral("#recipientRow { border-bottom: %2px solid %1; }").arg(style::hairline().name()).arg(style::px(1)));
    auto *rowLayout = new QHBoxLayout(recipientRow);
    rowLayout->setContentsMargins(style::px(12), style::px(8), style::px(12), style::px(8));
    auto *to = new QLabel(tr("收件人："), recipientRow);
    to->setFont(style::scaledFont(15));
    to->setStyleSheet(QStringLiteral("color: %1;").arg(style::secondaryText().name()));
    m_recipient = new QLineEdit(recipientRow);
    m_recipient->setObjectName(QStringLiteral("recipientField"));
    m_recipient->setFont(style::scaledFont(15));
    m_recipient->setPlaceholderText(tr("手机号码"));
    m_recipient->setAccessibleName(tr("收件人的手机号码"));
    // Only a hint for on-screen keyboards: other text can still be typed or set, so send() checks
    // the number itself.
    m_recipient->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_recipient->setFrame(false);
    rowLayout->addWidget(to);
    rowLayout->addWidget(m_recipient, 1);
    layout->addWidget(recipientRow);

    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("bodyField"));
    m_body->setAccessibleName(tr("短信内容"));
    m_body->setTabChangesFocus(true); // Tab moves on, as in every other control; it writes no tab
    m_body->setFont(style::scaledFont(15));
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background: white; }").arg(style::text().name()));
    m_body->document()->setDocumentMargin(style::px(10));
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_body, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setFont(style::scaledFont(13));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setStyleSheet(QStringLiteral("color: %1; padding: %2px;").arg(style::accent().name()).arg(style::px(6)));
    layout->addWidget(m_status);

    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    // Editing the number removes the message about a wrong one. While a message is on its way the
    // label shows the progress instead, which must stay even if the text is changed by a call.
    connect(m_recipient, &QLineEdit::textChanged, this, [this] {
        if (!isSending())
            m_status->clear();
    });
}

void MessageComposeViewController::setBody(const QString &body) { m_body->setPlainText(body); }

QString MessageComposeViewController::body() const { return m_body->toPlainText(); }

void MessageComposeViewController::setRecipients(const QStringList &recipients)
{
    m_recipient->setText(recipients.join(QStringLiteral(", ")));
}

// The field's text, trimmed, is one entry, even where setRecipients() joined several numbers with
// commas; a blank field gives an empty list.
QStringList MessageComposeViewController::recipients() const
{
    const QString text = m_recipient->text().trimmed();
    return text.isEmpty() ? QStringList() : QStringList{text};
}

bool MessageComposeViewController::isSending() const { return m_sender->isSending(); }

void MessageComposeViewController::send()
{
    // A second click during sending, or a call after the result, must not send the message again.
    if (m_finished || isSending())
        return;
    const std::optional<QString> number = TextMessageSender::normalizedRecipient(m_recipient->text());
    if (!number) {
        m_status->setText(tr("请输入正确的手机号码"));
        m_recipient->setFocus();
        return;
    }
    // Locked before the sender starts, as the callback is what unlocks.
    setBusy(true);
    QPointer<MessageComposeViewController> self = this;
    m_sender->send(m_route, *number, body(), [self](TextMessageSender::Result result, const QString &) {
        // The sheet can be deleted before the sender answers; then nobody is left to tell.
        if (!self)
            return;
        // Unlock first, report second: setBusy(false) enables Send and report() disables it for
        // good. The other way round Send would stay enabled. The delegate may also dismiss the
        // sheet, so report() comes last.
        self->setBusy(false);
        // Whatever is not Sent counts as Failed; the sender's text on the cause is not passed on.
        self->report(result == TextMessageSender::Result::Sent ? Sent : Failed);
    });
}

void MessageComposeViewController::cancel()
{
    // A message already on its way is not called back: its result decides.
    if (m_finished || isSending())
        return;
    report(Cancelled);
}

void MessageComposeViewController::setBusy(bool busy)
{
    m_send->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    // Read-only rather than disabled, so the text keeps its normal look and can still be selected
    // while the message is on its way.
    m_recipient->setReadOnly(busy);
    m_body->setReadOnly(busy);
    m_status->setText(busy ? tr("正在发送……") : QString());
}

void MessageComposeViewController::report(int result)
{
    // Set before the delegate is called, so a send() or cancel() made from inside its handler
    // returns at once.
    m_finished = true;
    m_send->setEnabled(false);
    if (MessageComposeDelegate *delegate = m_delegate.get())
        delegate->messageComposeViewController(this, result);
}

} // namespace platform::ui
