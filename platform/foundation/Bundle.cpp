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

QString Bundle::pathForPicture(const QString &fileName)
{
    const QString twice = QStringLiteral("@2x");
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    QString base = dot < 0 ? fileName : fileName.left(dot);
    if (base.endsWith(twice))
        base.chop(twice.size());
    QStringList suffixes{dot < 0 ? QString() : fileName.mid(dot), QStringLiteral(".png"), QStringLiteral(".bmp")};
    suffixes.removeDuplicates();

    const bool sharp = pixelsPerPoint() >= kSharp;
    for (const QString &scale : sharp ? QStringList{twice, QString()} : QStringList{QString(), twice})
        for (const QString &suffix : suffixes)
            if (const QString path = pathForResource(base + scale + suffix); !path.isEmpty())
                return path;
    return QString();
}

QString Bundle::styleSheetForScale(const QString &styleSheet)
{
    if (pixelsPerPoint() < kSharp || screenPixelsPerPoint() >= kSharp)
        return styleSheet;
    static const QRegularExpression picture(QStringLiteral(R"(url\(:/bundle/([^)@]+)(\.[a-z]+)\))"));
    QString sharp = styleSheet;
    qsizetype from = 0;
    QRegularExpressionMatch match;
    while ((match = picture.match(sharp, from)).hasMatch()) {
        const QString twice = match.captured(1) + QStringLiteral("@2x") + match.captured(2);
        const QString replacement =
            // Quoted: the style sheets' parser takes an "@" in an unquoted address for a rule's start.
            pathForResource(twice).isEmpty() ? match.captured(0) : QStringLiteral("url(\":/bundle/%1\")").arg(twice);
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

} // namespace platform
