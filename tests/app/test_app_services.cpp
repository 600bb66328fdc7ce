#include "support/QuickExitTestMain.h"
#include "support/NoScreens.h"
#include "app/AppDelegate.h"
#include "app/StatusTokens.h"
#include "greeting/LinkedLateParts.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Settings.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class AppServicesTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    // Members rather than locals, so that they outlive the delegates the tests build from them.
    NoScreens m_screens;
    NoFlow m_flow;
    LinkedLateParts m_lateParts;

private slots:
    void initTestCase() { platform::HomeDirectory::setPath(m_home.path()); }
    void cleanup() { platform::Settings::instance().reset(); }

    void tokensAreStableDistinctHexDigests()
    {
        AppDelegate first(m_screens, m_flow, m_lateParts);
        first.initFlags();
        const QRegularExpression hex(QStringLiteral("^[0-9A-F]{32}$"));
        for (const QString &token : {first.undownloadFlag(), first.continueFlag(), first.finishedFlag()})
            QVERIFY2(hex.match(token).hasMatch(), qPrintable(token));
        QVERIFY(first.undownloadFlag() != first.continueFlag());
        QVERIFY(first.continueFlag() != first.finishedFlag());
        QVERIFY(first.undownloadFlag() != first.finishedFlag());

        // Read only after initFlags, and from the same settings object the delegate uses, so the
        // expected digests below are built from the very salt behind the tokens.
        const QString salt = platform::Settings::instance().tokenSalt();
        QVERIFY(StatusTokens::isValidSalt(salt));
        QCOMPARE(first.undownloadFlag(), first.MD5(salt + QStringLiteral("+-1")));
        QCOMPARE(first.finishedFlag(), first.MD5(salt + QStringLiteral("+1")));

        // No reset lies between the two delegates, so the salt is unchanged and the tokens must
        // come out equal. A stored status could not be recognised after a restart otherwise.
        AppDelegate again(m_screens, m_flow, m_lateParts);
        again.initFlags();
        QCOMPARE(again.finishedFlag(), first.finishedFlag());

        // This text has exactly 34 characters, the length a valid salt needs. It must be set
        // before initFlags of the new delegate; the comparisons also show that the first delegate
        // keeps the tokens it already derived.
        platform::Settings::instance().setValue("token-salt", QStringLiteral("another salt of thirty-four chars!"));
        AppDelegate salted(m_screens, m_flow, m_lateParts);
        salted.initFlags();
        QVERIFY(salted.undownloadFlag() != first.undownloadFlag());
        QVERIFY(salted.continueFlag() != first.continueFlag());
        QVERIFY(salted.finishedFlag() != first.finishedFlag());
    }

    // The hashed texts are "<salt>+-1", "<salt>+0" and "<salt>+1" whatever the salt holds:
    // placeholders of a format string in it stay as they are.
    void tokensHashTheSaltAsItIs_data()
    {
        QTest::addColumn<QString>("salt");
        QTest::newRow("plain") << QStringLiteral("Miravelt-status-salt/2013#greeting");
        // Had the text been built with QString::arg, the number would replace the %1 inside the
        // salt. In the next row, a printf-style format would halve the percent signs, from 34 to
        // 17.
        QTest::newRow("placeholders") << QStringLiteral("salt %1 with %2 and %3 placeholder");
        QTest::newRow("percent signs") << QStringLiteral("%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%");
    }
    void tokensHashTheSaltAsItIs()
    {
        QFETCH(QString, salt);
        QVERIFY(StatusTokens::isValidSalt(salt));
        // Computed with Qt's own hash over the UTF-8 bytes, in upper-case hex, so the program's
        // digest function is not checked against itself.
        const auto md5 = [](const QString &text) {
            return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
        };
        const StatusTokens tokens = StatusTokens::derive(salt);
        QCOMPARE(tokens.undownloadFlag, md5(salt + QStringLiteral("+-1")));
        QCOMPARE(tokens.continueFlag, md5(salt + QStringLiteral("+0")));
        QCOMPARE(tokens.finishedFlag, md5(salt + QStringLiteral("+1")));
    }

    void saltMustBe34PrintableAsciiCharacters_data()
    {
        QTest::addColumn<QString>("salt");
        QTest::addColumn<bool>("valid");
        // Ten digits, a space, 22 letters and a tilde make 34, and space and tilde are the two
        // ends of the printable ASCII range.
        QTest::newRow("34 printable") << QStringLiteral("0123456789 abcdefghijklmnopqrstuv~") << true;
        QTest::newRow("33") << QStringLiteral("0123456789abcdefghijklmnopqrstuvw") << false;
        QTest::newRow("35") << QStringLiteral("0123456789abcdefghijklmnopqrstuvwxy") << false;
        QTest::newRow("empty") << QString() << false;
        // Both this row and the next are 34 characters long, so the length rule cannot be what
        // rejects them: only the tab and the accented letter can.
        QTest::newRow("a tab") << QStringLiteral("0123456789abcdefghijklmnopqrstuv\tw") << false;
        QTest::newRow("not ASCII") << QStringLiteral("0123456789abcdefghijklmnopqrstuvé!") << false;
    }
    void saltMustBe34PrintableAsciiCharacters()
    {
        QFETCH(QString, salt);
        QFETCH(bool, valid);
        QCOMPARE(StatusTokens::isValidSalt(salt), valid);
    }

    void md5TextForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QString() << QStringLiteral("D41D8CD98F00B204E9800998ECF8427E");
        QTest::newRow("ascii") << QStringLiteral("abc") << QStringLiteral("900150983CD24FB0D6963F7D28E17F72");
        // The text holds seven characters, but the digest expected is that of "abc" alone: hashing
        // ends at the first zero character, as it would for a C string.
        QTest::newRow("stops at zero") << QStringLiteral("abc") + QChar(0) + QStringLiteral("def")
                                       << QStringLiteral("900150983CD24FB0D6963F7D28E17F72");
        QTest::newRow("utf-8") << QStringLiteral("新年主题") << QString::fromLatin1(
            QCryptographicHash::hash(QStringLiteral("新年主题").toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
    }
    void md5TextForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        AppDelegate delegate(m_screens, m_flow, m_lateParts);
        QCOMPARE(delegate.MD5(text), digest);
    }

    // The host is changed while the delegate already exists, so the test also requires the setting
    // to be read at each call. The first host is the local machine, which keeps the result
    // independent of an outside network.
    void networkStatus()
    {
        AppDelegate delegate(m_screens, m_flow, m_lateParts);
        platform::Settings::instance().setValue("probe-host", QStringLiteral("127.0.0.1"));
        QCOMPARE(delegate.GetCurNet(), 2);
        platform::Settings::instance().setValue("probe-host", QString());
        QCOMPARE(delegate.GetCurNet(), 0);
    }

    void soundEffects()
    {
        AppDelegate delegate(m_screens, m_flow, m_lateParts);
        QTemporaryDir dir;
        // Two real sound files: a short tone written by the test.
        auto writeTone = [&](const QString &name) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::WriteOnly))
                return QString();
            // At 44100 samples a second this is a tenth of a second. With one channel of 2 bytes a
            // sample, the data takes 8820 bytes, the RIFF size field is 36 + 8820 = 8856 and the
            // byte rate is 88200.
            const int samples = 4410;
            QByteArray data;
            QDataStream out(&data, QIODevice::WriteOnly);
            // WAV numbers are little-endian while QDataStream writes big-endian by default. The
            // tags go through writeRawData because << on a C string would put a length in front.
            out.setByteOrder(QDataStream::LittleEndian);
            out.writeRawData("RIFF", 4); out << quint32(36 + samples * 2); out.writeRawData("WAVEfmt ", 8);
            out << quint32(16) << quint16(1) << quint16(1) << quint32(44100) << quint32(88200) << quint16(2) << quint16(16);
            out.writeRawData("data", 4); out << quint32(samples * 2);
            // A square wave: the sign flips every 50 samples, so a full period takes 100 samples,
            // about 441 Hz.
            for (int i = 0; i < samples; ++i)
                out << qint16((i / 50) % 2 ? 8000 : -8000);
            file.write(data);
            return file.fileName();
        };
        const QString a = writeTone(QStringLiteral("a.wav"));
        const QString b = writeTone(QStringLiteral("b.wav"));

        delegate.playBackgroundSoundEffect(a);
        QVERIFY(delegate.avaPlayer);
        QCOMPARE(delegate.avaPlayer->path(), a);
        // The second effect replaces (and so cuts off) the first.
        delegate.playBackgroundSoundEffect(b);
        QVERIFY(delegate.avaPlayer);
        QCOMPARE(delegate.avaPlayer->path(), b);
        // A missing file plays nothing and leaves the current player alone.
        delegate.playBackgroundSoundEffect(dir.filePath(QStringLiteral("missing.mp3")));
        QVERIFY(delegate.avaPlayer);
        QCOMPARE(delegate.avaPlayer->path(), b);
        // Longer than the tenth of a second a tone lasts, and qWait keeps the event loop running,
        // so playback can start and finish within the test.
        QTest::qWait(300); // playing must not block nor crash, with or without an audio device
    }

    void audioSettings()
    {
        AppDelegate delegate(m_screens, m_flow, m_lateParts);
        delegate.initAudioSettings();
        // The result is read from the shared session and not from the delegate, since
        // initAudioSettings is expected to configure the one the rest of the program uses.
        const auto &session = platform::AudioSession::shared();
        QVERIFY(session.isActive());
        QCOMPARE(session.category(), platform::AudioSession::Category::PlayAndRecord);
        QCOMPARE(session.routeOverride(), platform::AudioSession::RouteOverride::Speaker);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header; without it the meta-object code would be missing at link time.
MIRAVELT_QUICK_EXIT_TEST_MAIN(AppServicesTest)
#include "test_app_services.moc"
