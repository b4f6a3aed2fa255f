#pragma once
// Fixed paths and switches of the script runtime.
#include <string>

namespace zimbrel {

class LuaConst {
public:
    // Folder of the binding layer's own scripts, inside the archive and below
    // "<persistent>/Lua/".
    static constexpr const char* luaBindFolder = "Bridge";
    // The runtime's one search path: "<persistent>/Lua/Bridge".
    static std::string luaDir();
    // luaDir() as a search pattern ("<persistent>/Lua/Bridge/?.lua").
    static std::string luaSearchPath();
    // The script archive: "<persistent>/ldata".
    static std::string archivePath();
    // Setting that holds the archive password (8 characters; never logged).
    static constexpr const char* passwordSetting = "script.archive_password";
    // Setting that caps the size of one script read from the archive (bytes).
    static constexpr const char* maxEntrySetting = "script.max_entry_bytes";

    static inline bool openLuaSocket = true;
    static inline bool openZbsDebugger = false;  // the remote debugger stays off
};

}  // namespace zimbrel
