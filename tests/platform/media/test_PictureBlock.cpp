// Final pictures made in room made ready ahead: they are whole pictures of their own for as
// long as any of them lives, wherever they go, whatever became of the room's keeper.
#include "platform/media/PictureBlock.h"

#include <QTest>
#include <QThread>

namespace {
constexpr auto kFormat = QImage::Format_ARGB32_Premultiplied;

void fillEach(QList<QImage> &pictures)
{
    for (int i = 0; i < pictures.size(); ++i)
        pictures[i].fill(qRgb(20 * i, 90, 200));
}

bool eachHoldsItsOwn(const QList<QImage> &pictures, QSize size)
{
    for (int i = 0; i < pictures.size(); ++i) {
        if (pictures[i].size() != size || pictures[i].format() != kFormat)
            return false;
        if (pictures[i].pixel(0, 0) != qRgb(20 * i, 90, 200) ||
            pictures[i].pixel(size.width() - 1, size.height() - 1) != qRgb(20 * i, 90, 200))
            return false;
    }
    return true;
}
} // namespace

class TestPictureBlock : public QObject
{
    Q_OBJECT

private slots:
    void picturesOutliveTheirRoom()
    {
        const QSize size(240, 360);
        QList<QImage> pictures;
        {
            platform::PictureMemory memory;
            memory.prepare(size, kFormat, 5);
            QTRY_VERIFY_WITH_TIMEOUT(memory.isReady(), 20000);
            pictures = memory.pictures(size, kFormat, 4); // fewer than made ready
            QVERIFY(!memory.isReady());                   // taken: nothing held any more
        }
        QCOMPARE(pictures.size(), 4);
        fillEach(pictures);
        QVERIFY(eachHoldsItsOwn(pictures, size));

        // A copy changed is a picture of its own; the last ones go on another thread.
        QImage copy = pictures[1];
        copy.setPixel(3, 3, qRgb(1, 2, 3));
        QCOMPARE(pictures[1].pixel(3, 3), qRgb(20, 90, 200));
        QThread *thread = QThread::create([taken = std::move(pictures)]() mutable { taken.clear(); });
        thread->start();
        QVERIFY(thread->wait(10000));
        delete thread;
        QCOMPARE(copy.pixel(0, 0), qRgb(20, 90, 200));
    }

    // The user changes the accessory and leaves while room is still being made, or goes on
    // before it is ready, or it is too small: the pictures are made all the same.
    void roomNotReadyOrTooSmall()
    {
        const QSize size(320, 480);
        {
            platform::PictureMemory leftAtOnce;
            leftAtOnce.prepare(size, kFormat, 40);
            leftAtOnce.prepare(QSize(240, 360), kFormat, 40);
        }
        platform::PictureMemory memory;
        memory.prepare(size, kFormat, 40);
        QList<QImage> atOnce = memory.pictures(size, kFormat, 40);
        QCOMPARE(atOnce.size(), 40);
        fillEach(atOnce);
        QVERIFY(eachHoldsItsOwn(atOnce, size));

        memory.prepare(size, kFormat, 2);
        QTRY_VERIFY_WITH_TIMEOUT(memory.isReady(), 20000);
        QList<QImage> more = memory.pictures(size, kFormat, 6);
        QCOMPARE(more.size(), 6);
        fillEach(more);
        QVERIFY(eachHoldsItsOwn(more, size));
        QVERIFY(!memory.isReady());
        QVERIFY(memory.pictures(size, kFormat, 0).isEmpty());
    }
};

QTEST_MAIN(TestPictureBlock)
#include "test_PictureBlock.moc"
