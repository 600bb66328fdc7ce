#pragma once

#include <QSize>

// The greeting video's format. The capture films head frames at its size, the composer
// composes the final pictures at it, the writer and the export encode it, and the share
// screen's preview shows the pictures at its pace: each takes the values from here.
namespace VideoFormat {

// The picture size of head frames, final pictures, the silent video and the export.
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 480;
inline constexpr QSize size() { return QSize(kWidth, kHeight); }

// Each final picture lasts 0.2 s: the silent video's writer stamps picture i at i / 5 s.
inline constexpr int kWriterTimescale = 5;
inline constexpr double kPictureSeconds = 1.0 / kWriterTimescale;

// The exported video runs at a constant frame rate, with a key frame every 2 s so that a
// browser can seek in it.
inline constexpr int kExportFramesPerSecond = 30;
inline constexpr int kKeyFrameSeconds = 2;
inline constexpr int kKeyFrameInterval = kKeyFrameSeconds * kExportFramesPerSecond; // in frames

} // namespace VideoFormat
