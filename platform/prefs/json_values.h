// Strict conversions from stored JSON values (internal to the preference stores).
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace prefs::detail {

// An integer that fits in 32 bits.
inline bool ToInt(const nlohmann::json& v, int& out) {
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (!v.is_number_integer()) return false;
    auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
}

// A finite number within float range.
inline bool ToFloat(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// Points `out` at the object member `name` of `root` (nullptr when absent); false if it is not an
// object.
inline bool Section(const nlohmann::json& root, const char* name, const nlohmann::json*& out) {
    out = nullptr;
    auto it = root.find(name);
    if (it == root.end()) return true;
    if (!it->is_object()) return false;
    out = &*it;
    return true;
}

}  // namespace prefs::detail
