// libFuzzer target: the preference files as found in the data folder. The first byte picks the
// file: the plain store's JSON, the enciphered store's JSON (sealed here under the stored key),
// the enciphered file's raw bytes, or the key file. A store that opens must save and reopen to
// the same values; one that does not starts empty.
#include <sodium.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/engine.h"
#include "platform/prefs/files.h"
#include "platform/prefs/plain_store.h"
#include "platform/prefs/secure_store.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
    static const fs::path f = [] {
        const char* tmp = getenv("TMPDIR");
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::path(tmp ? tmp : "/tmp");
        return base / ("snowvault-prefs-fuzz-" + std::to_string(getpid()));
    }();
    return f;
}

// A fixed key, so an input sealed here opens in the store.
const unsigned char kKey[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

std::string Seal(const std::string& plain) {
    std::string out = "SVP1" + std::string(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data() + 4);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), nonce, kKey);
    return out;
}

// The files as the input has them; a plain write, as the stores' own atomic write is not what
// is under test here and costs most of a run.
void Put(const char* name, const std::string& bytes) {
    std::ofstream out(Folder() / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out.flush()) std::abort();
}

// A file that does not read is kept aside as NAME.bad; the next input starts without it.
void ClearKeptAside() {
    for (const char* name : {prefs::PlainStore::kFileName, prefs::SecureStore::kFileName, prefs::SecureStore::kKeyFileName})
        ::unlink((Folder() / (std::string(name) + ".bad")).c_str());
}

void Plain(const std::string& text) {
    Put(prefs::PlainStore::kFileName, text);
    prefs::PlainStore store(Folder());
    if (!store.Save()) std::abort();
    prefs::PlainStore again(Folder());
    for (const char* key : {"a", "b", "currentChar", "PlayerName"})
        if (store.GetString(key) != again.GetString(key) || store.GetInt(key) != again.GetInt(key)) std::abort();
}

void Secure(const std::string& file, const std::string& key) {
    Put(prefs::SecureStore::kKeyFileName, key);
    Put(prefs::SecureStore::kFileName, file);
    prefs::SecureStore store(Folder());
    if (!store.Save()) std::abort();
    prefs::SecureStore again(Folder());
    for (const char* k : {"a", "b", "PlayerName"})
        if (store.GetString(k) != again.GetString(k) || store.GetInt(k) != again.GetInt(k) ||
            store.GetBool(k) != again.GetBool(k))
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Engine quiet;  // takes the stores' warnings off stderr
    static engine::LogSinkHandle silence;
    static const bool ready = [] {
        silence = quiet.AddLogSink([](engine::LogLevel, const std::string&) {});
        return sodium_init() >= 0;
    }();
    if (!ready || size < 1) return 0;
    engine::Engine::Scope scope(quiet);
    static const bool made = [] {
        std::error_code ec;
        fs::remove_all(Folder(), ec);
        std::atexit([] {
            std::error_code gone;
            fs::remove_all(Folder(), gone);
        });
        return fs::create_directories(Folder(), ec);
    }();
    if (!made) std::abort();
    ClearKeptAside();
    const std::string key(reinterpret_cast<const char*>(kKey), sizeof kKey);
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] & 3) {
        case 0: Plain(body); break;
        case 1: Secure(Seal(body), key); break;
        case 2: Secure(body, key); break;
        case 3: Secure(Seal(R"({"string":{"a":"x"},"int":{"b":1}})"), body); break;
    }
    return 0;
}
