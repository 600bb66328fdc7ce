/*
 * Combines a theme's stored status with the current download tasks into the state its slot shows.
 * slotState reads the status first; unless that settles it, catalogueURL supplies the address and
 * isDownloading looks for a task made from it.
 */
#include "themes/ThemeSlots.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Log.h"
#include "platform/net/HTTPRequest.h"
#include "store/MGZStoreManager.h"
#include "transfer/HTTPFileManager.h"

namespace ThemeSlots {

std::optional<QString> catalogueURL(const AppDelegate &app, int themeIndex)
{
    // A catalogue shorter than the theme list leaves the later themes without an archive.
    if (!app.DataArray || themeIndex < 0 || themeIndex >= app.DataArray->size())
        return std::nullopt;
    return app.DataArray->at(themeIndex).downloadUrl();
}

QString taskURL(const platform::HTTPRequest *task)
{
    const QString text = task->userInfo().value(QStringLiteral("url")).toString();
    // The text stored with the task is preferred; the encoded request URL serves only when that
    // text is missing or empty.
    return text.isEmpty() ? task->url().toString(QUrl::FullyEncoded) : text;
}

bool isDownloading(AppDelegate &app, const QString &url)
{
    if (!app.httpFileManager)
        return false;
    const std::optional<QList<platform::HTTPRequest *>> tasks = app.httpFileManager->getDownloadTaskQueue();
    if (!tasks)
        return false;
    for (const platform::HTTPRequest *task : *tasks) {
        // Compares exact text, so the same address encoded differently does not match.
        if (taskURL(task) == url) {
            platform::devLog(QStringLiteral("该故事正在下载中!!!"));
            return true;
        }
    }
    return false;
}

SlotState slotState(AppDelegate &app, int themeIndex)
{
    const int themeId = themeIndex + 1;
    platform::devLogf("nId = %d", themeId);
    const std::optional<QString> status = MGZStoreManager::recognisedStatus(app.storeManager ? app.storeManager->getStatusById(themeId) : std::nullopt, app.undownloadFlag, app.continueFlag, app.finishedFlag);
    // A theme without a recognised status counts as finished too, and neither case consults the
    // download tasks.
    if (!status || *status == app.finishedFlag)
        return SlotState::Finished;

    // A matching task outranks the stored flag, so a theme marked with continueFlag shows as
    // Downloading while its task is listed. Without a catalogue address the flag alone decides.
    if (const std::optional<QString> url = catalogueURL(app, themeIndex)) {
        platform::devLog(QStringLiteral("downloadURL = %1").arg(*url));
        if (isDownloading(app, *url))
            return SlotState::Downloading;
    }
    if (*status == app.continueFlag)
        return SlotState::Resumable;
    if (*status == app.undownloadFlag)
        return SlotState::NotDownloaded;
    return SlotState::Other;
}

} // namespace ThemeSlots
