// The display device headers for engine sources that also use the container classes: both
// name their list cursor POSITION (the display's is a plain pointer), so the display's name
// is kept apart here. The types are the same pointers either way.
#pragma once

#include "base/platform/Plex.h"

#define POSITION DDrawPOSITION
#include "devices/display/DDrawBackend.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/SurfKinds.h"
#undef POSITION
