/*
 * Supplies only the channel's facts: the upload is needed, while shortLink keeps its default of
 * false.
 */
#include "share/screens/MicroblogChannel.h"

MicroblogChannel::MicroblogChannel()
    : ShareChannel({QStringLiteral("weibo"), QStringLiteral("btn_share_weibo.png"), QT_TRANSLATE_NOOP("MicroblogChannel", "微博"),
                    QT_TRANSLATE_NOOP("MicroblogChannel", "把视频上传到服务器"), {.upload = true}, QStringLiteral("shareSinaWeibo")})
{
}
