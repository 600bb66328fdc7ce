/*
 * Downloads a JSON document that carries a version number and a notice, and compares that number
 * with the copy stored on disk. checkVersion() starts the fetch, the connection callbacks gather
 * the body in responseData, and connectionDidFinishLoading() parses it into getDict, getVersion
 * and the push fields, which the later steps read. A first document is only stored; after that
 * compareVersionInfo() stores the same or a higher number and has the presenter show the notice
 * for a higher one. The answer comes back through alertViewClickedButtonAtIndex(), which counts
 * only after versionAlertAction() has raised bVersionFlag.
 */
#include "notices/CheckVersionController.h"

#include "app/shared/HomePaths.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
#include "platform/social/ProgramLaunch.h"
#include "platform/social/WebHandOver.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>

#include <cmath>
#include <limits>

using platform::devLog;

namespace {

const char kPushDocumentPath[] = "/client/ios/push_msg/miravelt_push_msg.json";
const QString kWriteSucceeded = QStringLiteral("写version.plist文件成功！记录app版本信息。");
const QString kWriteFailed = QStringLiteral("写version.plist文件失败！");

int clampToInt(qint64 n)
{
    if (n > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (n < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(n);
}

// Skips leading spaces, takes one optional sign, then reads digits up to the first other
// character. A text without digits there, such as "v5", gives 0.
int leadingWholeNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    // Stopping just past the int range keeps n * 10 from overflowing 64 bits, however many digits
    // follow: "3000000000" stops at its last digit and clamps to 2147483647. The limit is one
    // above the largest int so that "-2147483648" still comes out exactly.
    qint64 n = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        n = n * 10 + (text.at(i).unicode() - u'0');
        if (n > qint64(std::numeric_limits<int>::max()) + 1)
            break; // already out of range; clamped below
    }
    return clampToInt(negative ? -n : n);
}

// How a value reads in the log: texts as they are, numbers plainly, containers as JSON.
QString describe(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QStringLiteral("(null)");
    case QMetaType::QVariantMap:
        return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact));
    case QMetaType::QVariantList:
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(value.toList())).toJson(QJsonDocument::Compact));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        // Sixteen significant digits keep 5.1 reading as 5.1; seventeen would show
        // 5.0999999999999996.
        return QString::number(value.toDouble(), 'g', 16);
    default:
        return value.toString();
    }
}

QString describe(const std::optional<QString> &text) { return text ? *text : QStringLiteral("(null)"); }

// A notice field: texts, and numbers in their text form; nothing for containers or a missing key.
std::optional<QString> textField(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    // An empty text is still a text here; a JSON null gives nothing, just as a missing key does.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return describe(value);
    default:
        return std::nullopt;
    }
}

// Sets *text on every path, so the caller can log what arrived even when it was no JSON object. A
// body that is not valid UTF-8 is refused whole rather than parsed with replacement characters in
// it.
std::optional<QVariantMap> parseDocument(const QByteArray &body, QString *text)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(body);
    if (decoder.hasError()) {
        *text = QStringLiteral("(null)");
        return std::nullopt;
    }
    *text = decoded;
    const QJsonDocument document = QJsonDocument::fromJson(decoded.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

// The notice's link goes to the desktop only when it is a web address.
std::optional<QUrl> webAddress(const std::optional<QString> &link)
{
    if (!link)
        return std::nullopt;
    // Strict parsing does not repair a malformed link, so the surrounding spaces are trimmed
    // first. A link without a host, or with a scheme such as file or mailto, gives none.
    const QUrl url(link->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

} // namespace

CheckVersionController::CheckVersionController(VersionNoticePresenter *presenter, QObject *parent)
    : QObject(parent), m_presenter(presenter)
{
}

CheckVersionController::~CheckVersionController()
{
    // The connection was given this object to report to, so a running fetch is cancelled before
    // the object goes.
    if (m_connection)
        m_connection->cancel();
}

QUrl CheckVersionController::pushDocumentUrl()
{
    // Joined as plain text: the path brings its own leading slash, and no slash is added or
    // removed between the two.
    return QUrl(platform::Settings::instance().makerServer() + QLatin1String(kPushDocumentPath));
}

int CheckVersionController::wholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return leadingWholeNumber(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Float:
    case QMetaType::Double: {
        // The range is checked while the value is still a double, because converting one that does
        // not fit an int is undefined. So -0.5 becomes 0, and 1e12 becomes the largest int.
        const double d = std::trunc(value.toDouble());
        if (std::isnan(d))
            return 0;
        if (d >= double(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (d <= double(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return int(d);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return clampToInt(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Compared as unsigned: the largest 64-bit values would turn negative if they went through
        // toLongLong() like the types above.
        const qulonglong n = value.toULongLong();
        return n > qulonglong(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(n);
    }
    default:
        return 0;
    }
}

void CheckVersionController::checkVersion()
{
    // One document at a time: a second fetch into the same buffer would mix two bodies.
    if (m_connection)
        m_connection->cancel();
    responseData = QByteArray();
    m_connection = platform::URLConnection::connectionWithURL(pushDocumentUrl(), this, this);
}

void CheckVersionController::connectionDidReceiveResponse(platform::URLConnection *connection,
                                                          const platform::URLResponse &)
{
    // Callbacks of any connection but the current one are ignored here and below, so a dropped
    // fetch cannot touch the new one's buffer. A response starts the body afresh.
    if (connection == m_connection)
        responseData.clear();
}

void CheckVersionController::connectionDidReceiveData(platform::URLConnection *connection, const QByteArray &data)
{
    if (connection == m_connection)
        responseData.append(data);
}

void CheckVersionController::connectionDidFailWithError(platform::URLConnection *connection,
                                                        const QString &errorDescription)
{
    if (connection != m_connection)
        return;
    // Only the fetch ends here: the stored file and the fields of the last finished fetch stay as
    // they were.
    m_connection = nullptr;
    platform::devLogWarning(QStringLiteral("Connection failed: %1").arg(errorDescription));
}

void CheckVersionController::connectionDidFinishLoading(platform::URLConnection *connection)
{
    if (connection != m_connection)
        return;
    // Cleared before the result is handled, so isFetching() is already false when the presenter is
    // called, and a check started from there has no finished connection to cancel.
    m_connection = nullptr;

    QString text;
    getDict = parseDocument(responseData, &text);
    devLog(platform::logExcerpt(text));

    // Without a document the map is empty, so the version and the push fields are reset instead of
    // keeping those of an earlier fetch.
    const QVariantMap document = getDict.value_or(QVariantMap());
    getVersion = document.value(QStringLiteral("VERSION"));
    devLog(QStringLiteral("VERSION: %1").arg(describe(getVersion)));
    const QVariantMap push = document.value(QStringLiteral("PUSH")).toMap();
    pushName = textField(push, QStringLiteral("NAME"));
    pushText = textField(push, QStringLiteral("TEXT"));
    pushLink = textField(push, QStringLiteral("LINK"));
    devLog(QStringLiteral("push NAME: %1").arg(describe(pushName)));
    devLog(QStringLiteral("push TEXT: %1").arg(describe(pushText)));
    devLog(QStringLiteral("push LINK: %1").arg(describe(pushLink)));

    const QFileInfo versionFile(HomePaths::versionFile());
    const QStringList entries =
        versionFile.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // A file that is there but does not read as a property list counts as missing: it is written
    // over, and no notice is shown.
    if (entries.contains(versionFile.fileName()) && platform::PropertyList::readDictionary(versionFile.filePath())) {
        devLog(versionFile.fileName());
        devLog(QStringLiteral("存在！打开文件，比较版本信息。"));
        compareVersionInfo();
        return;
    }
    devLog(QStringLiteral("不存在！直接写文件！"));
    writeVersionFile();
}

bool CheckVersionController::writeVersionFile()
{
    bool written = false;
    const QString versionFile = HomePaths::versionFile();
    // Without a fetched document nothing is written, so a bad answer cannot replace the stored
    // copy.
    if (getDict && QDir().mkpath(QFileInfo(versionFile).path()))
        written = platform::PropertyList::writeToFile(versionFile, *getDict);
    devLog(written ? kWriteSucceeded : kWriteFailed);
    return written;
}

void CheckVersionController::compareVersionInfo()
{
    const QVariantMap stored = platform::PropertyList::readDictionary(HomePaths::versionFile()).value_or(QVariantMap());
    const QVariant storedVersion = stored.value(QStringLiteral("VERSION"));
    const QVariantMap storedPush = stored.value(QStringLiteral("PUSH")).toMap();
    devLog(QStringLiteral("VERSION: %1").arg(describe(storedVersion)));
    devLog(QStringLiteral("p NAME: %1").arg(describe(textField(storedPush, QStringLiteral("NAME")))));
    devLog(QStringLiteral("p TEXT: %1").arg(describe(textField(storedPush, QStringLiteral("TEXT")))));
    devLog(QStringLiteral("p LINK: %1").arg(describe(textField(storedPush, QStringLiteral("LINK")))));

    // Only whole numbers are compared: stored 4 against fetched "5.2" is 4 < 5, a rise, while
    // "5.2" against "5.9" is 5 against 5, no rise. A missing version counts as 0, so after a bad
    // answer any stored version of 1 or more ends in the last branch and stays.
    const int current = wholeNumber(storedVersion);
    const int fetched = wholeNumber(getVersion);
    if (current < fetched) {
        devLog(QStringLiteral("当前版本 小于 取得的版本。弹出提示窗口！"));
        // The rise is stored before the notice shows, so the next check with this number is silent.
        if (writeVersionFile())
            devLog(QStringLiteral("更新本地文件成功！"));
        // An answer that was no document has no notice to show.
        if (getDict)
            versionAlertAction();
    } else if (current == fetched) {
        devLog(QStringLiteral("当前版本 等于 取得的版本，直接写文件到本地。"));
        // The number is the same but the notice's name, text or link may differ; the file takes
        // them over without an alert.
        if (writeVersionFile())
            devLog(QStringLiteral("更新本地文件成功！"));
    } else {
        devLog(QStringLiteral("当前版本 大于 取得的版本，什么都不做！"));
    }
}

void CheckVersionController::versionAlertAction()
{
    // Raised before the presenter is called, so an answer given from within showVersionNotice() is
    // accepted too.
    bVersionFlag = true;
    devLog(QStringLiteral("versionAlertAction"));
    if (m_presenter)
        m_presenter->showVersionNotice(*this, pushName.value_or(QString()), pushText.value_or(QString()));
}

void CheckVersionController::alertViewClickedButtonAtIndex(int index)
{
    if (!bVersionFlag)
        return;
    // Lowered at the first answer, so a second press for the same notice does nothing. Any index
    // other than the download button's counts as a cancel.
    bVersionFlag = false;
    if (index != kDownloadButtonIndex) {
        devLog(QStringLiteral("版本:取消"));
        return;
    }
    devLog(QStringLiteral("版本:下载"));
    devLog(QStringLiteral("pushLink = %1").arg(describe(pushLink)));
    if (const std::optional<QUrl> url = webAddress(pushLink)) {
        platform::ProgramLaunch *launch = platform::WebHandOver::open(*url);
        // With this as the context object, a failure reported after the controller is gone calls
        // nothing. The launch is itself the sender, so it can still be asked for the kind of
        // failure inside the handler.
        connect(launch, &platform::ProgramLaunch::failed, this, [this, launch](const QString &reason) {
            devLog(QStringLiteral("pushLink 打不开：%1").arg(reason));
            if (m_presenter)
                m_presenter->showLinkNotOpened(platform::WebHandOver::failureOf(*launch));
        });
    } else
        devLog(QStringLiteral("pushLink is not an http or https address; not opened"));
}
