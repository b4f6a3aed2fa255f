#pragma once
// Course lists (one ukCourseData per level) and lesson videos with events.
#include <cstdint>

#include "shell/content/ContentTypes.h"

namespace zimbrel {

struct videoData {
    Text title;
    Text img;
    Text video;
    ZIMBREL_JSON_FIELDS(videoData, title, img, video)
};

// One lesson (difficulty) of a level.
struct courcedata {
    Text name;
    Text title;
    int32_t bpm = 0;
    Text beats;  // strum pattern: whole numbers joined by ","
    Text bgm;
    int32_t comboreq = 0;
    List<int32_t> diffcultpoint = NewList<int32_t>();
    List<Text> chords = NewList<Text>();
    Text gtp;
    Text img;
    Text keychord;
    int32_t keychordpercent = 0;
    Text md5;
    int32_t req = 0;
    Text sdata;
    Text lyric;
    int32_t type = 0;
    Ref<videoData> video;
    ZIMBREL_JSON_FIELDS(courcedata, name, title, bpm, beats, bgm, comboreq, diffcultpoint, chords, gtp,
                        img, keychord, keychordpercent, md5, req, sdata, lyric, type, video)
};

// One level of the beginner course.
struct ukCourseData {
    Text name;
    int32_t courcetype = 0;
    Text img;
    int32_t posX = 0;
    int32_t posY = 0;
    Ref<videoData> video;
    RecordList<courcedata> courses = NewList<Ref<courcedata>>();  // the last is the level's last lesson
    ZIMBREL_JSON_FIELDS(ukCourseData, name, courcetype, img, posX, posY, video, courses)
};

struct videoEvent {
    float eventTime = 0;  // seconds into the video
    int32_t eventType = 0;  // 1 light chord, 2 show, light and wait, 3 pause
    Text eventData;  // chord name for types 1 and 2
    int32_t numparam1 = 0;  // correct plays required by type 2
    int32_t numparam2 = 0;
    int32_t numparam3 = 0;
    Text stringparam1 = std::string();
    Text stringparam2 = std::string();
    Text stringparam3 = std::string();
    ZIMBREL_JSON_FIELDS(videoEvent, eventTime, eventType, eventData, numparam1, numparam2, numparam3,
                        stringparam1, stringparam2, stringparam3)
};

struct videoCourseData {
    Text videoName;
    List<Text> videoResname = NewList<Text>();
    RecordList<videoEvent> videoEvents = NewList<Ref<videoEvent>>();
    ZIMBREL_JSON_FIELDS(videoCourseData, videoName, videoResname, videoEvents)
};

}  // namespace zimbrel
