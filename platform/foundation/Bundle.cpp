#include "platform/foundation/Bundle.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace platform {

namespace {
std::optional<double> g_pixelsPerPoint;
constexpr double kSharp = 1.5; // from here on a point takes two pixels

// The screen's pixels per point; 1 without a screen. A program without one (a tool, a test)
// runs a plain QCoreApplication, which qGuiApp would take for a QGuiApplication.
double screenPixelsPerPoint()
{
    const auto *gui = qobject_cast<const QGuiApplication *>(QCoreApplication::instance());
    return gui ? gui->devicePixelRatio() : 1.0;
}
} // namespace

double Bundle::pixelsPerPoint()
{
    if (g_pixelsPerPoint)
        return *g_pixelsPerPoint;
    return screenPixelsPerPoint();
}

void Bundle::setPixelsPerPoint(double pixels) { g_pixelsPerPoint = pixels; }

QString Bundle::pathForResource(const QString &fileName)
{
    const QString path = QStringLiteral(":/bundle/") + fileName;
    return QFile::exists(path) ? path : QString();
}

QString Bundle::pathForPicture(const QString &fileName) { return pathForPicture(fileName, pixelsPerPoint()); }

QString Bundle::pathForPicture(const QString &fileName, double pixelsPerPoint)
{
    const QString twice = QStringLiteral("@2x");
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    QString base = dot < 0 ? fileName : fileName.left(dot);
    if (base.endsWith(twice))
        base.chop(twice.size());
    QStringList suffixes{dot < 0 ? QString() : fileName.mid(dot), QStringLiteral(".png"), QStringLiteral(".bmp")};
    suffixes.removeDuplicates();

    const bool sharp = pixelsPerPoint >= kSharp;
    for (const QString &scale : sharp ? QStringList{twice, QString()} : QStringList{QString(), twice})
        for (const QString &suffix : suffixes)
            if (const QString path = pathForResource(base + scale + suffix); !path.isEmpty())
                return path;
    return QString();
}

QString Bundle::styleSheetForScale(const QString &styleSheet) { return styleSheetForScale(styleSheet, pixelsPerPoint()); }

QString Bundle::styleSheetForScale(const QString &styleSheet, double pixelsPerPoint)
{
    // Also on a screen of two pixels a point, where Qt would find the "@2x" by itself: it
    // would keep the slices of the small picture.
    if (pixelsPerPoint < kSharp)
        return styleSheet;
    // A bundle picture, and a border image's slices after it ("url(...) 52 0 0 0").
    static const QRegularExpression picture(
        QStringLiteral(R"(url\(:/bundle/([^)@]+)(\.[a-z]+)\)((?:\s+\d+(?![\d.%a-z]))*))"));
    static const QRegularExpression number(QStringLiteral(R"(\d+)"));
    QString sharp = styleSheet;
    qsizetype from = 0;
    QRegularExpressionMatch match;
    while ((match = picture.match(sharp, from)).hasMatch()) {
        const QString twice = match.captured(1) + QStringLiteral("@2x") + match.captured(2);
        QString replacement = match.captured(0);
        if (!pathForResource(twice).isEmpty()) {
            QString slices = match.captured(3);
            qsizetype at = 0;
            QRegularExpressionMatch slice;
            while ((slice = number.match(slices, at)).hasMatch()) {
                const QString doubled = QString::number(slice.captured(0).toInt() * 2);
                slices.replace(slice.capturedStart(0), slice.capturedLength(0), doubled);
                at = slice.capturedStart(0) + doubled.size();
            }
            // Quoted: the style sheets' parser takes an "@" in an unquoted address for a rule's start.
            replacement = QStringLiteral("url(\":/bundle/%1\")").arg(twice) + slices;
        }
        sharp.replace(match.capturedStart(0), match.capturedLength(0), replacement);
        from = match.capturedStart(0) + replacement.size();
    }
    return sharp;
}

QImage Bundle::picture(const QString &fileName)
{
    const QString path = pathForResource(fileName);
    return path.isEmpty() ? QImage() : QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage Bundle::pictureForScale(const QString &fileName, double pixelsPerPoint)
{
    const QString path = pathForPicture(fileName, pixelsPerPoint);
    return path.isEmpty() ? QImage() : QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace platform
