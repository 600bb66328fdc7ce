/*
 * Finds the desktop's default program for a URL scheme and starts it with a URL. defaultEntryFor()
 * asks xdg-mime for a desktop file id, checks its form and looks the file up in the application
 * directories; launch() takes such a path and leaves the start to GIO. The two calls share no
 * state, and the lookup blocks its caller while xdg-mime runs.
 */
#include "platform/social/SchemeHandler.h"

#include "platform/foundation/Log.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <memory>

namespace platform {

namespace {

// The caller can wait about six seconds in the worst case: these 5000 ms, then up to 1000 ms after
// the kill.
constexpr int kQueryTimeoutMs = 5000;

struct GObjectUnref
{
    // unique_ptr calls its deleter only for a non-null pointer, so g_object_unref() never gets
    // null here.
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfoPtr = std::unique_ptr<GDesktopAppInfo, GObjectUnref>;

struct GErrorFree
{
    void operator()(GError *error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GListFree
{
    // Frees the list nodes only; the data they point to stays with its owner.
    void operator()(GList *list) const { g_list_free(list); }
};
using ListPtr = std::unique_ptr<GList, GListFree>;

bool isSchemeName(const QString &scheme)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    return form.match(scheme).hasMatch();
}

// A desktop file id as xdg-mime prints it: a plain name ending in ".desktop" (never a path).
bool isDesktopId(const QString &id)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]*\\.desktop$"));
    return form.match(id).hasMatch();
}

std::optional<QString> queryDefaultId(const QString &scheme)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) {
        devLog(QStringLiteral("xdg-mime is missing: no URL handlers can be found"));
        return std::nullopt;
    }
    QProcess query;
    query.setProgram(xdgMime);
    query.setArguments({QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    query.setStandardInputFile(QProcess::nullDevice());
    query.start();
    // Also false when xdg-mime could not be started.
    if (!query.waitForFinished(kQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished(1000);
        devLog(QStringLiteral("xdg-mime gave no answer for %1:").arg(scheme));
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return std::nullopt;
    // Only the first line counts; empty output gives an empty id, which the check below turns into
    // no answer.
    const QString id = QString::fromLocal8Bit(query.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!isDesktopId(id))
        return std::nullopt;
    return id;
}

} // namespace

std::optional<QString> SchemeHandler::defaultEntryFor(const QString &scheme)
{
    if (!isSchemeName(scheme))
        return std::nullopt;
    // Lower case for the lookup: MailTo is asked for as x-scheme-handler/mailto.
    const std::optional<QString> id = queryDefaultId(scheme.toLower());
    if (!id)
        return std::nullopt;
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, *id);
    if (path.isEmpty()) {
        devLog(QStringLiteral("the handler %1 of %2: is not installed").arg(*id, scheme));
        return std::nullopt;
    }
    return path;
}

bool SchemeHandler::launch(const QString &entryPath, const QString &url, QString *error)
{
    AppInfoPtr info(g_desktop_app_info_new_from_filename(QFile::encodeName(entryPath).constData()));
    if (!info) {
        if (error)
            *error = QStringLiteral("%1 is not a usable desktop entry").arg(entryPath);
        return false;
    }
    // The list node borrows these bytes, so uri has to outlive the launch.
    const QByteArray uri = url.toUtf8();
    ListPtr uris(g_list_append(nullptr, const_cast<char *>(uri.constData())));
    GError *rawError = nullptr;
    const bool started = g_app_info_launch_uris(G_APP_INFO(info.get()), uris.get(), nullptr, &rawError);
    // Takes over the error that GIO allocated; it is null when the launch succeeded.
    const ErrorPtr launchError(rawError);
    if (!started && error)
        *error = launchError ? QString::fromUtf8(launchError->message) : QStringLiteral("the program did not start");
    return started;
}

} // namespace platform
