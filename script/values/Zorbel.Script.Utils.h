#pragma once
// The module name of the value operations (TValueUtils); the code lives in ValueOperations.h.
#include "script/values/ValueOperations.h"
