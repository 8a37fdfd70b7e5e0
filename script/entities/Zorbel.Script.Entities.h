#pragma once
// The entity model: the tree of units, types, variables, methods, statements and operations that
// the builder makes from a script, that answers name lookups while it is built, and that the
// compiler turns into a bytecode image.
//
// Declared in the headers included below, each implemented in the source of its name.
#include "script/entities/BasicEntities.h"
#include "script/entities/CallableEntities.h"
#include "script/entities/CompilerBase.h"
#include "script/entities/Entity.h"
#include "script/entities/EntityErrors.h"
#include "script/entities/EntityNames.h"
#include "script/entities/ExpressionEntities.h"
#include "script/entities/ParserBase.h"
#include "script/entities/StatementEntities.h"
#include "script/entities/TypeEntities.h"
#include "script/entities/UnitEntities.h"
#include "script/entities/ValueEntities.h"
