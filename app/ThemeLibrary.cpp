#include "app/ThemeLibrary.h"

#include "app/NetworkStatus.h"
#include "app/ThemeArchive.h"
#include "app/ThemeFolders.h"
#include "app/shared/HomePaths.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/ProgressSink.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPRequest.h"
#include "store/MGZStoreManager.h"

#include <QPointer>
#include <QThreadPool>

// The download manager drives one sink per theme, so progress is kept by theme and reaches
// whichever view shows that theme now.
class ThemeLibrary::ProgressSink : public platform::ProgressSink
{
public:
    ProgressSink(ThemeLibrary &library, int themeIndex) : m_library(library), m_themeIndex(themeIndex) {}
    void setProgress(double fraction) override { m_library.progressChanged(m_themeIndex, fraction); }

private:
    ThemeLibrary &m_library;
    int m_themeIndex;
};

ThemeLibrary::ThemeLibrary(QObject *parent) : QObject(parent) {}

// Members are destroyed after this body, m_progressSinks among them, so the explicit delete is
// what keeps the sinks alive until the manager is gone.
ThemeLibrary::~ThemeLibrary()
{
    // The manager's transfers stop without a report before the sinks they drive go.
    delete httpFileManager;
    httpFileManager = nullptr;
}

void ThemeLibrary::initFlags()
{
    const StatusTokens tokens = StatusTokens::derive(platform::Settings::instance().tokenSalt());
    undownloadFlag = tokens.undownloadFlag;
    continueFlag = tokens.continueFlag;
    finishedFlag = tokens.finishedFlag;
}

void ThemeLibrary::initDataBase()
{
    storeManager = std::make_unique<MGZStoreManager>();
    platform::devLog(QStringLiteral("数据库初始化完毕！"));
}

void ThemeLibrary::initHTTPFileManager()
{
    if (httpFileManager)
        return; // one manager for the rest of the run
    httpFileManager = new HTTPFileManager(this);
    httpFileManager->setHTTPFileManagerDelegate(this);
}

QStringList ThemeLibrary::getThemePathName() { return ThemeFolders::themeThumbnails(); }

QString ThemeLibrary::themeName(int themeIndex)
{
    const QStringList themes = getThemePathName();
    return themeIndex >= 0 && themeIndex < themes.size() ? ThemeFolders::themeName(themes.at(themeIndex)) : QString();
}

// With a catalogue of four items, indexes 4 and 5 give none although the theme list has them.
std::optional<QString> ThemeLibrary::catalogueURL(int themeIndex) const
{
    // A catalogue shorter than the theme list leaves the later themes without an archive.
    if (!DataArray || themeIndex < 0 || themeIndex >= DataArray->size())
        return std::nullopt;
    return DataArray->at(themeIndex).downloadUrl();
}

namespace {
// The URL text a download task was made from (the size request of a first download carries
// the same text).
QString taskURL(const platform::HTTPRequest *task)
{
    const QString text = task->userInfo().value(QStringLiteral("url")).toString();
    // A task without the text falls back to its own URL in fully encoded form. isDownloading
    // compares exact text, so both sides must be spelled alike to match.
    return text.isEmpty() ? task->url().toString(QUrl::FullyEncoded) : text;
}
} // namespace

bool ThemeLibrary::isDownloading(const QString &url)
{
    if (!httpFileManager)
        return false;
    const std::optional<QList<platform::HTTPRequest *>> tasks = httpFileManager->getDownloadTaskQueue();
    if (!tasks)
        return false;
    for (const platform::HTTPRequest *task : *tasks) {
        if (taskURL(task) == url) {
            platform::devLog(QStringLiteral("该故事正在下载中!!!"));
            return true;
        }
    }
    return false;
}

SlotState ThemeLibrary::slotState(int themeIndex)
{
    const int themeId = themeIndex + 1;
    platform::devLogf("nId = %d", themeId);
    if (m_unpacking.contains(themeIndex))
        return SlotState::Downloading;
    const std::optional<QString> status = MGZStoreManager::recognisedStatus(
        storeManager ? storeManager->getStatusById(themeId) : std::nullopt, undownloadFlag, continueFlag, finishedFlag);
    if (!status || *status == finishedFlag)
        return SlotState::Finished;

    if (const std::optional<QString> url = catalogueURL(themeIndex)) {
        platform::devLog(QStringLiteral("downloadURL = %1").arg(*url));
        if (isDownloading(*url))
            return SlotState::Downloading;
    }
    if (*status == continueFlag)
        return SlotState::Resumable;
    if (*status == undownloadFlag)
        return SlotState::NotDownloaded;
    return SlotState::Other;
}

std::optional<double> ThemeLibrary::downloadProgress(int themeIndex) const
{
    const auto it = m_progress.constFind(themeIndex);
    return it == m_progress.cend() ? std::nullopt : std::optional<double>(*it);
}

ThemeLibrary::Request ThemeLibrary::download(int themeIndex)
{
    if (currentNetworkStatus() == 0) {
        platform::devLog(QStringLiteral("no network!!!"));
        return Request::NoNetwork;
    }
    // No catalogue in this run, or none for this theme: nothing to download, nothing to say.
    const std::optional<QString> url = catalogueURL(themeIndex);
    if (!url)
        return Request::NoCatalogue;
    platform::devLog(QStringLiteral("downloadURL = %1").arg(*url));
    if (m_unpacking.contains(themeIndex) || isDownloading(*url))
        return Request::AlreadyDownloading;

    initHTTPFileManager();
    progressChanged(themeIndex, 0.0);
    const int themeId = themeIndex + 1;
    httpFileManager->GetFileByURL(*url, progressSinkFor(themeIndex), themeId);
    updateDownloadStatus(themeId, continueFlag);
    emit slotChanged(themeIndex);
    return Request::Started;
}

void ThemeLibrary::updateDownloadStatus(qint32 themeId, const QString &status)
{
    platform::devLog(QStringLiteral("%1, %2").arg(themeId).arg(status));
    // Without a store the change is only logged.
    if (storeManager)
        storeManager->updateDownLoadStatusInfo(MGZStoreManager::statusRecord(themeId, status));
}

void ThemeLibrary::OnHTTPFileComplete(HTTPFileManager *, platform::HTTPRequest *, const QString &path, const QString &,
                                      const QVariant &tagid)
{
    platform::devLog(QStringLiteral("OnHTTPFileComplete"));
    platform::devLog(QStringLiteral("path = %1").arg(path));
    const QString root = HomePaths::themeRoot();
    platform::devLog(root);

    // An archive holds megabytes of pictures and music: it is unpacked on a pool thread, never
    // on the main thread. Until it is, the theme counts as downloading.
    const int themeIndex = tagid.toInt() - 1;
    m_unpacking.insert(themeIndex);
    QPointer<ThemeLibrary> self(this);
    QThreadPool::globalInstance()->start([self, path, root, tagid] {
        const ThemeArchive::Result result = ThemeArchive::unpack(path, root);
        // The guard is read on the main thread only: the library may go meanwhile.
        platform::MainQueue::async([self, result, tagid] {
            if (self)
                self->archiveUnpacked(result, tagid);
        });
    });
}

void ThemeLibrary::archiveUnpacked(ThemeArchive::Result result, const QVariant &tagid)
{
    m_unpacking.remove(tagid.toInt() - 1);
    switch (result) {
    case ThemeArchive::Result::CannotOpen:
        break; // the theme keeps the status of its request
    case ThemeArchive::Result::Unpacked:
        platform::devLog(QStringLiteral("解压成功"));
        updateDownloadStatus(tagid.toInt(), finishedFlag);
        break;
    case ThemeArchive::Result::Failed:
        platform::devLog(QStringLiteral("解压失败"));
        updateDownloadStatus(tagid.toInt(), continueFlag);
        break;
    }
    downloadEnded(tagid);
}

void ThemeLibrary::OnHTTPFileError(HTTPFileManager *, platform::HTTPRequest *, const QString &, const QVariant &tagid)
{
    platform::devLog(QStringLiteral("OnHTTPFileError"));
    updateDownloadStatus(tagid.toInt(), continueFlag);
    downloadEnded(tagid);
}

void ThemeLibrary::downloadEnded(const QVariant &tagid)
{
    const int themeIndex = tagid.toInt() - 1;
    // The entry goes before the signal, so downloadProgress already answers none when a view reads
    // the slot anew.
    m_progress.remove(themeIndex);
    emit slotChanged(themeIndex);
}

ThemeLibrary::ProgressSink *ThemeLibrary::progressSinkFor(int themeIndex)
{
    // operator[] adds an empty pointer for a theme asked for the first time; a later download of
    // it gets the same sink. The map keeps ownership and the caller only borrows the pointer.
    std::unique_ptr<ProgressSink> &sink = m_progressSinks[themeIndex];
    if (!sink)
        sink = std::make_unique<ProgressSink>(*this, themeIndex);
    return sink.get();
}

void ThemeLibrary::progressChanged(int themeIndex, double fraction)
{
    m_progress.insert(themeIndex, fraction);
    emit slotProgress(themeIndex, fraction);
}
