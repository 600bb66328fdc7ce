#pragma once

#include "platform/net/URLConnection.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

// Fetches the maker's push document, keeps the newest copy as Library/Caches/version.plist and
// shows its notice once per rise of its VERSION. A plain object: its view is never loaded (it
// stays hidden even as a child of a visible screen). Everything runs on the main thread.
class CheckVersionController : public platform::ui::Screen,
                               public platform::URLConnectionDelegate,
                               public platform::ui::AlertViewDelegate
{
    Q_OBJECT
public:
    explicit CheckVersionController(QWidget *parent = nullptr);
    ~CheckVersionController() override;

    // <home>/Library/Caches/version.plist; the share screen reads BLESSING_MSG from it.
    static QString versionFilePath();
    // Where the push document lives on the maker's server (a setting).
    static QUrl pushDocumentUrl();
    // The whole number a VERSION value counts as: missing 0, a number truncated, a text by its
    // leading whole number ("5.9" is 5, " -3x" is -3), clamped to 32 bits.
    static int wholeNumber(const QVariant &value);

    // Starts one fetch and returns; a fetch still receiving is dropped.
    void checkVersion();
    void compareVersionInfo();
    void versionAlertAction();

    // URLConnectionDelegate
    void connectionDidReceiveResponse(platform::URLConnection *connection, const platform::URLResponse &response) override;
    void connectionDidReceiveData(platform::URLConnection *connection, const QByteArray &data) override;
    void connectionDidFailWithError(platform::URLConnection *connection, const QString &errorDescription) override;
    void connectionDidFinishLoading(platform::URLConnection *connection) override;

    // AlertViewDelegate: "取消" is index 0, "下载" index 1.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int index) override;

    bool isFetching() const { return !m_connection.isNull(); }
    // The notice on screen or waiting in the alert queue, if any.
    platform::ui::AlertView *noticeAlert() const { return m_notice.data(); }

    QByteArray responseData;
    bool bVersionFlag = false;              // a notice is up and its button not handled yet
    std::optional<QVariantMap> getDict;     // the fetched document; none when the body was no JSON object
    QVariant getVersion;                    // its VERSION; invalid when missing
    std::optional<QString> pushName;
    std::optional<QString> pushText;
    std::optional<QString> pushLink;

private:
    bool writeVersionFile();

    QPointer<platform::URLConnection> m_connection;
    QPointer<platform::ui::AlertView> m_notice;
};
