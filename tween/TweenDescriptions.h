#pragma once

// Every kind of tween description.
#include "tween/BaseTween.h"
#include "tween/MoveTweens.h"
#include "tween/RectTweens.h"
#include "tween/RotationTweens.h"
#include "tween/ScaleTweens.h"
#include "tween/ShakeTweens.h"
#include "tween/UiGraphicTweens.h"
