/*
 * Builds the surroundings a composer test runs in. The constructor first points the home, the
 * device model and the settings at test values, then writes theme folders, pictures and music,
 * fills the greeting with generated frames, and last opens a window with the composer pushed over
 * a plain screen. Each step relies on the ones before it. The destructor takes the screens down
 * while the greeting they refer to still exists, then puts the process-wide settings and model
 * name back. The picture makers vary their output by index, so a test can tell which picture it
 * sees.
 */
#include "support_composer.h"

#include "app/ThemeFolders.h"
#include "app/shared/HomePaths.h"
#include "composer/screens/DIYViewController.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support_signal.h"
#include "tools/art/Mp3Writer.h"

#ifdef MIRAVELT_HAVE_RESOURCES
#include "resources/ResourcesInit.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>

#include <sndfile.h>

ComposerFixture::ComposerFixture(const QString &device, int headFrames, int framePictures)
{
#ifdef MIRAVELT_HAVE_RESOURCES
    miravelt_resources_init();
#endif
    platform::HomeDirectory::setPath(m_home.path());
    platform::DeviceFacts::current().setModelName(device);
    // Settings outlive a fixture within one process, so leftovers are cleared before this
    // fixture's own values go in; a reset any later would wipe those.
    platform::Settings::instance().reset();
    // The share screen that next opens renders at once into an album of the home's, and its
    // short-link request finds nobody listening.
    platform::Settings::instance().setValue("album", m_home.filePath(QStringLiteral("album")));
    platform::Settings::instance().setValue("render-pace", "fast");
    platform::Settings::instance().setServer(QStringLiteral("http://127.0.0.1:1"));

    const QString theme = HomePaths::themeRoot() + QLatin1Char('/') + ThemeLibrary::themeName(0);
    QDir().mkpath(theme + QStringLiteral("/饰品/bow"));
    QDir().mkpath(theme + QStringLiteral("/饰品/empty"));
    QDir().mkpath(theme + QStringLiteral("/音乐"));
    QImage thumb(40, 40, QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::magenta);
    thumb.save(theme + QStringLiteral("/饰品/bow/accessory_bow.png"));
    thumb.save(theme + QStringLiteral("/饰品/empty/accessory_empty.png"));
    bowPicture(0).save(theme + QStringLiteral("/饰品/bow/1.png"));
    bowPicture(1).save(theme + QStringLiteral("/饰品/bow/2.png"));
    // Each accessory folder also gets a text file, so that what counts as a picture there has to
    // be decided file by file.
    for (const char *notes : {"/饰品/bow/notes.txt", "/饰品/empty/notes.txt"}) {
        QFile file(theme + QString::fromUtf8(notes));
        file.open(QIODevice::WriteOnly);
        file.write("not a picture");
    }
    art::Mp3Writer::writeLoop(theme + QStringLiteral("/音乐/song.mp3"), signal::tone(kMusicHz, 0.5, 1.0), 2);

    greeting.nThemeIndex = 0;
    for (int i = 0; i < headFrames; ++i)
        greeting.headPictures->append(headFrame(i));
    for (int i = 0; i < framePictures; ++i)
        greeting.framePictures->append(framePicture(i));

    m_window = std::make_unique<platform::ui::Window>(platform::DeviceFacts::current().screenPoints());
    auto *capture = new platform::ui::Screen();
    capture->setObjectName(QStringLiteral("TakePhotoViewController"));
    m_navigation = new platform::ui::NavigationController(capture);
    m_window->setRootViewController(m_navigation);
    m_window->makeKeyAndVisible();
    composer = new DIYViewController(services());
    // Pushed without animation, so the composer is the top screen as soon as the constructor
    // returns.
    m_navigation->pushViewController(composer, false);
}

ComposerFixture::~ComposerFixture()
{
    // Screens popped earlier go first: they empty the greeting's lists as they go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window.reset();
    // Closing the window can queue further deletions. They are run here, before the members are
    // destroyed, because those screens may still reach the greeting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::Settings::instance().reset();
    platform::DeviceFacts::current().setModelName(QStringLiteral("phone"));
}

platform::ui::Screen *ComposerFixture::topScreen() const { return m_window->topScreen(); }

bool ComposerFixture::writeVoice(double seconds, double hz)
{
    QDir().mkpath(QFileInfo(HomePaths::voiceFile()).path());
    return signal::writeSound(HomePaths::voiceFile(), signal::tone(hz, 0.5, seconds), 2, 44100, SF_FORMAT_CAF);
}

QImage ComposerFixture::headFrame(int i)
{
    QImage image(320, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromHsv((i * 47) % 360, 160, 200));
    QPainter p(&image);
    // The left edge moves 40 pixels per index: frame 0 has it at 20, frame 4 at 180. Frame 6 is
    // back at 20 and differs from frame 0 only in hue, 282 against 0.
    p.fillRect(20 + 40 * (i % 6), 200, 30, 30, Qt::white);
    return image;
}

QImage ComposerFixture::framePicture(int i)
{
    QImage image(320, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QPen(QColor::fromHsv((i * 90 + 30) % 360, 255, 230), 24));
    p.drawRect(12, 12, 296, 456);
    return image;
}

QImage ComposerFixture::bowPicture(int i)
{
    QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(i == 0 ? QColor(250, 40, 40) : QColor(40, 40, 250));
    QPainter p(&image);
    p.fillRect(0, 0, 20, 40, Qt::black); // the left end, to see a turn
    return image;
}
