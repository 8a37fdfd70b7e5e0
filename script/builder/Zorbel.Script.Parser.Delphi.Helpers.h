#pragma once
// The module name of the entity builder; the code lives in EntityBuilder.h.
#include "script/builder/EntityBuilder.h"
