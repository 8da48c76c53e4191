// The display device headers the engine uses, in one include.
#pragma once

#include "devices/display/DDrawBackend.h"
#include "devices/display/DirectDrawMgr.h"
#include "devices/display/DirectSurf.h"
#include "devices/display/SurfKinds.h"
