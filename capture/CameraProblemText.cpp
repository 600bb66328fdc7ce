/*
 * Turns a capture failure into a translated headline and advice, chosen by its kind, then by
 * whether the camera is a video file and whether frames were already kept.
 */
#include "capture/CameraProblemText.h"

#include "platform/media/CaptureSession.h"

#include <QFileInfo>

CameraProblemText CameraProblemText::of(const platform::CaptureFailure &failure, qsizetype keptFrames)
{
    using Kind = platform::CaptureFailure::Kind;
    const bool file = failure.cameraFile;
    // Matters only for Stopped, the one case whose advice also says that the frames filmed so far
    // stay.
    const bool kept = keptFrames > 0;
    switch (failure.kind) {
    case Kind::NoCamera:
        return {tr("没有找到摄像头"),
                tr("请连接摄像头，连接好就能拍摄；也可以用命令行参数 --camera 视频文件，把一段视频当作摄像头。")};
    case Kind::CannotOpen:
        // For a video file the device name is its path, of which only the file name is shown.
        if (file)
            return {tr("摄像头文件无法读取"),
                    tr("找不到或读不了 %1。请检查命令行参数 --camera 给出的视频文件。")
                        .arg(QFileInfo(failure.deviceName).fileName())};
        return {tr("摄像头无法打开"),
                tr("请关闭正在使用摄像头的其他程序，或重新连接摄像头；也可以用命令行参数 --camera 视频文件。")};
    case Kind::Stopped:
        if (file)
            return {tr("摄像头文件无法播放"),
                    kept ? tr("已拍摄的头像都保留着。请用命令行参数 --camera 换一个视频文件。")
                         : tr("请用命令行参数 --camera 换一个视频文件。")};
        return {tr("摄像头停止工作了"),
                kept ? tr("已拍摄的头像都保留着。请重新连接摄像头，或返回后再进入本页。")
                     : tr("请重新连接摄像头，或返回后再进入本页。")};
    case Kind::PictureTooSmall: {
        const QSize least = platform::CaptureSession::kMinimumPictureSize;
        const QString advice =
            file ? tr("这段视频只有 %1 × %2 像素，至少需要 %3 × %4。请用命令行参数 --camera 换一段更大的视频。")
                 : tr("摄像头的画面只有 %1 × %2 像素，至少需要 %3 × %4。请换一个摄像头，或用命令行参数 --camera 视频文件。");
        // Each arg() fills the lowest place marker left, so the picture's size must come before
        // the least size.
        return {tr("摄像头画面太小"), advice.arg(failure.pictureSize.width())
                                            .arg(failure.pictureSize.height())
                                            .arg(least.width())
                                            .arg(least.height())};
    }
    }
    // Reached only by a kind without a case above; both texts are then empty.
    return {};
}
