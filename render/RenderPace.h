#pragma once

#include <QString>

// How the share screen makes the greeting video.
//  Paced: the writer appends a frame every 0.1 s from 1.0 s after the screen opens until the
//         voice's length + 3.5 s, under an overlay timed by that length.
//  Fast:  the video is written at once in one pass from the pictures and the voice, with no
//         silent video in between; the overlay follows the real work.
// Both make the same video: the same pictures at the same times and the same sound.
enum class RenderPace { Paced, Fast };

// The setting "render-pace" (--render-pace, MIRAVELT_RENDER_PACE): "fast" or anything else
// for the paced default.
RenderPace renderPaceSetting();
RenderPace renderPaceFromText(const QString &text);
