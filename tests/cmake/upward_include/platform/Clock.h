#pragma once
#include "platform/Other.h"
#include "foundation/Format.h"
