/*
 * Builds the path and the log line for a JSON value whose kind does not fit its field.
 */
#include "platform/json/JsonRecord.h"

#include <vector>

namespace zimbrel::json {

// Links run from the innermost value outwards, so they are collected and then read in reverse:
// beats, index 2, id gives "beats[2].id".
std::string Where::Path() const {
    std::vector<const Where*> chain;
    for (const Where* w = this; w; w = w->parent) chain.push_back(w);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->key) {
            if (!out.empty()) out.push_back('.');
            out += (*it)->key;
        } else {
            out += "[" + std::to_string((*it)->index) + "]";
        }
    }
    return out.empty() ? std::string("(root)") : out;
}

namespace detail {

void Mismatch(const Where* w, const Value& v, const char* expected) {
    Log::Error(std::string("[error] JSON field ") + (w ? w->Path() : std::string("(root)")) +
               ": " + KindName(v.kind()) + " does not fit " + expected + ", default used");
}

}  // namespace detail
}  // namespace zimbrel::json
