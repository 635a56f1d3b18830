// The enciphered preference store: text, int, float and bool entries, kept in "secure-prefs.bin".
#pragma once
#include <array>
#include <filesystem>
#include <map>
#include <string>

namespace prefs {

// Each type has its own entries: SetInt("k") and SetBool("k") are two entries, and a getter only
// sees its own type. The file is the JSON of all entries sealed with libsodium's secretbox
// (XSalsa20-Poly1305, fresh random nonce per save) under a 32-byte key kept in "secure-prefs.key"
// (mode 0600, made on first use). The key is never logged. Changes stay in memory until Save();
// dirty() tells whether there are any.
class SecureStore {
  public:
    static constexpr const char* kFileName = "secure-prefs.bin";
    static constexpr const char* kKeyFileName = "secure-prefs.key";

    // Loads (or makes) the key and loads the entries from `folder`; a file that fails to open or
    // parse is kept aside and the store starts empty.
    explicit SecureStore(std::filesystem::path folder);
    ~SecureStore();
    SecureStore(const SecureStore&) = delete;
    SecureStore& operator=(const SecureStore&) = delete;

    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    bool GetBool(const std::string& key, bool defaultValue = false) const;

    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    // A NaN or infinite value is refused (logged); the entry stays as it was.
    void SetFloat(const std::string& key, float value);
    void SetBool(const std::string& key, bool value);

    // True if the key has an entry of any type.
    bool HasKey(const std::string& key) const;
    // Removes the key's entries of every type.
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Seals every entry and writes the file atomically; false (logged) if it could not.
    bool Save();
    // True while a change has not reached the file.
    bool dirty() const { return dirty_; }

    const std::filesystem::path& path() const { return path_; }

  private:
    void LoadKey();
    bool Open(const std::string& sealed);
    bool HasAny() const;

    std::filesystem::path folder_;
    std::filesystem::path path_;
    std::array<unsigned char, 32> key_{};
    bool keyStored_ =
        false;  // false: the key lives only in memory so far (its file could not be written)
    std::map<std::string, std::string> strings_;
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
    bool dirty_ = false;
};

}  // namespace prefs
