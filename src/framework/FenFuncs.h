// Every motion curve in one include, for the sprite behaviours that build them.
#pragma once

#include "framework/FenFuncBaseTXY.h"
#include "framework/FenFuncCombine.h"
#include "framework/FenFuncLemniscate.h"
#include "framework/FenFuncPointList.h"
#include "framework/FenFuncRotate.h"
#include "framework/FenFuncSimpProjectile.h"
#include "framework/FenFuncSimpVerticalBounce.h"
