// The plain preference store: int, float and text entries by key, kept in "prefs.json".
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace prefs {

// One typed value per key: setting a key with another type replaces the entry, and a getter of
// the wrong type answers its default. Changes stay in memory until Save(); dirty() tells whether
// there are any (the engine service flushes dirty stores at the end of every frame).
class PlainStore {
  public:
    static constexpr const char* kFileName = "prefs.json";

    // Loads "<folder>/prefs.json"; a file that does not parse is kept aside and the store starts
    // empty.
    explicit PlainStore(std::filesystem::path folder);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    void SetInt(const std::string& key, int value);
    // A NaN or infinite value is refused (logged); the entry stays as it was.
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes every entry to the file atomically; false (logged) if it could not.
    bool Save() const;
    // True while a change has not reached the file.
    bool dirty() const { return dirty_; }

    const std::filesystem::path& path() const { return path_; }

  private:
    using Value = std::variant<int, float, std::string>;
    bool Parse(const std::string& text);
    void Put(const std::string& key, Value value);

    std::filesystem::path path_;
    std::map<std::string, Value> entries_;
    mutable bool dirty_ = false;
};

}  // namespace prefs
