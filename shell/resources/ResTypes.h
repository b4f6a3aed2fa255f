#pragma once
// Resource types, storage kinds, handle states and one row of the resource
// path table.
#include <cstdint>
#include <string>

#include "platform/json/JsonRecord.h"

namespace zimbrel {

enum class EResType : int32_t {
    UIPrefab = 1,
    Texture2D = 2,
    Audio = 3,
    Movie = 4,
    Json = 5,
    Sdata = 6,
    Cource = 7,
    Lyric = 8,
    BGM = 9,
    RECORDING = 10,
    CoverImg = 11,
    WavBGM = 12,
    Atlas = 13,
    Audiomixer = 14,
};

// How a resource is stored and decoded.
enum class EFileType : int32_t { AB = 1, Text = 2, Png = 3, Mp3 = 4, PCM = 5, Mp4 = 6 };

enum class EResHandleState : int32_t { Start = 1, Loading = 2, Success = 3, Fail = 4, Cache = 5 };

// "Start", "Loading", ... (the number for values outside the enumeration).
std::string EResHandleStateName(EResHandleState s);

// One row of the path table ("Config/config_res_path_config.json").
struct ResConfig {
    int32_t RESID = 0;  // an EResType value
    int32_t Priority = 0;
    std::string Path;  // folder prefix, with its own trailing "/"
    std::string HeadAdd;  // prefix of the name's last segment
    std::string Extenstion;  // without the point
    int32_t FileType = int32_t(EFileType::AB);
    ZIMBREL_JSON_FIELDS(ResConfig, RESID, Priority, Path, HeadAdd, Extenstion, FileType)
};

}  // namespace zimbrel
