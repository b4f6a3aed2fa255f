#pragma once
// Writes a small MP4 for the player tests with libavcodec's own encoders:
// MPEG-4 part 2 video whose frame i is a flat grey of GreyOf(i), and
// optionally an AAC sine tone of the same length.
#include <string>

namespace zimbrel::test {

struct Mp4Spec {
    int frames = 10;
    int fps = 10;
    int width = 64, height = 48;
    int gop = 3;
    bool audio = false;
};

// Luma written for frame i (the decoded RGB grey is close to (y - 16) * 255 / 219).
int LumaOf(int i, int frames);
int GreyOf(int i, int frames);

// False (with a message in err) when the file could not be written.
bool WriteTestMp4(const std::string& path, const Mp4Spec& media, std::string* err);

}  // namespace zimbrel::test
