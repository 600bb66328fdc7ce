/*
 * Saves a copy in three steps joined by callbacks: share() opens the file dialog, chosen() decides
 * about the picked name, and copy() has the file written in the background. copy() goes back to
 * chosen() when a file of that name turned up in the meantime. The two paths travel as captured
 * strings, while the dialog and the presenter are kept in guarded members. Closing the dialog
 * without a choice, or declining to replace a file, emits neither done() nor failed().
 */
#include "share/screens/SaveCopyChannel.h"

#include "platform/foundation/FileCopy.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toast.h"
#include "share/ShareTexts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

using platform::FileCopy;
using platform::devLog;
using platform::ui::AlertView;

SaveCopyChannel::SaveCopyChannel()
    : ShareChannel({QStringLiteral("saveCopy"), QStringLiteral("btn_share_save.png"),
                    QT_TRANSLATE_NOOP("SaveCopyChannel", "保存副本…"),
                    QT_TRANSLATE_NOOP("SaveCopyChannel", "选一个地方，另外保存一份视频"), {}, QStringLiteral("saveCopyAction")})
{
}

void SaveCopyChannel::share(const ShareContext &context)
{
    // Taken out of the context by value, because the dialog's answer comes after share() has
    // returned.
    const QString source = context.videoPath;
    // The path is checked on disk as well, so a file that has since been removed counts as not
    // ready.
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        AlertView::showAlert(AlertView::defaultTitle(), ShareTexts::videoNotReady());
        emit failed(QStringLiteral("the video is not made yet"));
        return;
    }
    // The dialog deletes itself on closing and the guarded pointer then turns null, so a set
    // pointer means it is still open. Another press brings it forward and opens no second one.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // Kept for the message in copy(), which is shown long after the context is gone.
    m_presenter = &context.presenter;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // The movies folder can have a path without existing; the home folder takes its place then.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // Opened, not run: the screen goes on while the user chooses.
    auto *dialog = new QFileDialog(context.presenter.window(), ShareTexts::saveCopyTitle(), folder,
                                   ShareTexts::saveCopyFilter());
    dialog->setObjectName(QStringLiteral("saveCopyDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // A name typed without an ending gets this one: "party" becomes "party.mp4".
    dialog->setDefaultSuffix(QStringLiteral("mp4"));
    // This channel asks before replacing, in the application's own words, whatever the dialog.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->selectFile(ShareTexts::saveCopyFileName());
    m_dialog = dialog;
    connect(dialog, &QFileDialog::fileSelected, this, [this, source](const QString &target) { chosen(source, target); });
    dialog->open();
}

void SaveCopyChannel::chosen(const QString &source, const QString &target)
{
    if (target.isEmpty())
        return;
    // This holds only for the moment of the test, so the copy is still started with Keep and a
    // file created in between is not overwritten.
    if (!QFileInfo::exists(target)) {
        copy(source, target, false);
        return;
    }
    const QString name = QFileInfo(target).fileName();
    AlertView::showAlert(QString(), ShareTexts::saveCopyExists(name), {ShareTexts::saveCopyCancel(), ShareTexts::saveCopyReplace()},
                         [this, source, target](AlertView *, int index) {
                             // Index 1 is the second button in the list above, the one that
                             // replaces. Any other answer leaves the existing file alone.
                             if (index == 1)
                                 copy(source, target, true);
                             else
                                 devLog(QStringLiteral("没有替换已有的文件：%1").arg(target));
                         });
}

void SaveCopyChannel::copy(const QString &source, const QString &target, bool replace)
{
    FileCopy::copyInBackground(source, target, replace ? FileCopy::Existing::Replace : FileCopy::Existing::Keep, this,
                               [this, source, target](const FileCopy::Result &result) {
                                   // When the target existed after all, chosen() tests the name
                                   // afresh: it asks the user if the file is still there, and
                                   // starts another Keep copy if it has gone. The run stays open
                                   // meanwhile, and done() or failed() comes from the later
                                   // attempt.
                                   if (result.ok) {
                                       devLog(QStringLiteral("视频副本已保存：%1").arg(target));
                                       platform::ui::Toast::show(m_presenter, ShareTexts::saveCopyDone(QFileInfo(target).fileName()));
                                       emit done();
                                   } else if (result.existed) {
                                       // It appeared while the copy was written: ask now.
                                       chosen(source, target);
                                   } else {
                                       platform::devLogWarning(QStringLiteral("视频副本没能保存：%1").arg(result.error));
                                       AlertView::showAlert(AlertView::defaultTitle(), ShareTexts::saveCopyFailed(target));
                                       emit failed(result.error);
                                   }
                               });
}
