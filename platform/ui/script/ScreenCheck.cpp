/*
 * Walks the visible widgets of a tree and collects a line of text for each thing found wrong. The
 * fit checks measure a text in the widget's own font and compare it with the room the widget has.
 * The language check runs through one lambda, so marked content is excused in a single place. A
 * null or hidden root gives an empty list, and the widgets themselves are left unchanged.
 */
#include "platform/ui/script/ScreenCheck.h"

#include "platform/ui/ContentText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace platform::ui {

namespace {

// Labels and buttons may not reach closer than this to their control's edges.
constexpr int kButtonPadding = 2;

QString nameOf(const QWidget *widget)
{
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

// The mark is inherited: marking a list as content also covers the labels in its rows.
bool isContent(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (showsContent(w))
            return true;
    return false;
}

// Rich text is reduced to what the user reads, so that tags are neither measured nor searched; its
// paragraphs come back as lines separated by newlines.
QString plainTextOf(const QLabel *label)
{
    if (label->textFormat() == Qt::PlainText
        || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text())))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// horizontalAdvance() knows no line breaks, so each line is measured by itself and the longest one
// counts.
int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// A label cut off: a single line wider than the label, or wrapped text taller than it.
bool labelCutOff(const QLabel *label, const QString &text)
{
    const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    if (text.isEmpty() || area.isEmpty())
        return false;
    const QFontMetrics metrics = label->fontMetrics();
    if (!label->wordWrap())
        return widestLine(metrics, text) > area.width();
    // The height given is ample, so the result shows what the wrapped text needs. A single word
    // too long to wrap makes it wider than the area, which is why the width is compared too.
    const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), 100000), Qt::TextWordWrap, text);
    return needed.height() > area.height() || needed.width() > area.width();
}

bool buttonCutOff(const QAbstractButton *button)
{
    const QString text = button->text();
    if (text.isEmpty())
        return false;
    const QFontMetrics metrics = button->fontMetrics();
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    // A button 100 wide leaves 96 for its widest line; three lines with a spacing of 15 need a
    // height of 45.
    return widestLine(metrics, text) > button->width() - 2 * kButtonPadding
           || lines * metrics.lineSpacing() > button->height();
}

} // namespace

bool containsCjk(const QString &text)
{
    // Punctuation is enough for a match: a full-width comma (U+FF0C) falls into the last range.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3000 && u <= 0x303F)
            || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

QStringList screenProblems(QWidget *root, bool latinOnly)
{
    QStringList problems;
    if (!root || !root->isVisible())
        return problems;
    const auto chinese = [&](const QWidget *widget, const QString &what, const QString &text) {
        if (latinOnly && containsCjk(text) && !isContent(widget))
            problems.append(QStringLiteral("%1: %2 in Chinese: '%3'").arg(nameOf(widget), what, text));
    };
    if (root->isWindow())
        chinese(root, QStringLiteral("window title"), root->windowTitle());

    // findChildren() leaves out the root itself, so it is put in front.
    QList<QWidget *> widgets{root};
    widgets.append(root->findChildren<QWidget *>());
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const QString text = plainTextOf(label);
            chinese(label, QStringLiteral("label"), text);
            if (labelCutOff(label, text))
                problems.append(QStringLiteral("%1: label cut off: '%2'").arg(nameOf(label), text));
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            chinese(button, QStringLiteral("button"), button->text());
            if (buttonCutOff(button))
                problems.append(QStringLiteral("%1: button text cut off: '%2'").arg(nameOf(button), button->text()));
            if (button->isEnabled() && button->accessibleName().trimmed().isEmpty())
                problems.append(QStringLiteral("%1: button without an accessible name").arg(nameOf(button)));
        } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            chinese(field, QStringLiteral("field hint"), field->placeholderText());
        } else if (auto *editor = qobject_cast<QPlainTextEdit *>(widget)) {
            chinese(editor, QStringLiteral("field hint"), editor->placeholderText());
        }
    }
    return problems;
}

} // namespace platform::ui
