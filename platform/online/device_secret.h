// The per-install secret that anonymous sign-in proves: kept in the data folder, so the player id
// is stable across restarts of one profile and two profiles are two players.
#pragma once
#include <filesystem>
#include <string>

namespace online {

// The file name of the secret in the data folder.
inline constexpr const char* kDeviceSecretFile = "online-device-secret";

// The secret stored in `dataDir`, made (64 random hex digits, file mode 0600) when missing or
// unreadable. Answers an empty text, logged, only when the folder cannot be written.
std::string LoadOrCreateDeviceSecret(const std::filesystem::path& dataDir);

}  // namespace online
