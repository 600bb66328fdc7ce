#pragma once

#include "platform/media/CaptureFailure.h"

#include <QCoreApplication>
#include <QString>

// What the capture screen says when the camera gives no picture: what is wrong, and what the
// user can do about it (connect a camera, close what holds it, or film a video file through
// the command line's --camera). In the interface language.
class CameraProblemText
{
    Q_DECLARE_TR_FUNCTIONS(CameraProblemText)

public:
    // keptFrames: the head frames filmed before the failure, which stay.
    static CameraProblemText of(const platform::CaptureFailure &failure, qsizetype keptFrames);

    QString headline;
    QString advice;
};
