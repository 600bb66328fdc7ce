#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace platform {

using FormFields = QList<QPair<QString, QString>>;

// Every multipart body of this client uses the same boundary.
inline constexpr char kMultipartBoundary[] = "0xKhTmLbOuNdArY";

// A name or value of a URL-encoded form: its UTF-8 bytes with everything but letters,
// digits and "-._" percent-encoded (uppercase hex), so that the reserved characters
// and the tilde never reach the server raw.
QByteArray formEscape(const QString &text);

// "name=value&name=value..." in the order of the fields.
QByteArray urlEncodedForm(const FormFields &fields);

// The Content-Type header values of the two kinds of form post.
QByteArray urlEncodedContentType();
QByteArray multipartContentType();

// The media type of a file by its name's extension; "application/octet-stream" when unknown.
QString mediaTypeForPath(const QString &path);

} // namespace platform
