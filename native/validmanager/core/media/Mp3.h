#pragma once
// MP3 decoding (libmpg123, gapless) and encoding (LAME, VBR preset V2 with
// the LAME tag written at the start so players know the exact length).
#include <string>

#include "core/media/Pcm.h"

namespace vm::media {

// Decodes the whole file to float PCM at its own rate and channel count.
// False (with a reason in error) when the file is missing or not MP3.
bool DecodeMp3(const std::string& path, PcmBuffer& out, std::string* error = nullptr);
// Decodes MP3 by extension, anything else through libsndfile.
bool DecodeAudioFile(const std::string& path, PcmBuffer& out, std::string* error = nullptr);

// Encodes to path (written to path + ".tmp" and renamed). Mono or stereo.
bool EncodeMp3(const std::string& path, const PcmBuffer& in, std::string* error = nullptr);

}  // namespace vm::media
