#pragma once

#include "platform/net/URLConnection.h"
#include "platform/social/WebHandOver.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

class CheckVersionController;

// Puts the version notice in front of the user: an alert titled with the notice's name, its
// text, and the buttons "取消" (index 0) and "下载" (index 1). While a notice is up, a newer one
// replaces its texts. The button pressed goes back to alertViewClickedButtonAtIndex. When "下载"
// did not get the notice's link opened, showLinkNotOpened tells the user why.
class VersionNoticePresenter
{
public:
    virtual ~VersionNoticePresenter() = default;
    virtual void showVersionNotice(CheckVersionController &controller, const QString &title, const QString &message) = 0;
    virtual void showLinkNotOpened(platform::WebHandOver::Failure why) = 0;
};

// Fetches the maker's push document, keeps the newest copy as HomePaths::versionFile() and
// has its notice shown once per rise of its VERSION. A plain object (no widgets); the notice
// itself is the presenter's. Everything runs on the main thread.
class CheckVersionController : public QObject, public platform::URLConnectionDelegate
{
    Q_OBJECT
public:
    static constexpr int kCancelButtonIndex = 0;   // "取消"
    static constexpr int kDownloadButtonIndex = 1; // "下载"

    // presenter: not owned; may be null (then a rise is stored and nothing is shown).
    explicit CheckVersionController(VersionNoticePresenter *presenter = nullptr, QObject *parent = nullptr);
    ~CheckVersionController() override;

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

    // The notice's answer: kCancelButtonIndex or kDownloadButtonIndex ("下载" opens the link in
    // the browser; the presenter hears when none took it).
    void alertViewClickedButtonAtIndex(int index);

    bool isFetching() const { return !m_connection.isNull(); }

    QByteArray responseData;
    bool bVersionFlag = false;              // a notice is up and its button not handled yet
    std::optional<QVariantMap> getDict;     // the fetched document; none when the body was no JSON object
    QVariant getVersion;                    // its VERSION; invalid when missing
    std::optional<QString> pushName;
    std::optional<QString> pushText;
    std::optional<QString> pushLink;

private:
    bool writeVersionFile();

    VersionNoticePresenter *m_presenter;
    QPointer<platform::URLConnection> m_connection;
};
