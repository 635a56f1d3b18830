// libFuzzer target: a client's bytes as the HTTP front door reads them before any worker does:
// the framing of the request head, the events request it may park and the rewritten line it
// asks the workers, and its test of a worker's answer for "nothing new". Nothing may throw; a
// head the gate accepts must reach the workers with every line ending in CRLF and none of the
// headers only the gate may set, and a rewritten events request must never park again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/gate_framing.h"
#include "server/http_gate.h"

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The workers read a head line by line, ending a line at LF (with or without its CR).
void CheckForwarded(const std::string& head) {
    for (size_t at = head.find_first_of("\r\n"); at != std::string::npos; at = head.find_first_of("\r\n", at + 2))
        if (head[at] != '\r' || at + 1 >= head.size() || head[at + 1] != '\n') std::abort();
    for (size_t start = head.find('\n'); start != std::string::npos; start = head.find('\n', start + 1)) {
        std::string_view line(head.data() + start + 1, head.find('\n', start + 1) == std::string::npos
                                                          ? head.size() - start - 1
                                                          : head.find('\n', start + 1) - start - 1);
        std::string_view name = line.substr(0, line.find(':'));
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r')) name.remove_suffix(1);
        for (const char* own : {server::kGatePeerHeader, server::kGateSecretHeader, server::kGateRepollHeader})
            if (SameNoCase(name, own)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    server::Settings s;
    s.maxRequestHeadBytes = 2048;  // small enough for the inputs to pass
    s.maxRequestBodyBytes = 1024;
    (void)server::NothingNew(in);  // the bytes as a worker's answer
    const size_t end = in.find("\r\n\r\n");
    if (end == std::string::npos) {
        (void)server::ParseEventsWait(std::string_view(in).substr(0, in.find("\r\n")), s.longPollMaxMs);
        return 0;
    }
    const server::Framing f = server::FrameRequest(in, end, s);
    if (f.headBytes != end + 4) std::abort();
    if (f.failure) return 0;
    if (f.bodyBytes > s.maxRequestBodyBytes) std::abort();
    CheckForwarded(f.forwardedHead);
    const std::string_view line = std::string_view(f.forwardedHead).substr(0, f.forwardedHead.find("\r\n"));
    auto wait = server::ParseEventsWait(line, s.longPollMaxMs);
    if (!wait) return 0;
    if (wait->waitMs <= 0 || wait->waitMs > s.longPollMaxMs || wait->lobbyId.empty() || wait->lobbyId.size() > 64) std::abort();
    if (wait->requestLine.find_first_of("\r\n") != std::string::npos) std::abort();
    if (server::ParseEventsWait(wait->requestLine, s.longPollMaxMs)) std::abort();  // asks without a wait
    return 0;
}
