/*
 * Describes a versioned list of songs whose texts can each be none, while a newly built library
 * starts at version "1.0" with an empty, present list.
 */
#pragma once
// The song library list.
#include "shell/content/ContentTypes.h"

namespace zimbrel {

struct libSongData {
    Text title;
    Text singer;
    Text coverName;
    Text bgm;
    Text gtp;
    Text lyric;
    Text sdata;
    ZIMBREL_JSON_FIELDS(libSongData, title, singer, coverName, bgm, gtp, lyric, sdata)
};

struct ukLibraryData {
    Text libVersion = std::string("1.0");
    RecordList<libSongData> songData = NewList<Ref<libSongData>>();
    ZIMBREL_JSON_FIELDS(ukLibraryData, libVersion, songData)
};

}  // namespace zimbrel
