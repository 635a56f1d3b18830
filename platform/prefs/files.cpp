/*
 * Reads and replaces whole files through POSIX descriptors, and deals with what failures leave
 * behind. A write goes to a uniquely named sibling that is flushed and then renamed over the
 * target, so someone opening the target finds the old content or the new, not a mix. A write cut
 * short by a crash leaves its sibling on disk; the cleanup pass knows it by the name pattern the
 * writer uses, so the two must change together.
 */
#include "platform/prefs/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/engine/log.h"

namespace prefs {
namespace {

std::string ErrorText(int err) {
    return std::strerror(err);
}

// write() may take fewer bytes than offered, so the view shrinks by what was taken until it is
// empty: 10 bytes with 4 accepted leaves 6 for the next round. On false, errno still holds the
// cause for the caller to report.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Makes the rename itself durable; a failure here does not undo the write, so it is not reported.
void SyncFolder(const std::filesystem::path& folder) {
    // An empty folder means the path was a bare file name, so the current directory is flushed.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    const std::filesystem::path folder = path.parent_path();
    // The temp file sits beside the target because rename cannot cross file systems; mkstemp
    // overwrites the X's in place.
    std::string temp = path.string() + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        engine::LogError(engine::Format("Cannot write {0}: {1}", path.string(), ErrorText(errno)));
        return false;
    }
    const char* step = nullptr;
    // The chain stops at the first failure, and `step` names it; null means all went well. The
    // fsync has to precede the rename, or a crash could leave the final name on incomplete data.
    if (::fchmod(fd, mode) != 0)
        step = "chmod";
    else if (!WriteAll(fd, bytes))
        step = "write";
    else if (::fsync(fd) != 0)
        step = "fsync";
    // Saved at once, because close() may overwrite errno.
    int err = errno;
    if (::close(fd) != 0 && !step) {
        step = "close";
        err = errno;
    }
    if (!step && std::rename(temp.c_str(), path.c_str()) != 0) {
        step = "rename";
        err = errno;
    }
    if (step) {
        ::unlink(temp.c_str());
        engine::LogError(
            engine::Format("Cannot write {0} ({1}): {2}", path.string(), step, ErrorText(err)));
        return false;
    }
    SyncFolder(folder);
    return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;  // e.g. a folder in the file's place
        }
        // Zero bytes marks the end of the file, so an empty file gives an empty string, not
        // nullopt.
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path) {
    std::error_code ec;
    for (int i = 0; i < 1000; ++i) {
        std::filesystem::path aside = path;
        aside += i == 0 ? std::string(".bad") : ".bad." + std::to_string(i);
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
        // link + unlink rather than rename: link refuses to replace a file that appeared meanwhile.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        // The name was taken between the check and the link; try the next number.
        if (errno == EEXIST) continue;
        if (std::rename(path.c_str(), aside.c_str()) == 0) return aside;  // no hard links here
        engine::LogError(
            engine::Format("Cannot keep {0} aside: {1}", path.string(), ErrorText(errno)));
        return std::nullopt;
    }
    engine::LogError(engine::Format("Cannot keep {0} aside: too many kept files", path.string()));
    return std::nullopt;
}

int RemoveInterruptedWrites(const std::filesystem::path& folder) {
    constexpr std::string_view kMarker = ".tmp-";
    constexpr size_t kSuffix = 6;  // mkstemp's XXXXXX
    int removed = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Keeps the subtraction below from wrapping. "prefs.json.tmp-a1B2c3" has 21 characters, so
        // the marker is compared at 21 - 6 - 5 = 10.
        if (name.size() <= kMarker.size() + kSuffix) continue;
        if (name.compare(name.size() - kSuffix - kMarker.size(), kMarker.size(), kMarker) != 0)
            continue;
        // Kept apart from `ec`, which ends the loop: a failed type query skips just this entry.
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
            engine::LogInfo(engine::Format("Removed {0}, left by an interrupted write",
                                           it->path().string()));
        }
    }
    return removed;
}

}  // namespace prefs
