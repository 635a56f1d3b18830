/*
 * Turns the argument list into an Options value, and picks and tests the folder the game keeps its
 * data in. Parsing is one left-to-right pass that stops at the first bad argument and leaves its
 * message in the caller's string. The folder functions do not depend on the parser: the caller
 * falls back to the default folder when none was named, then tests it before the game starts.
 */
#include "app/options.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace app {

namespace {
// Accepts the text only if strtol used it up: "12x" stops at 'x' and fails. On failure the output
// keeps its earlier value.
bool ParseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale error would
    // reject a good number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // Overflow such as "1e999" comes back as infinity, so this test catches it along with a
    // literal "inf" or "nan", and errno is not needed.
    if (*end || !std::isfinite(v)) return false;
    out = v;
    return true;
}
}  // namespace

std::string UsageText() {
    return "usage: snowvault [--headless [--realtime]] [--data-dir DIR] [--frames N] [--dt SECONDS] [--seed N]\n"
           "                 [--script FILE] [--screenshot FILE --at FRAME]... [--dump FILE]\n"
           "                 [--server URL] [--help]\n";
}

std::string HelpText() {
    return UsageText() +
           "\n"
           "  --headless                no window and no sound device; frames advance by --dt each\n"
           "  --data-dir DIR            where the save, settings and screenshots live (made if missing;\n"
           "                            default $XDG_DATA_HOME/snowvault or ~/.local/share/snowvault)\n"
           "  --frames N                stop after N frames (headless runs need it or a script that quits)\n"
           "  --dt SECONDS              headless frame time, above 0 and at most 1 (default 1/60)\n"
           "  --seed N                  first seed of the game's random generator, 0 to 4294967295\n"
           "  --script FILE             scripted input, one 'FRAME VERB ARGS' line per event (window or headless)\n"
           "  --screenshot FILE --at F  save frame F (1 is the first) as a PNG; may be repeated\n"
           "  --dump FILE               at exit, the active scene's objects, positions and texts as JSON\n"
           "  --server URL              the online back end, an http:// or https:// URL\n"
           "                            (default http://127.0.0.1:7777)\n"
           "  --help                    this text\n";
}

bool IsHttpUrl(const std::string& url) {
    for (const char* scheme : {"http://", "https://"}) {
        std::string s = scheme;
        if (url.rfind(s, 0) != 0) continue;
        std::string rest = url.substr(s.size());
        std::string host = rest.substr(0, rest.find_first_of("/?#"));
        if (host.empty() || host.front() == ':') return false;
        // Spaces, control characters and bytes outside ASCII are refused, and so is '@', which
        // rules out a "user:password@host" form.
        for (unsigned char c : host)
            if (c <= ' ' || c >= 0x7f || c == '@') return false;
        return true;
    }
    return false;
}

bool PrepareDataDir(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Checked first for the sake of a plain message. The error_code overloads do not throw; if the
    // lookup itself fails, the creation below reports the trouble.
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        error = "the data folder " + dir + " is not a folder";
        return false;
    }
    fs::create_directories(dir, ec);
    // Success is judged by the error code, because create_directories also returns false when the
    // folder was already there.
    if (ec) {
        error = "cannot create the data folder " + dir + ": " + ec.message();
        return false;
    }
    // Permission bits say too little (root, read-only mounts): try a real write.
    fs::path probe = fs::path(dir) / (".write-check-" + std::to_string(::getpid()));
    {
        std::ofstream out(probe);
        out << "ok";
        // Without the flush the two bytes could sit in the stream's buffer, and a full disk would
        // show only when the stream closes, after the check. The one test below covers a failed
        // open, write or flush.
        out.flush();
        if (!out) {
            fs::remove(probe, ec);
            error = "cannot write in the data folder " + dir;
            return false;
        }
    }
    fs::remove(probe, ec);
    return true;
}

// A variable that is set but empty counts as unset. With neither variable usable the result is a
// relative path, so it depends on the working directory.
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/snowvault";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/snowvault";
    return "snowvault-data";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // Moves the index onto the value it returns, so the loop's own increment lands on the next
    // flag. The next argument is taken whatever it looks like: "--dump --help" names a file
    // "--help".
    auto value = [&](size_t& i, const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this flag, so a bad argument later in the line still gives an
            // error instead of the help text.
            o.help = true;
        } else if (a == "--data-dir") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--frames") {
            auto v = value(i, a);
            if (!v || !ParseLong(*v, o.frames) || o.frames < 0) {
                // A missing value has already set its own message, which is kept. This relies on
                // the caller passing in an empty error string. The same pattern serves --dt and
                // --seed.
                if (error.empty()) error = "--frames needs a whole number of frames >= 0";
                return std::nullopt;
            }
        } else if (a == "--dt") {
            auto v = value(i, a);
            if (!v || !ParseDouble(*v, o.dt) || o.dt <= 0 || o.dt > 1) {
                if (error.empty()) error = "--dt needs a frame time in seconds, above 0 and at most 1";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            auto v = value(i, a);
            long s = 0;
            // Held in a long so that, where long has 64 bits, 4294967296 is refused here instead
            // of wrapping to 0 in the cast below.
            if (!v || !ParseLong(*v, s) || s < 0 || s > 0xFFFFFFFFL) {
                if (error.empty()) error = "--seed needs a number from 0 to 4294967295";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned>(s);
        } else if (a == "--script") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            o.script = *v;
        } else if (a == "--screenshot") {
            auto f = value(i, a);
            if (!f) return std::nullopt;
            // The index is on FILE here, so "--at" must be one further and the frame two further.
            // For "--screenshot a.png --at 5" at the start of the line, the index is 1, and the
            // frame is read from 3.
            if (i + 2 >= args.size() || args[i + 1] != "--at") {
                error = "--screenshot FILE must be followed by --at FRAME";
                return std::nullopt;
            }
            ++i;
            long frame = 0;
            // Frames count from 1: a frame 0 would never come.
            if (!ParseLong(args[++i], frame) || frame < 1) {
                error = "--at needs a frame number >= 1";
                return std::nullopt;
            }
            // Repeated screenshots add up, while a repeated flag that takes a single value keeps
            // the last one.
            o.screenshots.push_back({*f, frame});
        } else if (a == "--dump") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            o.dump = *v;
        } else if (a == "--server") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            if (!IsHttpUrl(*v)) {
                error = "--server needs an http:// or https:// URL, like http://127.0.0.1:7777";
                return std::nullopt;
            }
            o.server = *v;
        } else {
            error = "unknown argument: " + a;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
