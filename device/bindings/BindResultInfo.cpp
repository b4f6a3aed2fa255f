/*
 * Publishes the verdict record to scripts. The default constructor lets a script build a record
 * itself, for instance to pass to the function read from OnValidCakkBack; the fields are bound
 * directly to the C++ members.
 */
#include "device/plugins/ResultInfo.h"
#include "platform/script/LuaBind.h"

#include "device/bindings/DeviceBindings.h"

namespace zimbrel {

void BindResultInfo(lua_State* L) {
    using R = ResultInfo;
    lua::LuaClass<R>(L, "ResultInfo")
        .Constructor<>()
        .Property("freqInfo", &R::freqInfo)
        .Property("validFlag", &R::validFlag)
        .Property("error", &R::error)
        .Property("index", &R::index)
        .Property("score", &R::score)
        .Property("sndTime", &R::sndTime)
        .Property("maxVal", &R::maxVal)
        .Property("errFreqSize", &R::errFreqSize)
        .Property("errFreq", &R::errFreq)
        .Method("ToString", &R::ToString);
}

}  // namespace zimbrel
