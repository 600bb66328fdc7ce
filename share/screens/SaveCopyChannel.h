#pragma once

#include "share/screens/ShareChannel.h"

#include <QPointer>

class QFileDialog;

// Save a copy…: the desktop's own file dialog chooses where a copy of the video goes, besides
// the album. The copy is written beside its target and named in one step (never half a file
// under the name), off the main thread; a file of that name is replaced only when the user
// says so. Needs neither the upload nor a link, only the exported video.
//
// The dialog: object name "saveCopyDialog" (a script answers it with choose-file PATH).
class SaveCopyChannel : public ShareChannel
{
    Q_OBJECT
public:
    SaveCopyChannel();

    void share(const ShareContext &context) override;

private:
    void chosen(const QString &source, const QString &target);
    void copy(const QString &source, const QString &target, bool replace);

    QPointer<QFileDialog> m_dialog;
    QPointer<QWidget> m_presenter;
};
