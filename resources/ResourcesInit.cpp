#include "resources/ResourcesInit.h"

#include <QtCore/qglobal.h>

void miravelt_resources_init()
{
    // Registering twice is a no-op, so this is safe next to the automatic registration.
    Q_INIT_RESOURCE(bundle);
    Q_INIT_RESOURCE(translations);
}
