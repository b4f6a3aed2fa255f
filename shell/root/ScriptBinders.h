#pragma once
// The class-to-binder list lives in the script bridge, where every
// subsystem's bindings/ folder can reach it: include
// "platform/script/ScriptBinders.h".
#include "platform/script/ScriptBinders.h"
