/*
 * The screen lists the movie files of the album folder and hands the user's choice to a delegate.
 * The bar and an empty list are built once in loadView, and each appearance refills the list from
 * disk, so loadView must have run before refresh. A click on a row passes the file's URL and the
 * media type to the delegate, and the cancel button reports a cancel. Neither closes the screen
 * here.
 */
#include "platform/ui/ImagePickerController.h"

#include "platform/foundation/InterfaceLanguage.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace platform::ui {

ImagePickerController::ImagePickerController(QWidget *parent) : Screen(parent)
{
    setObjectName(QStringLiteral("ImagePickerController"));
}

QList<QUrl> ImagePickerController::movieUrls() const
{
    QList<QUrl> urls;
    // The newest file comes first, subfolders are not searched, and the name patterns ignore case.
    // A missing folder gives an empty list.
    const QFileInfoList files = QDir(albumPath).entryInfoList(
        {QStringLiteral("*.mp4"), QStringLiteral("*.mov"), QStringLiteral("*.m4v")}, QDir::Files, QDir::Time);
    for (const QFileInfo &file : files)
        urls.append(QUrl::fromLocalFile(file.absoluteFilePath()));
    return urls;
}

void ImagePickerController::loadView()
{
    // The selectors match the object names set below and in refresh; renaming one without the
    // other loses its style.
    setStyleSheet(QStringLiteral(
        "#ImagePickerController { background: #f4f1ee; }"
        "#pickerBar { background: #2f2a28; }"
        "#pickerTitle { color: white; font-size: 16px; font-weight: bold; }"
        "#pickerCancelBtn { color: white; border: 1px solid #8a817c; border-radius: 6px; padding: 4px 10px; }"
        "#pickerItem { text-align: left; padding: 10px; border: none; border-bottom: 1px solid #ddd6d0;"
        "  background: white; font-size: 13px; }"
        "#pickerItem:pressed { background: #ffe3d3; }"
        "#pickerEmpty { color: #8a817c; font-size: 14px; }"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pickerBar"));
    // A plain QWidget needs this attribute to paint the background from the style sheet.
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setFixedHeight(44);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(10, 0, 10, 0);
    auto *title = new QLabel(tr("视频"), bar);
    title->setObjectName(QStringLiteral("pickerTitle"));
    auto *cancel = new QPushButton(tr("取消"), bar);
    cancel->setObjectName(QStringLiteral("pickerCancelBtn"));
    cancel->setAccessibleName(tr("取消"));
    cancel->setAccessibleDescription(tr("不选视频，关闭相册"));
    barLayout->addWidget(title, 1);
    barLayout->addWidget(cancel);
    root->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    // The content follows the viewport's width, so the rows fill it, and it grows in height with
    // them.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes from video to video, not to the list itself
    auto *content = new QWidget(scroll);
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    scroll->setWidget(content);
    root->addWidget(scroll, 1);

    connect(cancel, &QPushButton::clicked, this, [this] {
        // The delegate is looked up at the click, so it may be set after the view is loaded;
        // without one the click does nothing.
        if (ImagePickerDelegate *delegate = m_delegate.get())
            delegate->imagePickerControllerDidCancel(this);
    });
}

void ImagePickerController::viewWillAppear(bool) { refresh(); }

void ImagePickerController::refresh()
{
    // Taking an item from the layout leaves its widget alive, so both are deleted. The closing
    // stretch has no widget, and deleting null does nothing. Rows go at once, not deferred, so
    // this must not run from within a row's own clicked signal.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<QUrl> urls = movieUrls();
    if (urls.isEmpty()) {
        auto *empty = new QLabel(tr("相册里还没有视频"), this);
        empty->setObjectName(QStringLiteral("pickerEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(120);
        m_list->addWidget(empty);
    }
    const QLocale locale = platform::interfaceLocale();
    for (const QUrl &url : urls) {
        const QFileInfo info(url.toLocalFile());
        const QString facts = QStringLiteral("%1 · %2").arg(locale.toString(info.lastModified(), QLocale::ShortFormat),
                                                             locale.formattedDataSize(info.size()));
        // Both values are filled in by one call, so a file name that contains "%2" is shown as it
        // is. The row starts as a child of the picker and moves to the scrolled content when added
        // to the layout.
        auto *item = new QPushButton(QStringLiteral("%1\n%2").arg(info.fileName(), facts), this);
        item->setObjectName(QStringLiteral("pickerItem"));
        item->setAccessibleName(info.fileName());
        item->setAccessibleDescription(tr("视频，%1").arg(facts));
        // The URL is captured by value because the list it comes from is gone when the click
        // arrives.
        connect(item, &QPushButton::clicked, this, [this, url] {
            if (ImagePickerDelegate *delegate = m_delegate.get())
                delegate->imagePickerDidFinishPickingMedia(this, {{kMediaType, kMovieType}, {kMediaURL, url}});
        });
        m_list->addWidget(item);
    }
    // The stretch takes the spare height, so a few rows stay at the top instead of spreading out.
    m_list->addStretch(1);
}

} // namespace platform::ui
