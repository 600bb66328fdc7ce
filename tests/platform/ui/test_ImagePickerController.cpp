// The movie picker lists the album's videos with their dates and sizes in the interface's
// language, whatever language the desktop speaks.

#include "platform/ui/ImagePickerController.h"

#include <QDateTime>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class ImagePickerControllerTest : public QObject
{
    Q_OBJECT
private slots:
    void datesAndSizesFollowTheInterface()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); // the desktop's
        QTemporaryDir album;
        const QString path = album.filePath(QStringLiteral("clip.mp4"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(QByteArray(500, 'v')), qint64(500));
        QVERIFY(file.flush()); // a later flush would set the time again
        QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 18), QTime(16, 42, 30)), QFileDevice::FileModificationTime));
        file.close();

        platform::ui::ImagePickerController picker;
        picker.albumPath = album.path();
        picker.resize(320, 480);
        picker.loadViewIfNeeded();
        picker.beginAppearance(true, false);
        picker.endAppearance();
        auto *item = picker.findChild<QPushButton *>(QStringLiteral("pickerItem"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("clip.mp4\n2026/12/18 16:42 · 500 字节"));
    }
};

QTEST_MAIN(ImagePickerControllerTest)
#include "test_ImagePickerController.moc"
