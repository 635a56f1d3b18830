/*
 * Returns the normalised room code, or logs only the byte count of the refused text and shows the
 * caller's message if a panel is found.
 */
#include "lobby/room_code_entry.h"

#include "lobby/LobbyMessageUI.h"
#include "platform/online/room_code.h"

std::optional<std::string> AcceptRoomCode(std::string_view text, const char* refusal) {
    std::optional<std::string> code = online::NormalizeRoomCode(text);
    if (code) return code;
    engine::LogWarning(engine::Format("[RoomCode] Not a room code ({0} bytes); no join", text.size()));
    if (LobbyMessageUI* panel = engine::FindObjectOfType<LobbyMessageUI>(true)) panel->ShowMessage(refusal);
    return std::nullopt;
}
