// The catalogue of the maker's server: fetched at launch and at every return to the
// foreground, handed to the local store.
#include "app/AppDelegate.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "store/MGZStoreManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>

namespace {
const char kCataloguePath[] = "/client/ios/json_data/mvt_ios.json";
// A body equal to this page, character for character, counts as no server, although the connection
// itself succeeded.
const char kInvalidHostPage[] = "<h1>Bad Request (Invalid Hostname)</h1>";

std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    // The decoder is used instead of QString::fromUtf8 because it reports malformed bytes;
    // fromUtf8 would quietly put replacement characters in their place.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
} // namespace

void AppDelegate::getDataInfo()
{
    responseData = QByteArray();
    const QUrl url(platform::Settings::instance().makerServer() + QLatin1String(kCataloguePath));
    platform::URLConnection *connection = platform::URLConnection::connectionWithURL(url, this, this);
    // Bodies are kept per connection, so a fetch started on return to the foreground cannot mix
    // its bytes with one still running. responseData is shared and mirrors whichever connection
    // reported last.
    m_catalogueBodies.insert(connection, QByteArray());
}

void AppDelegate::connectionDidReceiveResponse(platform::URLConnection *connection, const platform::URLResponse &)
{
    // A new response starts the body again, dropping bytes collected for an earlier response on
    // the same connection.
    m_catalogueBodies[connection].clear();
    responseData = m_catalogueBodies.value(connection);
}

void AppDelegate::connectionDidReceiveData(platform::URLConnection *connection, const QByteArray &data)
{
    QByteArray &body = m_catalogueBodies[connection];
    body.append(data);
    responseData = body;
}

void AppDelegate::connectionDidFailWithError(platform::URLConnection *connection, const QString &errorDescription)
{
    m_catalogueBodies.remove(connection);
    responseData = QByteArray();
    platform::devLogWarning(QStringLiteral("Connection failed: %1").arg(errorDescription));
    // A failed refresh stays silent once the store is initialised; the user is alerted only when
    // there is no usable local data. The catalogue fields keep their earlier values.
    if (!storeManager || !storeManager->DataBaseInitStatus())
        platform::ui::AlertView::showAlert(QStringLiteral("提示信息"), QStringLiteral("首次使用，需要连接服务器。"));
}

void AppDelegate::connectionDidFinishLoading(platform::URLConnection *connection)
{
    // take() also removes the entry, so finished connections do not pile up in the map.
    const QByteArray body = m_catalogueBodies.take(connection);
    responseData = QByteArray();
    const std::optional<QString> text = decodeUtf8(body);
    if (text)
        platform::devLog(platform::logExcerpt(*text));
    // Returning here keeps the dictionary and list of an earlier fetch and leaves the store as it
    // was.
    if (!text || *text == QLatin1String(kInvalidHostPage)) {
        bServerEnabled = false;
        return;
    }
    bServerEnabled = true;

    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    getItemsDict = document.isObject() ? std::optional<QVariantMap>(document.object().toVariantMap()) : std::nullopt;
    if (document.isObject() && document.object().value(QStringLiteral("MVT")).isArray()) {
        const QJsonArray items = document.object().value(QStringLiteral("MVT")).toArray();
        DataArray = CatalogueItem::listFromJson(items);
        platform::devLog(platform::logExcerpt(QJsonDocument(items).toJson(QJsonDocument::Compact)));
    } else {
        // A reply without an "MVT" array clears the list while bServerEnabled stays true: the flag
        // says that the server answered, not that the catalogue is usable.
        DataArray = std::nullopt;
        platform::devLog(QStringLiteral("(null)"));
    }
    if (storeManager)
        storeManager->UpdateMZStroreInfo();
}
