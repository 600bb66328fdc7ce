#include "resources/ResourcesInit.h"

#include <QtCore/qglobal.h>

void miravelt_resources_init()
{
    // The bundle lives in the static library and is registered (and linked) only through
    // this call; the translations register themselves, and registering twice is a no-op.
    Q_INIT_RESOURCE(bundle);
    Q_INIT_RESOURCE(translations);
}
