/*
 * Turns the setting's text into a pace; case and surrounding spaces don't matter, so " FAST "
 * gives Fast, while empty text gives Paced.
 */
#include "render/RenderPace.h"

#include "platform/foundation/Settings.h"

RenderPace renderPaceFromText(const QString &text)
{
    return text.trimmed().compare(QLatin1String("fast"), Qt::CaseInsensitive) == 0 ? RenderPace::Fast
                                                                                   : RenderPace::Paced;
}

RenderPace renderPaceSetting() { return renderPaceFromText(platform::Settings::instance().value("render-pace")); }
