#pragma once
#include "foundation/Format.h"
#include <boot/Screen.h>
