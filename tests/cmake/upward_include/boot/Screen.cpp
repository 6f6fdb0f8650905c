#include "ui/Panel.h"
#include "tween/Tween.h"
