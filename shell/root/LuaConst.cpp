#include "shell/root/LuaConst.h"

#include "shell/core/PathUtil.h"

namespace zimbrel {

std::string LuaConst::luaDir() { return PathUtil::GetPersistentPath() + "/Lua/" + luaBindFolder; }
std::string LuaConst::luaSearchPath() { return luaDir() + "/?.lua"; }
std::string LuaConst::archivePath() { return PathUtil::GetPersistentPath() + "/ldata"; }

}  // namespace zimbrel
