#include "launcher/LatePartsLoader.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <thread>

namespace {

constexpr const char *kModule = "libmiravelt-late.so";
using Entry = void (*)(MediaStack **, GreetingFlow **);

// The module beside the program, named by its whole path where it lies there: a bare name is
// looked up from whoever calls dlopen, and a tool that wraps dlopen (the address sanitizer does)
// is a library without the program's run path. Elsewhere the bare name, searched as usual.
QByteArray modulePath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(MIRAVELT_LATE_MODULE_FROM_BINDIR));
    return QFileInfo(beside).isFile() ? QFile::encodeName(QDir::cleanPath(beside)) : QByteArray(kModule);
}

} // namespace

void LatePartsLoader::load()
{
    if (std::exchange(m_started, true))
        return;
    std::thread([this, path = modulePath()] {
        QElapsedTimer clock;
        clock.start();
        // Every symbol bound now, here, rather than on the main thread at first use.
        void *module = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        const char *error = module ? nullptr : dlerror();
        Entry entry = module ? reinterpret_cast<Entry>(dlsym(module, "miravelt_late_parts")) : nullptr;
        if (module && !entry)
            error = dlerror();
        const QString reason = error ? QString::fromLocal8Bit(error) : QString();
        const qint64 ms = clock.elapsed();
        platform::MainQueue::async(this, [this, entry, reason, ms] {
            if (!entry) {
                platform::devLogWarning(QStringLiteral("无法载入 %1：%2").arg(QLatin1String(kModule), reason));
                failed(reason);
                return;
            }
            MediaStack *media = nullptr;
            GreetingFlow *flow = nullptr;
            entry(&media, &flow);
            platform::devLog(QStringLiteral("载入了 %1（%2 毫秒）").arg(QLatin1String(kModule)).arg(ms));
            loaded(media, flow);
        });
    }).detach();
}
