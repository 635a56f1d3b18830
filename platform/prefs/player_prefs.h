// The game's static preference calls, answered by the stores of the current engine.
// With no current engine a getter answers its default and a setter does nothing (both logged).
#pragma once
#include <string>

namespace prefs {

// The plain store (see PlainStore): int, float and text; a getter of the wrong type answers its
// default.
class PlayerPrefs {
  public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the plain store to disk; false (logged) on failure.
    static bool Save();
};

// The enciphered store (see SecureStore): text, int, float and bool, each type its own entries.
class SecurePrefs {
  public:
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetBool(const std::string& key, bool value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // Writes the enciphered store to disk; false (logged) on failure.
    static bool Save();
};

}  // namespace prefs
