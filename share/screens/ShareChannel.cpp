/*
 * Translates the stored texts at each call, with the subclass's name as context, matching its
 * QT_TRANSLATE_NOOP marks.
 */
#include "share/screens/ShareChannel.h"

#include <QCoreApplication>

QString ShareChannel::label() const { return QCoreApplication::translate(metaObject()->className(), m_facts.label); }

QString ShareChannel::description() const
{
    return QCoreApplication::translate(metaObject()->className(), m_facts.description);
}
