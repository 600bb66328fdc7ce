#pragma once

#include <QString>

#include <optional>

class AppDelegate;

namespace platform {
class HTTPRequest;
}

// What a theme slot shows and what a tap on it does, derived from the stored status and the
// download manager's task list each time it is needed.
enum class SlotState { Finished, Downloading, Resumable, NotDownloaded, Other };

namespace ThemeSlots {

// The archive URL of catalogue item themeIndex; none when this run has no catalogue or the
// catalogue holds no item at that position.
std::optional<QString> catalogueURL(const AppDelegate &app, int themeIndex);

// The URL text a download task was made from (the size request of a first download carries
// the same text).
QString taskURL(const platform::HTTPRequest *task);

// True when a queued or running download task was made from url; logs the busy line then.
bool isDownloading(AppDelegate &app, const QString &url);

// The slot state of theme themeIndex (id themeIndex + 1). Logs "nId = %d" and, for a theme
// that is not finished, "downloadURL = %@".
SlotState slotState(AppDelegate &app, int themeIndex);

} // namespace ThemeSlots
