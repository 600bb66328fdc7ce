#include "platform/media/AudioPlayer.h"

#include "platform/foundation/Log.h"

#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMediaPlayer>
#include <QMutex>
#include <QTemporaryDir>
#include <QUrl>

namespace platform {

namespace {
// The media backend reads files, not Qt resources: resources are copied out once per run.
QUrl playableUrl(const QString &path)
{
    if (!path.startsWith(QLatin1String(":/")))
        return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    static QMutex mutex;
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/miravelt-sounds-XXXXXX"));
    static QHash<QString, QString> copies;
    QMutexLocker lock(&mutex);
    auto found = copies.constFind(path);
    if (found != copies.constEnd())
        return QUrl::fromLocalFile(*found);
    if (!folder.isValid())
        return {};
    const QString copy = folder.filePath(QString::number(copies.size()) + QLatin1Char('-') + QFileInfo(path).fileName());
    if (!QFile::copy(path, copy))
        return {};
    copies.insert(path, copy);
    return QUrl::fromLocalFile(copy);
}
} // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::create(const QString &path)
{
    QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile() || !info.isReadable())
        return nullptr;
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(path));
}

AudioPlayer::AudioPlayer(const QString &path)
    : m_path(path), m_output(std::make_unique<QAudioOutput>()), m_player(std::make_unique<QMediaPlayer>())
{
    m_player->setAudioOutput(m_output.get());
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
        devLog(QStringLiteral("audio player: %1: %2").arg(m_path, text));
        emit finishedPlaying(false);
    });
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            emit finishedPlaying(true);
        else if (status == QMediaPlayer::InvalidMedia)
            emit finishedPlaying(false);
    });
    const QUrl url = playableUrl(path);
    if (url.isValid())
        m_player->setSource(url);
}

AudioPlayer::~AudioPlayer()
{
    if (m_player)
        m_player->stop();
}

bool AudioPlayer::play()
{
    if (m_player->source().isEmpty())
        return false;
    m_player->play();
    return true;
}

void AudioPlayer::stop() { m_player->stop(); }
void AudioPlayer::pause() { m_player->pause(); }
bool AudioPlayer::isPlaying() const { return m_player->playbackState() == QMediaPlayer::PlayingState; }
void AudioPlayer::setVolume(float volume) { m_output->setVolume(volume); }
float AudioPlayer::volume() const { return m_output->volume(); }

void AudioPlayer::setNumberOfLoops(int loops)
{
    m_player->setLoops(loops < 0 ? QMediaPlayer::Infinite : loops + 1);
}

double AudioPlayer::duration() const { return m_player->duration() / 1000.0; }

} // namespace platform
