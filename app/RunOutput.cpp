/*
 * Guards the player's store against a run's output and writes text so that a failure comes back as
 * a message. StoreFileAt only answers whether a path is one of the store's files, first by name,
 * then by file identity. WriteOutputFile does not ask it, so callers must do so beforehand.
 * ReserveStandardStreams works apart from both, on descriptors 0 to 2.
 */
#include "app/RunOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/storage/KeyValueStore.h"

namespace app {
namespace fs = std::filesystem;

namespace {

constexpr const char* kStoreName = "profile.sqlite";

// A prefix test for the store, so profile.sqlite-wal matches too; the lock file's name has to
// match whole.
bool IsStoreFileName(const std::string& name) {
    return name.rfind(kStoreName, 0) == 0 || name == engine::KeyValueStore::kLockFileName;
}

std::string Reason(int err) {
    return err == 0 ? std::string("unknown error") : std::string(std::strerror(err));
}

// Writes all of `text` to `f` and flushes it; the errno of the first failure, or 0.
int WriteAll(std::FILE* f, const std::string& text) {
    // fwrite need not set errno, so it is cleared first, and a failure that leaves it at 0 is
    // returned as EIO, not as success.
    errno = 0;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size())
        return errno ? errno : EIO;
    if (std::fflush(f) != 0) return errno ? errno : EIO;
    return 0;
}

}  // namespace

std::string StoreFileAt(const std::string& outputPath, const std::string& dataDir) {
    if (outputPath.empty() || outputPath == "-" || dataDir.empty()) return {};
    std::error_code ec;
    const fs::path dir = fs::weakly_canonical(dataDir, ec);
    if (ec) return {};
    const fs::path out = fs::weakly_canonical(outputPath, ec);
    if (ec) return {};
    if (out.parent_path() == dir && IsStoreFileName(out.filename().string())) return out.string();
    // A hard link (or a path the canonical form did not unify) to a file of the store.
    if (!fs::exists(out, ec)) return {};
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!IsStoreFileName(entry.path().filename().string())) continue;
        std::error_code e2;
        if (fs::equivalent(entry.path(), out, e2)) return entry.path().string();
    }
    return {};
}

bool WriteOutputFile(const std::string& path, const std::string& text, std::string& error) {
    if (path == "-") {
        if (int err = WriteAll(stdout, text)) {
            error = "Cannot write to standard output (" + Reason(err) + ")";
            return false;
        }
        return true;
    }
    std::error_code ec;
    // The file a symbolic link names is the one replaced, the link is kept.
    fs::path target = fs::weakly_canonical(path, ec);
    if (ec) target = path;
    const bool exists = fs::exists(target, ec);
    bool replaceable = !exists || fs::is_regular_file(target, ec);
    const std::string named = "'" + path + "'";

    // The temporary file sits in the target's own folder because rename cannot cross file systems;
    // the process id keeps two runs apart.
    std::string writeTo = target.string();
    if (replaceable) writeTo += ".tmp-" + std::to_string(::getpid());
    std::FILE* f = std::fopen(writeTo.c_str(), "wb");
    if (!f && replaceable && exists) {
        // A writable file in a folder we may not add to: written in place, as asked.
        replaceable = false;
        writeTo = target.string();
        f = std::fopen(writeTo.c_str(), "wb");
    }
    if (!f) {
        error = "Cannot write " + named + " (" + Reason(errno) + ")";
        return false;
    }
    int err = WriteAll(f, text);
    // Synced before the rename: otherwise a crash could leave the new name on disk without its
    // data.
    if (!err && replaceable && ::fsync(::fileno(f)) != 0) err = errno;
    if (std::fclose(f) != 0 && !err) err = errno ? errno : EIO;
    if (!err && replaceable) {
        fs::rename(writeTo, target, ec);
        if (ec) err = ec.value();
    }
    if (err) {
        // When written in place, writeTo is the target itself and must not be removed.
        if (replaceable) fs::remove(writeTo, ec);
        error = "Cannot write " + named + " (" + Reason(err) + ")";
        return false;
    }
    return true;
}

bool ReserveStandardStreams() {
    bool stdoutOpen = true;
    // Ascending order matters: open returns the lowest free descriptor, so once 0 is filled, a
    // closed 1 is normally what it hands back, with no dup2 needed.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == 1) stdoutOpen = false;
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    return stdoutOpen;
}

}  // namespace app
