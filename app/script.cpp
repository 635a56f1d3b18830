/*
 * Reads the script text line by line into events, checks each verb's arguments, and sorts the
 * result by frame. The script player walks the list with one forward index, so it depends on that
 * order. The first bad line ends the parse with its number in the message.
 */
#include "app/script.h"

#include <algorithm>
#include <sstream>

namespace app {

std::optional<std::vector<ScriptEvent>> ParseScript(const std::string& text, std::string& error) {
    std::vector<ScriptEvent> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the '\r' of a Windows line ending, which would otherwise become part of a
        // file name or path.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream ls(line.substr(start));
        ScriptEvent e;
        e.line = number;
        std::string frameText;
        ls >> frameText >> e.verb;
        char* end = nullptr;
        e.frame = std::strtol(frameText.c_str(), &end, 10);
        if (frameText.empty() || *end || e.frame < 0) return fail("the line must start with a frame number");
        if (e.verb.empty()) return fail("a verb must follow the frame number");
        std::string rest;
        // Takes the remainder of the line whole, so paths and typed text may contain spaces.
        // Blanks before it are dropped, those at its end stay.
        std::getline(ls, rest);
        size_t r0 = rest.find_first_not_of(" \t");
        rest = r0 == std::string::npos ? "" : rest.substr(r0);
        if (e.verb == "press" || e.verb == "release") {
            std::istringstream xs(rest);
            if (!(xs >> e.x >> e.y)) return fail(e.verb + " needs X Y");
        } else if (e.verb == "keydown" || e.verb == "keyup" || e.verb == "key" || e.verb == "click" ||
                   e.verb == "screenshot" || e.verb == "dump") {
            if (rest.empty()) return fail(e.verb + " needs an argument");
            e.arg = rest;
        } else if (e.verb == "type") {
            e.arg = rest;
        } else if (e.verb == "quit") {
        } else {
            return fail("unknown verb '" + e.verb + "'");
        }
        out.push_back(e);
    }
    // The sort must be stable: a press and a release on the same frame have to stay in the order
    // they were written.
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return out;
}

}  // namespace app
