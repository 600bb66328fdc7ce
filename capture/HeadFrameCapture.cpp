/*
 * Runs the camera for the capture screen and turns its pictures into head frames of the video
 * format's size. setupCaptureSession() builds session, input, output and queue; captureOutput()
 * then gets the pictures on m_queue, follows the face for the live picture and, while bStartRecord
 * is set, appends head frames to headPictures. Filming ends at the limit, on a camera failure or
 * by stopAVconnection(), whose work belongs to the main thread. m_fitMutex guards the frame
 * pictures, the fit region and the kept cuts, which both threads use. teardownSession() detaches
 * the delegate before it drops what the queue works with.
 */
#include "capture/HeadFrameCapture.h"

#include "app/shared/VideoFormat.h"
#include "capture/FaceFitSetting.h"
#include "capture/HeadFrameFit.h"
#include "platform/vision/VisionLoader.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Timer.h"
#include "platform/media/CaptureDeviceWatcher.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/PictureArena.h"

#include <algorithm>
#include <cmath>

using platform::CaptureDevice;
using platform::ImageOrientation;

HeadFrameCapture::HeadFrameCapture(platform::PictureListPtr headPictures, QObject *parent)
    : QObject(parent), headPictures(std::move(headPictures)), m_deviceWatcher(new platform::CaptureDeviceWatcher(this)),
      m_fitEnabled(FaceFitSetting::isOn())
{
    connect(m_deviceWatcher, &platform::CaptureDeviceWatcher::devicesChanged, this,
            &HeadFrameCapture::cameraDevicesChanged);
}

HeadFrameCapture::~HeadFrameCapture()
{
    m_failure.reset(); // the screen listening may be half gone: nothing is told on the way out
    dropTimer();
    // This also clears the failure, but as m_failure is empty already, setFailure() sees no change
    // and emits nothing.
    teardownSession();
}

void HeadFrameCapture::initFlags()
{
    bStartRecord = false;
    m_front = false;
}

void HeadFrameCapture::setupCaptureSession()
{
    teardownSession();
    bStartRecord = false;
    m_session = std::make_unique<platform::CaptureSession>();
    connect(m_session.get(), &platform::CaptureSession::failed, this, &HeadFrameCapture::sessionFailed);
    avCaptureDevice = CaptureDevice::defaultDevice();
    // The screen always starts on the front camera.
    m_front = false;
    // Needs m_session to exist, as without one it only picks the device and creates no input.
    useCamera(true);

    m_queue = std::make_unique<platform::SerialQueue>(QString::fromLatin1(kQueueLabel));
    m_output = std::make_shared<platform::CaptureVideoDataOutput>();
    m_session->addOutput(m_output);
    // From here on captureOutput() is called on m_queue, so the delegate is set before the session
    // runs.
    m_output->setSampleBufferDelegate(this, m_queue.get());
    m_fitRestart = true; // a new session's face is looked for afresh
    {
        std::lock_guard lock(m_fitMutex);
        m_keptCuts.clear();
    }
    // Only the live picture starts here: bStartRecord is off, so captureOutput() follows the face
    // but keeps nothing.
    m_session->startRunning();
    // Every appearance starts the count display over.
    setShownRemaining(kHeadFrameLimit);
}

// Switches to the front or rear camera and, when a session exists, swaps its input. The result
// says only whether a device was found; an input that cannot be created still gives true and is
// told through m_failure.
bool HeadFrameCapture::useCamera(bool front)
{
    // Kept even when no device is found, so that cameraDevicesChanged() tries the same side again.
    m_front = front;
    m_fitRestart = true; // another camera, another picture of the face
    avCaptureDevice = front ? getFrontCamera() : getRearCamera();
    if (!avCaptureDevice) {
        platform::devLog(front ? QStringLiteral("Failed to get valide front capture device")
                               : QStringLiteral("Failed to get valide rear capture device"));
        // An input from an earlier camera stays in the session, and then no failure is set.
        if (m_session && !input)
            setFailure(platform::CaptureFailure{platform::CaptureFailure::Kind::NoCamera, false, {}, {}, {}});
        return false;
    }
    m_mounting = avCaptureDevice->mounting();
    if (!m_session)
        return true;
    // The old input goes before the new one is made, so the session holds one input at most.
    if (input)
        m_session->removeInput(input);
    // An input that cannot be created leaves the session without one.
    QString error;
    input = platform::CaptureDeviceInput::deviceInputWithDevice(avCaptureDevice, &error);
    if (!input) {
        const bool file = avCaptureDevice->kind() == CaptureDevice::Kind::VideoFile;
        setFailure(platform::CaptureFailure{platform::CaptureFailure::Kind::CannotOpen, file,
                                            file ? avCaptureDevice->filePath() : avCaptureDevice->localizedName(),
                                            error, {}});
        return true;
    }
    m_session->addInput(input);
    setFailure(std::nullopt);
    return true;
}

void HeadFrameCapture::cameraDevicesChanged()
{
    // A working camera is left alone when others are plugged in or out; only a failed one is
    // opened again.
    if (!m_session || !m_failure)
        return;
    platform::devLog(QStringLiteral("capture: cameras changed, opening the camera again"));
    useCamera(m_front);
    // useCamera() clears m_failure only once a new input is in the session, so an empty one means
    // there is something to run.
    if (!m_failure && !m_session->isRunning())
        m_session->startRunning(); // the live picture comes back; capture stays off
}

void HeadFrameCapture::sessionFailed(const platform::CaptureFailure &failure)
{
    platform::devLog(QStringLiteral("capture: the camera gives no picture: ") + failure.reason);
    // Filming stops before the failure is told, so that listeners to cameraFailureChanged() find
    // the capture already ended.
    if (bStartRecord)
        stopAVconnection();
    setFailure(failure);
}

void HeadFrameCapture::setFailure(std::optional<platform::CaptureFailure> failure)
{
    // Repeated reports of the same failure emit one signal, not several.
    if (failure == m_failure)
        return;
    m_failure = std::move(failure);
    emit cameraFailureChanged();
}

// Toggles the torch of the rear camera and returns its new state: On becomes Off and gives false,
// otherwise it goes On and gives true. The front camera's is always turned off. Without a device,
// or when it cannot be locked, nothing changes and the result is empty.
std::optional<bool> HeadFrameCapture::flash()
{
    if (!avCaptureDevice || !avCaptureDevice->lockForConfiguration())
        return std::nullopt;
    bool on = false;
    if (m_front)
        avCaptureDevice->setTorchMode(CaptureDevice::TorchMode::Off);
    else if (avCaptureDevice->torchMode() == CaptureDevice::TorchMode::On)
        avCaptureDevice->setTorchMode(CaptureDevice::TorchMode::Off);
    else {
        avCaptureDevice->setTorchMode(CaptureDevice::TorchMode::On);
        on = true;
    }
    avCaptureDevice->unlockForConfiguration();
    return on;
}

void HeadFrameCapture::startAVconnection()
{
    bStartRecord = true;
    // updateFrameDisplay() only lets the number fall, so it must start from the limit again.
    m_shownRemaining = kHeadFrameLimit;
    emit frameLabelTextChanged(frameLabelText());
    dropTimer(); // one display timer, even when started twice
    timer = platform::Timer::scheduled(kFrameDisplayInterval, true, [this] { updateFrameDisplay(); }, this);
    // The session usually runs already for the live picture, but stopAVconnection() stops it, so
    // filming again has to start it.
    if (m_session && !m_session->isRunning())
        m_session->startRunning();
}

void HeadFrameCapture::stopAVconnection()
{
    // Cleared first, so that pictures still arriving while the session stops are not kept.
    bStartRecord = false;
    emit captureStopped();
    if (m_session)
        m_session->stopRunning();
    // Must come before dropTimer(): a valid timer is the sign that a capture was being shown, and
    // a second stop finds none and refreshes nothing.
    if (timer && timer->isValid())
        updateFrameDisplay(); // the frames kept since the last refresh count too: the limit shows "0"
    dropTimer();
}

void HeadFrameCapture::releaseVars()
{
    platform::devLog(QStringLiteral("releaseVars"));
    if (dropTimer())
        platform::devLog(QStringLiteral("timer invalidate!!!"));
    if (m_session) {
        platform::devLog(QStringLiteral("session release!!!"));
        if (m_session->isRunning()) {
            m_session->stopRunning();
            platform::devLog(QStringLiteral("session stopRunning!!!"));
        }
        teardownSession();
    }
}

// Returns whether the timer was still running, which releaseVars() uses for its log.
bool HeadFrameCapture::dropTimer()
{
    if (!timer)
        return false;
    // Read before invalidate(), which ends the validity asked for here.
    const bool wasValid = timer->isValid();
    timer->invalidate();
    // Deleted later, from the event loop, because a listener to the timer's own refresh may lead
    // here.
    timer->deleteLater();
    timer = nullptr;
    return wasValid;
}

void HeadFrameCapture::teardownSession()
{
    // The output lets go of this delegate only once a frame in hand is done; then the queue
    // can finish and go.
    if (m_output)
        m_output->setSampleBufferDelegate(nullptr, nullptr);
    m_session.reset();
    input.reset();
    m_output.reset();
    m_queue.reset();
    // The face search is needed again only when a session starts: meanwhile its cascade and
    // buffers go (the queue that used them has ended).
    m_fit.reset();
    platform::vision::VisionLoader::shared().release();
    // Head frames kept from now on share no memory with earlier ones, which the greeting may
    // drop meanwhile.
    m_arena.reset();
    // A stop that captureOutput() posted earlier may still be waiting on the main queue. If it was
    // posted in generation 3, it finds 4 here and leaves the next session alone.
    ++m_sessionGeneration;
    setFailure(std::nullopt); // nothing is asked of a camera until the next session
}

ImageOrientation HeadFrameCapture::imageOrientation() const { return orientationFor(m_front, m_mounting); }

// A phone's sensor picture lies on its side and needs a quarter turn, while other cameras deliver
// it upright. Front pictures are mirrored in both cases, like a mirror image of the user.
ImageOrientation HeadFrameCapture::orientationFor(bool frontCamera, CaptureDevice::Mounting mounting)
{
    if (mounting == CaptureDevice::Mounting::Phone)
        return frontCamera ? ImageOrientation::LeftMirrored : ImageOrientation::Right;
    return frontCamera ? ImageOrientation::UpMirrored : ImageOrientation::Up;
}

// Falls back to the default device, so a computer whose camera has no stated position still gets a
// picture; null only when there is no default either.
platform::CaptureDevicePtr HeadFrameCapture::getFrontCamera()
{
    if (auto device = CaptureDevice::deviceAtPosition(CaptureDevice::Position::Front))
        return device;
    return CaptureDevice::defaultDevice();
}

platform::CaptureDevicePtr HeadFrameCapture::getRearCamera()
{
    if (auto device = CaptureDevice::deviceAtPosition(CaptureDevice::Position::Back))
        return device;
    return CaptureDevice::defaultDevice();
}

// The image points into the sample buffer's memory, so it must not be used after that buffer is
// gone.
QImage HeadFrameCapture::imageFromSampleBuffer(const platform::SampleBuffer &buffer)
{
    // BGRA in memory is ARGB with premultiplied alpha in a little-endian word. No copy: the
    // head frame made from it is the picture that is kept.
    return QImage(buffer.baseAddress, buffer.width, buffer.height, buffer.bytesPerRow,
                  QImage::Format_ARGB32_Premultiplied);
}

QImage HeadFrameCapture::imageWithImageSimple(const QImage &image, QSize size)
{
    return platform::stretchedImage(image, size);
}

// Makes the head frame without a face fit. Phone pictures, and others no wider than tall, are
// stretched whole; a wide one is first cut to its centre in the video's proportions. plainRegion()
// must describe the same cut, since the fit starts from it and returns to it.
QImage HeadFrameCapture::headFrame(const QImage &picture, bool frontCamera, CaptureDevice::Mounting mounting, QImage canvas)
{
    const QSize size = VideoFormat::size();
    if (mounting == CaptureDevice::Mounting::Phone) {
        const ImageOrientation tag = frontCamera ? ImageOrientation::LeftMirrored : ImageOrientation::Right;
        return platform::orientedStretchedImage(picture, tag, picture.rect(), size, std::move(canvas));
    }
    QRect region = picture.rect();
    if (picture.width() > picture.height()) {
        // At 2:3, a picture of 640 × 480 gives a width of 320, cut from x = 160.
        const int width = std::max(1, int(std::lround(picture.height() * double(VideoFormat::kWidth) / VideoFormat::kHeight)));
        region = QRect((picture.width() - width) / 2, 0, width, picture.height());
    }
    return platform::orientedStretchedImage(picture, frontCamera ? ImageOrientation::UpMirrored : ImageOrientation::Up,
                                            region, size, std::move(canvas));
}

QRectF HeadFrameCapture::plainRegion(QSize picture, bool frontCamera, CaptureDevice::Mounting mounting)
{
    // The quarter turn swaps width and height in the displayed picture.
    if (mounting == CaptureDevice::Mounting::Phone)
        return QRectF(QPointF(0, 0), QSizeF(picture.transposed()));
    if (picture.width() <= picture.height())
        return QRectF(QPointF(0, 0), QSizeF(picture));
    // The centred 2:3 region of headFrame(), where the tag shows it.
    const int width = std::max(1, int(std::lround(picture.height() * double(VideoFormat::kWidth) / VideoFormat::kHeight)));
    const int left = (picture.width() - width) / 2;
    // headFrame() cuts in the stored picture, but this region is in displayed coordinates, so the
    // mirror flips its left edge. The two differ when the rest is odd: 641 wide with a cut of 320
    // gives left = 160, mirrored 161.
    return QRectF(frontCamera ? picture.width() - left - width : left, 0, width, picture.height());
}

QImage HeadFrameCapture::fittedHeadFrame(const QImage &picture, ImageOrientation orientation, const QRectF &region,
                                         QImage canvas)
{
    return platform::orientedRegionImage(picture, orientation, region, VideoFormat::size(),
                                         std::move(canvas));
}

QImage HeadFrameCapture::nextHeadFrameCanvas()
{
    // Made with the first head frame after a teardown, with room for one full capture.
    if (!m_arena)
        m_arena = platform::PictureArena::create(VideoFormat::size(), kHeadFrameLimit);
    // Past the limit (a start after 70 keeps one more), ordinary memory.
    return m_arena ? m_arena->newPicture() : QImage();
}

void HeadFrameCapture::setFaceFitEnabled(bool on)
{
    // exchange() returns the old value, so setting the same state again neither restarts the fit
    // nor emits anything.
    if (m_fitEnabled.exchange(on) == on)
        return;
    m_fitRestart = true;
    // Takes the live picture back to the plain cut at once, without waiting for another camera
    // picture.
    if (!on)
        publishFitRegion(std::nullopt);
}

void HeadFrameCapture::setFramePictures(const QList<QImage> &pictures)
{
    std::lock_guard lock(m_fitMutex);
    // The same pictures again (the screen appears once more): their opening is known already.
    const bool same = pictures.size() == m_framePictures.size() &&
                      std::equal(pictures.begin(), pictures.end(), m_framePictures.begin(),
                                 [](const QImage &a, const QImage &b) { return a.cacheKey() == b.cacheKey(); });
    if (same)
        return;
    m_framePictures = pictures;
    // Only a flag is set here; fitPicture() builds the new HeadFrameFit on the capture queue at
    // its next picture.
    m_framePicturesChanged = true;
}

std::optional<QRectF> HeadFrameCapture::fitRegion() const
{
    std::lock_guard lock(m_fitMutex);
    return m_fitRegion;
}

QList<HeadFrameCapture::KeptCut> HeadFrameCapture::keptCuts() const
{
    std::lock_guard lock(m_fitMutex);
    return m_keptCuts;
}

// Stores the region under the lock and announces it on the main thread, after the lock is
// released. The signal carries no region: listeners read fitRegion(), which may be newer by then.
void HeadFrameCapture::publishFitRegion(const std::optional<QRectF> &region)
{
    {
        std::lock_guard lock(m_fitMutex);
        if (m_fitRegion == region)
            return;
        m_fitRegion = region;
    }
    platform::MainQueue::async(this, [this] { emit fitRegionChanged(); });
}

std::optional<QRectF> HeadFrameCapture::fitPicture(const QImage &picture, bool front, CaptureDevice::Mounting mounting,
                                                   qint64 timestampUs)
{
    // The flag is cleared before the pictures are read. Pictures set in between raise it again and
    // cost one more rebuild, whereas clearing it afterwards could lose them.
    if (m_framePicturesChanged.exchange(false) || !m_fit) {
        std::lock_guard lock(m_fitMutex);
        m_fit = std::make_unique<HeadFrameFit>(m_framePictures, VideoFormat::size());
    }
    // Requests to start afresh come from other methods as a flag, so that m_fit is restarted here,
    // between two pictures.
    if (m_fitRestart.exchange(false))
        m_fit->restart();
    m_lastFitUs = timestampUs;
    const std::optional<QRectF> region =
        m_fit->follow(picture, orientationFor(front, mounting), plainRegion(picture.size(), front, mounting), timestampUs);
    if (m_fitEnabled) // not switched off meanwhile
        publishFitRegion(region);
    return region;
}

void HeadFrameCapture::captureOutput(platform::CaptureVideoDataOutput &, const platform::SampleBuffer &sampleBuffer,
                                     platform::CaptureConnection &connection)
{
    // Read once, so that the face search and the cut of this picture agree even if the camera is
    // switched meanwhile.
    const bool front = m_front;
    const CaptureDevice::Mounting mounting = m_mounting;
    const qint64 timestampUs = sampleBuffer.presentationTimeUs;
    if (!bStartRecord) {
        // The live picture shows the fit before filming too, followed as often as frames are kept.
        const bool due = m_lastFitUs < 0 || timestampUs < m_lastFitUs ||
                         timestampUs - m_lastFitUs >= qint64(kMinFrameDuration * 1e6);
        // With a kMinFrameDuration of 0.1 s and pictures every 33 ms, those at 33, 66 and 99 ms
        // are skipped and the one at 132 ms is due. A timestamp that runs backwards, as after a
        // restart, counts as due too.
        if (m_fitEnabled && due)
            fitPicture(imageFromSampleBuffer(sampleBuffer), front, mounting, timestampUs);
        return;
    }
    platform::devLog(QStringLiteral("正在录制"));
    connection.setVideoMinFrameDuration(kMinFrameDuration);

    const QImage picture = imageFromSampleBuffer(sampleBuffer);
    // No cut, because the fit is off or follows no face, means the plain head frame.
    const std::optional<QRectF> cut = m_fitEnabled ? fitPicture(picture, front, mounting, timestampUs) : std::nullopt;
    QImage canvas = nextHeadFrameCanvas();
    const QImage head = cut ? fittedHeadFrame(picture, orientationFor(front, mounting), *cut, std::move(canvas))
                            : headFrame(picture, front, mounting, std::move(canvas));
    {
        std::lock_guard lock(m_fitMutex);
        // An entry is added for a plain head frame too, with an empty cut, so that the cuts keep
        // step with the frames filmed in this session.
        m_keptCuts.append({timestampUs, cut});
    }
    const qsizetype count = headPictures->append(head);
    // The count includes earlier captures: with 70 already kept, another start appends the 71st
    // frame and stops at once.
    if (count >= kHeadFrameLimit) {
        // Off at once, so that the next frame on this queue is dropped; the rest of the stop
        // belongs to the main thread.
        bStartRecord = false;
        // Taken now and compared on the main thread, where a teardown may have come first.
        const quint64 generation = m_sessionGeneration;
        platform::MainQueue::async(this, [this, generation] {
            if (generation == m_sessionGeneration) // not a later session's
                stopAVconnection();
        });
        platform::devLogf("%d帧，停止录制", kHeadFrameLimit);
    }
}

void HeadFrameCapture::updateFrameDisplay()
{
    const int remaining = kHeadFrameLimit - int(headPictures->count());
    // With 12 of 70 frames kept the number is 58, and it is emitted only if a larger one was
    // shown. Frames past the limit would make it negative and are ignored.
    if (remaining < 0 || remaining >= m_shownRemaining)
        return;
    setShownRemaining(remaining);
}

void HeadFrameCapture::setShownRemaining(int remaining)
{
    // Stored before the signal goes out, so a listener that leads back to updateFrameDisplay()
    // does not emit the same number again.
    m_shownRemaining = remaining;
    const QString text = QString::asprintf("%d", remaining);
    platform::devLog(QStringLiteral("frameLabel.text = ") + text);
    emit frameLabelTextChanged(text);
}
