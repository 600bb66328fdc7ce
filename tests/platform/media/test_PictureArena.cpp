// Pictures made in an arena: each its own memory, all of it there for as long as any picture
// made in it lives, whoever lets go of the arena first.
#include "platform/media/PictureArena.h"

#include <QTest>
#include <QThread>

class TestPictureArena : public QObject
{
    Q_OBJECT

private slots:
    void picturesOutliveTheArena()
    {
        std::shared_ptr<platform::PictureArena> arena = platform::PictureArena::create(QSize(320, 480), 3);
        QVERIFY(arena);
        QList<QImage> pictures;
        for (int i = 0; i < 3; ++i) {
            QImage picture = arena->newPicture();
            QCOMPARE(picture.size(), QSize(320, 480));
            QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(qRgb(40 * i, 90, 200));
            pictures.append(picture);
        }
        QVERIFY(arena->isFull());
        QVERIFY(arena->newPicture().isNull());
        arena.reset();

        // Filled one after the other, none wrote over another; a copy is a picture of its own.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(pictures[i].pixel(0, 0), qRgb(40 * i, 90, 200));
            QCOMPARE(pictures[i].pixel(319, 479), qRgb(40 * i, 90, 200));
        }
        QImage copy = pictures[1];
        copy.setPixel(5, 5, qRgb(1, 2, 3));
        QCOMPARE(pictures[1].pixel(5, 5), qRgb(40, 90, 200));

        // The last ones go on another thread, as the greeting's lists may be emptied there.
        pictures.removeFirst();
        QThread *thread = QThread::create([taken = std::move(pictures)]() mutable { taken.clear(); });
        thread->start();
        QVERIFY(thread->wait(10000));
        delete thread;
        QCOMPARE(copy.pixel(0, 0), qRgb(40, 90, 200));
    }
};

QTEST_MAIN(TestPictureArena)
#include "test_PictureArena.moc"
