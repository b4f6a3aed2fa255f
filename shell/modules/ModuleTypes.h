/*
 * Gives the module ids, screen kinds and transition styles the fixed numbers that records, factory
 * and module manager share.
 */
#pragma once
#include <cstdint>

namespace zimbrel {

// Module ids.
enum class EModuleLayerUk : int32_t {
    // Ids 13, 17, 24, 25 and 29 are not assigned. The record factory's table repeats these values
    // as plain numbers, so renumbering one here needs the same change there.
    none = 0, loading = 1, login = 2, bluetooth = 3, mainUI = 4, gameFall = 5, gameEnd = 6, gamePause = 7,
    tune = 8, levelSelect = 9, gameTypeSelect = 10, songLibrary = 11, gameSong = 12, setting = 14,
    usercenter = 15, ranking = 16, myrecording = 18, chordLibrary = 19, cache = 20, util = 21,
    sharePanel = 22, strike = 23, pointLight = 26, songSearch = 27, recording = 28, libSongInfo = 30,
    gameStrike = 31, strikeLevel = 32, chordToStrike = 33, gameFinish = 34, strikePause = 35,
    gamePractice = 36, videos = 37, newComer = 38, newComerLevel = 39, faq = 40, gamefinger = 41,
};

enum class EModuleType : int32_t { none = 0, module = 1, window = 2 };

enum class EModuleTransitionType : int32_t { eDirectOpen = 1, eFadeInOut = 2, eMoveVerticle = 3, eMoveHorizotal = 4 };

}  // namespace zimbrel
