/*
 * Forwards static preference calls to the stores of whichever engine is current at the moment of
 * the call. Two helpers fetch the store anew each time and nothing is cached here, so calls follow
 * a change of engine. A null store turns reads into the caller's default, writes into no-ops, and
 * key tests and saves into false.
 */
#include "platform/prefs/player_prefs.h"

#include "platform/prefs/stores.h"

namespace prefs {
namespace {

// The pointer refers into the engine's Stores object, so callers use it within one call and do not
// keep it.
PlainStore* Plain() {
    Stores* s = Stores::OfCurrentEngine();
    return s ? &s->plain() : nullptr;
}

SecureStore* Secure() {
    Stores* s = Stores::OfCurrentEngine();
    return s ? &s->secure() : nullptr;
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int d) {
    auto* p = Plain();
    // The default is passed on too, as the store needs it for a missing key or another type.
    return p ? p->GetInt(key, d) : d;
}
float PlayerPrefs::GetFloat(const std::string& key, float d) {
    auto* p = Plain();
    return p ? p->GetFloat(key, d) : d;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
    auto* p = Plain();
    return p ? p->GetString(key, d) : d;
}
void PlayerPrefs::SetInt(const std::string& key, int v) {
    if (auto* p = Plain()) p->SetInt(key, v);
}
void PlayerPrefs::SetFloat(const std::string& key, float v) {
    if (auto* p = Plain()) p->SetFloat(key, v);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& v) {
    if (auto* p = Plain()) p->SetString(key, v);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    auto* p = Plain();
    return p && p->HasKey(key);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    if (auto* p = Plain()) p->DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    // Clears the plain store only; enciphered entries stay.
    if (auto* p = Plain()) p->DeleteAll();
}
bool PlayerPrefs::Save() {
    auto* p = Plain();
    // False means either no current engine or a failed write.
    return p && p->Save();
}

std::string SecurePrefs::GetString(const std::string& key, const std::string& d) {
    auto* s = Secure();
    return s ? s->GetString(key, d) : d;
}
int SecurePrefs::GetInt(const std::string& key, int d) {
    auto* s = Secure();
    return s ? s->GetInt(key, d) : d;
}
float SecurePrefs::GetFloat(const std::string& key, float d) {
    auto* s = Secure();
    return s ? s->GetFloat(key, d) : d;
}
bool SecurePrefs::GetBool(const std::string& key, bool d) {
    auto* s = Secure();
    return s ? s->GetBool(key, d) : d;
}
void SecurePrefs::SetString(const std::string& key, const std::string& v) {
    if (auto* s = Secure()) s->SetString(key, v);
}
void SecurePrefs::SetInt(const std::string& key, int v) {
    if (auto* s = Secure()) s->SetInt(key, v);
}
void SecurePrefs::SetFloat(const std::string& key, float v) {
    if (auto* s = Secure()) s->SetFloat(key, v);
}
void SecurePrefs::SetBool(const std::string& key, bool v) {
    if (auto* s = Secure()) s->SetBool(key, v);
}
bool SecurePrefs::HasKey(const std::string& key) {
    auto* s = Secure();
    return s && s->HasKey(key);
}
void SecurePrefs::DeleteKey(const std::string& key) {
    // Removes the key under all four types at once, whichever setter made it.
    if (auto* s = Secure()) s->DeleteKey(key);
}
bool SecurePrefs::Save() {
    auto* s = Secure();
    return s && s->Save();
}

}  // namespace prefs
