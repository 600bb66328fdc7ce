#pragma once

#include "platform/foundation/GuardedPointer.h"
#include "platform/ui/Screen.h"

#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class QVBoxLayout;

namespace platform::ui {

class ImagePickerController;

class ImagePickerDelegate : public Guarded
{
public:
    // info holds "UIImagePickerControllerMediaType" ("public.movie") and
    // "UIImagePickerControllerMediaURL" (a file URL).
    virtual void imagePickerDidFinishPickingMedia(ImagePickerController *picker, const QVariantMap &info) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController *picker) = 0;
};

// Browses the photo album (a folder of video files) and hands back the one the user taps.
class ImagePickerController : public Screen
{
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary };
    enum class VideoQuality { Low, Medium, High };

    static inline const QString kMediaType = QStringLiteral("UIImagePickerControllerMediaType");
    static inline const QString kMediaURL = QStringLiteral("UIImagePickerControllerMediaURL");
    static inline const QString kMovieType = QStringLiteral("public.movie");

    explicit ImagePickerController(QWidget *parent = nullptr);

    SourceType sourceType = SourceType::PhotoLibrary;
    bool allowsEditing = false;
    VideoQuality videoQuality = VideoQuality::Medium;
    double videoMaximumDuration = 0.0;
    QStringList mediaTypes;
    QString albumPath; // the folder browsed

    void setDelegate(ImagePickerDelegate *delegate) { m_delegate = delegate; }
    QList<QUrl> movieUrls() const; // the album's videos, newest first

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void refresh();
    QVBoxLayout *m_list = nullptr;
    GuardedPointer<ImagePickerDelegate> m_delegate;
};

} // namespace platform::ui
