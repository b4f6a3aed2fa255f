#pragma once
// Build-time art tools: packs rasterised sprites into one atlas (a PNG and a
// JSON table of frames and borders, read by UIAtlas), and checks that every
// sprite and texture the UI templates name has art.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Texture2D.h"

namespace zimbrel::art {

struct PackInput {
    std::string name;  // the sprite name (file stem)
    TexturePtr image;
    int border[4] = {0, 0, 0, 0};  // left, bottom, right, top
};

struct PackedAtlas {
    TexturePtr texture;
    std::string table;  // the JSON table
};

// Shelf-packs the sprites (tallest first) with two texels between them,
// whose edge texels are repeated outwards so filtering never reads a
// neighbour. Fails (error set) when a sprite is empty or the atlas would
// pass 4096 texels a side.
bool Pack(const std::string& atlasName, std::vector<PackInput> sprites, PackedAtlas& out, std::string& error);

// Reads "<stem>.png" files and the optional borders table {"name": [l,b,r,t]}.
bool PackFiles(const std::string& atlasName, const std::vector<std::filesystem::path>& pngs,
               const std::filesystem::path& bordersJson, const std::filesystem::path& outDir, std::string& error);

// One piece of art a template asks for and lacks.
struct MissingArt {
    std::string templateFile, node, atlas, spriteName, texture;
    std::string Describe() const;
};

// Every (atlas, spriteName) of a UISprite and every uitexturePath of a
// UITexture in the templates under uiDir, checked against the packed atlas
// tables in atlasDir and the images in texturesDir. A sprite without a name
// is set by code and not checked; one with a name but no atlas is missing.
std::vector<MissingArt> CheckTemplates(const std::filesystem::path& uiDir, const std::filesystem::path& atlasDir,
                                       const std::filesystem::path& texturesDir, std::string& error);

}  // namespace zimbrel::art
