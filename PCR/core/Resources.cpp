/*
 * Names pcr_images explicitly, because the linker may drop unreferenced objects of a static
 * library.
 */
#include "core/Resources.h"

#include <QtGlobal>

void initPcrResources()
{
    Q_INIT_RESOURCE(pcr_images);
}
