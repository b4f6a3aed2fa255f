#pragma once
// Fingerings of the chords the play tests' charts use (frets and fingers from
// the first string), and an all-open shape for any other name.
#include <cstdint>
#include <string>
#include <vector>

namespace zimbrel::test {

struct Shape {
    std::string name;
    std::vector<int32_t> frets;
    std::vector<int32_t> fingers;
};

inline Shape KnownShape(const std::string& name) {
    if (name == "G") return {"G", {2, 3, 2, 0}, {2, 3, 1, 0}};
    if (name == "C") return {"C", {3, 0, 0, 0}, {3, 0, 0, 0}};
    if (name == "Am") return {"Am", {0, 0, 0, 2}, {0, 0, 0, 2}};
    if (name == "F") return {"F", {0, 1, 0, 2}, {0, 1, 0, 2}};
    if (name == "D") return {"D", {0, 2, 2, 2}, {0, 3, 2, 1}};
    return {name, {0, 0, 0, 0}, {0, 0, 0, 0}};
}

}  // namespace zimbrel::test
