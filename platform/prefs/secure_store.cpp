/*
 * Keeps four typed maps in memory and stores them as one libsodium secretbox: JSON text, encrypted
 * and authenticated under a random key that lives in its own file. Construction obtains the key
 * first, then opens the sealed file with it. A file that was altered, cut short or sealed under
 * another key fails authentication and is put aside, and the store starts empty. Setters touch
 * only the maps and the dirty flag; saving seals everything again as a whole.
 */
#include "platform/prefs/secure_store.h"

#include <sodium.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/prefs/files.h"
#include "platform/prefs/json_values.h"

namespace prefs {
namespace {

using nlohmann::json;

// Marks our file format; bumped if the sealed layout ever changes.
constexpr std::string_view kMagic = "SVP1";
// Sealed layout: 4 magic bytes, a 24-byte nonce, then the secretbox output, which is a 16-byte
// authentication tag followed by the ciphertext. The header is thus 28 bytes.
constexpr size_t kHeader = kMagic.size() + crypto_secretbox_NONCEBYTES;
static_assert(crypto_secretbox_KEYBYTES == 32);

bool SodiumReady() {
    // sodium_init is itself thread-safe and idempotent; this only runs it once per process.
    static const bool ready = sodium_init() >= 0;
    if (!ready) engine::LogError("Secure preferences: libsodium failed to start");
    return ready;
}

// Sets m[key]; answers whether that changed anything.
template <class T>
bool Put(std::map<std::string, T>& m, const std::string& key, const T& value) {
    // Answering false for an equal value lets the setters leave the dirty flag alone, so repeated
    // writes of the same value cost no save.
    auto it = m.find(key);
    if (it != m.end() && it->second == value) return false;
    m[key] = value;
    return true;
}

// Returns a copy, so the result does not depend on the lifetime of the fallback or of the map
// entry.
template <class T>
T Lookup(const std::map<std::string, T>& m, const std::string& key, const T& fallback) {
    auto it = m.find(key);
    return it == m.end() ? fallback : it->second;
}

}  // namespace

SecureStore::SecureStore(std::filesystem::path folder)
    : folder_(std::move(folder)), path_(folder_ / kFileName) {
    // Without libsodium no key is loaded and the files are left alone. The maps still work in
    // memory, but Save refuses.
    if (!SodiumReady()) return;
    LoadKey();
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;
    auto sealed = ReadFile(path_);
    if (sealed && Open(*sealed)) return;
    // Open fills the maps as it goes, so a bad value late in the file leaves earlier entries
    // behind.
    strings_.clear();
    ints_.clear();
    floats_.clear();
    bools_.clear();
    auto aside = KeepAside(path_);
    engine::LogWarning(engine::Format(
        "Secure preferences in {0} could not be opened; kept aside as {1}, starting empty",
        path_.string(), aside ? aside->string() : std::string("(not moved)")));
}

SecureStore::~SecureStore() {
    // Unlike a plain memset, sodium_memzero is not optimised away even though the memory is about
    // to be released.
    sodium_memzero(key_.data(), key_.size());
}

// Takes the stored key if its length is exactly right, otherwise makes a new one and tries to
// store it. An existing sealed file cannot be opened with a new key, so the constructor then puts
// that file aside as well.
void SecureStore::LoadKey() {
    const auto keyPath = folder_ / kKeyFileName;
    std::error_code ec;
    if (std::filesystem::exists(keyPath, ec)) {
        auto bytes = ReadFile(keyPath);
        if (bytes && bytes->size() == key_.size()) {
            std::copy(bytes->begin(), bytes->end(), key_.begin());
            sodium_memzero(bytes->data(), bytes->size());
            keyStored_ = true;
            return;
        }
        // A key of the wrong length is wiped from memory too before its file is moved.
        if (bytes) sodium_memzero(bytes->data(), bytes->size());
        KeepAside(keyPath);
        // Deliberately says nothing about the key's content or where it lives.
        engine::LogWarning(
            "Secure preferences: the stored key was unusable and was kept aside; a new key is "
            "made");
    }
    randombytes_buf(key_.data(), key_.size());
    // A failed write is not fatal: the key stays in memory and Save tries to store it again.
    keyStored_ = WriteFileAtomic(
        keyPath, std::string_view(reinterpret_cast<const char*>(key_.data()), key_.size()), 0600);
}

// On false the maps may be partly filled; the caller has to clear them.
bool SecureStore::Open(const std::string& sealed) {
    // The length test keeps the subtractions below from wrapping: at least 28 + 16 = 44 bytes are
    // needed, which is an empty plaintext.
    if (sealed.size() < kHeader + crypto_secretbox_MACBYTES ||
        sealed.compare(0, kMagic.size(), kMagic) != 0)
        return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data() + kMagic.size());
    const auto* cipher = reinterpret_cast<const unsigned char*>(sealed.data() + kHeader);
    // A 100-byte file has 72 bytes after the header, of which 56 are plaintext once the tag is
    // taken off.
    const size_t cipherLen = sealed.size() - kHeader;
    std::string plain(cipherLen - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified before anything is decrypted, so the parser sees only bytes that were
    // sealed under this key.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher,
                                   cipherLen, nonce, key_.data()) != 0)
        return false;
    json root = json::parse(plain, nullptr, /*allow_exceptions=*/false);
    // Wiped before the first check that can return, so the decrypted text is cleared on each path
    // below.
    sodium_memzero(plain.data(), plain.size());
    if (!root.is_object()) return false;
    const json *strings, *ints, *floats, *bools;
    if (!detail::Section(root, "string", strings) || !detail::Section(root, "int", ints) ||
        !detail::Section(root, "float", floats) || !detail::Section(root, "bool", bools))
        return false;
    if (strings)
        for (auto& [key, v] : strings->items()) {
            if (!v.is_string()) return false;
            strings_[key] = v.get<std::string>();
        }
    // ints_[key] creates the entry before the conversion is tried, so a failure leaves a zero
    // behind for the caller to clear. Floats work the same way.
    if (ints)
        for (auto& [key, v] : ints->items())
            if (!detail::ToInt(v, ints_[key])) return false;
    if (floats)
        for (auto& [key, v] : floats->items())
            if (!detail::ToFloat(v, floats_[key])) return false;
    if (bools)
        for (auto& [key, v] : bools->items()) {
            if (!v.is_boolean()) return false;
            bools_[key] = v.get<bool>();
        }
    return true;
}

std::string SecureStore::GetString(const std::string& key, const std::string& d) const {
    return Lookup(strings_, key, d);
}
int SecureStore::GetInt(const std::string& key, int d) const {
    return Lookup(ints_, key, d);
}
float SecureStore::GetFloat(const std::string& key, float d) const {
    return Lookup(floats_, key, d);
}
bool SecureStore::GetBool(const std::string& key, bool d) const {
    return Lookup(bools_, key, d);
}

// Each type has its own map, so SetString("a", "x") and SetInt("a", 1) exist side by side, and
// neither replaces the other.
void SecureStore::SetString(const std::string& key, const std::string& value) {
    if (Put(strings_, key, value)) dirty_ = true;
}
void SecureStore::SetInt(const std::string& key, int value) {
    if (Put(ints_, key, value)) dirty_ = true;
}
void SecureStore::SetFloat(const std::string& key, float value) {
    // A NaN never equals itself, so Put would see a change each time; in JSON it would turn into
    // null, which makes Open reject the whole file.
    if (!std::isfinite(value)) {
        engine::LogError(
            engine::Format("Secure preference \"{0}\": refused a non-finite float", key));
        return;
    }
    if (Put(floats_, key, value)) dirty_ = true;
}
void SecureStore::SetBool(const std::string& key, bool value) {
    if (Put(bools_, key, value)) dirty_ = true;
}

bool SecureStore::HasAny() const {
    return !strings_.empty() || !ints_.empty() || !floats_.empty() || !bools_.empty();
}

bool SecureStore::HasKey(const std::string& key) const {
    return strings_.count(key) || ints_.count(key) || floats_.count(key) || bools_.count(key);
}

void SecureStore::DeleteKey(const std::string& key) {
    // Joined with + rather than ||, which would stop at the first map that held the key and leave
    // the others.
    if (strings_.erase(key) + ints_.erase(key) + floats_.erase(key) + bools_.erase(key) > 0)
        dirty_ = true;
}

void SecureStore::DeleteAll() {
    // Asked before the maps are emptied, otherwise the change would go unnoticed.
    if (HasAny()) dirty_ = true;
    strings_.clear();
    ints_.clear();
    floats_.clear();
    bools_.clear();
}

bool SecureStore::Save() {
    if (!SodiumReady()) return false;
    // Never write entries under a key that is not on disk: they could not be read back.
    if (!keyStored_) {
        // Second chance for a key whose first write failed in LoadKey; mode 0600 limits the file
        // to its owner.
        keyStored_ = WriteFileAtomic(
            folder_ / kKeyFileName,
            std::string_view(reinterpret_cast<const char*>(key_.data()), key_.size()), 0600);
        if (!keyStored_) {
            engine::LogError("Secure preferences not saved: their key could not be stored");
            return false;
        }
    }
    json root = {{"string", strings_}, {"int", ints_}, {"float", floats_}, {"bool", bools_}};
    // Invalid UTF-8 is replaced rather than throwing, so odd bytes in a key or text do not stop
    // the save.
    std::string plain = root.dump(-1, ' ', false, json::error_handler_t::replace);
    // Sized exactly: 56 bytes of plaintext give 28 + 16 + 56 = 100.
    std::string sealed(kHeader + crypto_secretbox_MACBYTES + plain.size(), '\0');
    std::copy(kMagic.begin(), kMagic.end(), sealed.begin());
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data() + kMagic.size());
    // A secretbox nonce must not repeat under the same key. It is drawn afresh for each save and
    // stored in clear, since opening needs it; saving unchanged entries therefore still gives
    // different bytes.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(sealed.data() + kHeader),
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          key_.data());
    sodium_memzero(plain.data(), plain.size());
    if (!WriteFileAtomic(path_, sealed)) return false;
    // Cleared only once the new file is in place, so a failed save remains pending.
    dirty_ = false;
    return true;
}

}  // namespace prefs
