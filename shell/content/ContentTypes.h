#pragma once
// Shared spellings for the content records: a text that can be none, a list
// that can be none, and records held by shared pointer (a record may be
// shared, as a cloned beat shares its chord).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace zimbrel {

using Text = std::optional<std::string>;
template <class T>
using Ref = std::shared_ptr<T>;
// A list that can be none (absent) as well as empty.
template <class T>
using List = std::optional<std::vector<T>>;
// A list of records; elements can be none.
template <class T>
using RecordList = List<Ref<T>>;

// An empty list, for constructors that create their lists.
template <class T>
List<T> NewList() {
    return std::vector<T>{};
}

}  // namespace zimbrel
