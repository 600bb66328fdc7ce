// icongen OUTDIR
// Draws the application's icon for the desktop's icon theme, one picture per size, as
// OUTDIR/<size>x<size>/apps/miravelt.png (the layout of the hicolor theme).

#include "platform/foundation/Log.h"
#include "tools/art/AppIcon.h"
#include "tools/art/Canvas.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // The drawing needs a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: icongen OUTDIR\n");
        return 2;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(1)).arg(size);
        // Small sizes are drawn large and reduced: the logo's fine lines stay soft, not broken.
        const QImage icon = size < 64 ? art::appIcon(size * 4).scaled(size, size, Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation)
                                      : art::appIcon(size);
        if (!QDir().mkpath(folder) || !art::savePng(icon, folder + QStringLiteral("/miravelt.png"))) {
            platform::devLog(QStringLiteral("icongen: cannot write ") + folder);
            return 1;
        }
    }
    return 0;
}
