/*
 * Builds the bodies and Content-Type values of form posts. Names and values pass through
 * formEscape before they are joined, so a raw "&" or "=" in the result is always a separator.
 */
#include "platform/net/FormEncoding.h"

#include <QMimeDatabase>

namespace platform {

QByteArray formEscape(const QString &text)
{
    // toPercentEncoding keeps "-._~" by default; the tilde goes out encoded too.
    return text.toUtf8().toPercentEncoding(QByteArray(), QByteArrayLiteral("~"));
}

QByteArray urlEncodedForm(const FormFields &fields)
{
    // ("a", "1 2") and ("b", "") give "a=1%202&b=": an empty value keeps its "=".
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += formEscape(name) + '=' + formEscape(value);
    }
    return body;
}

QByteArray urlEncodedContentType()
{
    return QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8");
}

QByteArray multipartContentType()
{
    return QByteArrayLiteral("multipart/form-data; charset=utf-8; boundary=") + kMultipartBoundary;
}

QString mediaTypeForPath(const QString &path)
{
    static const QMimeDatabase database;
    // MatchExtension looks only at the name, so the file need not exist.
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isValid() ? type.name() : QStringLiteral("application/octet-stream");
}

} // namespace platform
