#include "platform/vision/VisionLoader.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <array>

namespace platform::vision {

VisionLoader &VisionLoader::shared()
{
    static VisionLoader loader;
    return loader;
}

VisionLoader::~VisionLoader()
{
    if (m_thread.joinable())
        m_thread.join();
}

QString VisionLoader::modulePath()
{
    // Installed beside the program's libraries; in a build tree, where the build put it.
    const QStringList candidates{
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(MIRAVELT_VISION_MODULE_FROM_BINDIR)),
        QStringLiteral(MIRAVELT_VISION_MODULE_BUILT),
    };
    for (const QString &candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    return candidates.first();
}

QString VisionLoader::cascadePath() { return QStringLiteral(MIRAVELT_FACE_CASCADE); }

void VisionLoader::request()
{
    std::lock_guard lock(m_mutex);
    startLoad();
}

void VisionLoader::startLoad()
{
    if (m_requested)
        return;
    m_requested = true;
    if (std::shared_ptr<Vision> alive = m_released.lock()) { // someone still holds it: no need to load it again
        m_vision = std::move(alive);
        return;
    }
    m_done = false;
    if (m_thread.joinable())
        m_thread.join(); // an earlier load, which has ended
    m_thread = std::thread([this] { load(); });
}

std::shared_ptr<Vision> VisionLoader::ready()
{
    std::lock_guard lock(m_mutex);
    startLoad(); // asked for again after it was let go of
    return m_done ? m_vision : nullptr;
}

void VisionLoader::release()
{
    std::shared_ptr<Vision> going; // let go of outside the lock
    std::lock_guard lock(m_mutex);
    if (!m_requested || !m_done)
        return;
    going = std::move(m_vision);
    m_released = going;
    m_requested = false;
}

std::shared_ptr<Vision> VisionLoader::wait()
{
    request();
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [this] { return m_done; });
    return m_vision;
}

void VisionLoader::load()
{
    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<Vision> vision;
    // Kept loaded for the rest of the run (never unloaded: OpenCV's thread-local data lives in it).
    QLibrary module(modulePath());
    const auto create = reinterpret_cast<CreateVision>(module.resolve(kCreateVisionSymbol));
    if (!create) {
        devLogWarning(QStringLiteral("face fit: 视觉模块无法载入: ") + module.errorString());
    } else {
        std::array<char, 512> why{};
        const QByteArray cascade = QFile::encodeName(cascadePath());
        if (Vision *made = create(cascade.constData(), why.data(), int(why.size())))
            vision.reset(made);
        else
            devLogWarning(QStringLiteral("face fit: 人脸检测无法准备: ") + QString::fromUtf8(why.data()));
    }
    if (vision)
        devLog(QStringLiteral("face fit: 视觉模块已载入 (%1 ms)").arg(timer.elapsed()));
    {
        std::lock_guard lock(m_mutex);
        m_vision = std::move(vision);
        m_done = true;
    }
    m_ended.notify_all();
}

} // namespace platform::vision
