// Bool arrays in the plain store, one integer entry per element.
#pragma once
#include <string>
#include <vector>

namespace prefs {

class PlainStore;

// Layout for key k (the game's keys never contain square brackets, so these cannot collide):
//   "[boolarray.length]" + k        int, the element count
//   "[boolarray.item]" + k + i      int, element i (decimal, no leading zeros): 1 true, 0 false
// A missing length reads as an empty array, a missing element (or any value but 1) as false.
// Writing stores the length first, then each element in index order; elements past a shorter new
// length stay and are ignored.
class PlayerPrefsX {
  public:
    static constexpr const char* kLengthPrefix = "[boolarray.length]";
    static constexpr const char* kElementPrefix = "[boolarray.item]";
    // Longer stored lengths (and negative ones) are treated as damage and read as empty.
    static constexpr int kMaxLength = 1000000;

    // Writes `values` under `key` into `store` (memory only until the store saves); false (logged)
    // if the array is longer than kMaxLength.
    static bool SetBoolArray(PlainStore& store, const std::string& key,
                             const std::vector<bool>& values);
    // Reads the array under `key`; empty if absent or its length is out of range (logged).
    static std::vector<bool> GetBoolArray(const PlainStore& store, const std::string& key);

    // The same on the plain store of the current engine.
    static bool SetBoolArray(const std::string& key, const std::vector<bool>& values);
    static std::vector<bool> GetBoolArray(const std::string& key);
};

}  // namespace prefs
