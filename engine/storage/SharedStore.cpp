// The data directory lock and the game's shared profile store.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace engine {
namespace fs = std::filesystem;

// ---- the data directory lock ----------------------------------------------------------------------

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::Acquire(const std::string& directory,
                                                              std::string& error) {
    // The error code is not looked at: when the directory could not be made, the open below fails
    // and that branch deals with it.
    std::error_code ec;
    fs::create_directories(directory, ec);
    const std::string file = (fs::path(directory) / KeyValueStore::kLockFileName).string();
    // An flock belongs to the open file description, so a program started from here that inherited
    // the descriptor would keep the directory locked after this process closed it; O_CLOEXEC
    // prevents that.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Without a lock file (a read-only directory) the store cannot write there either; that is
        // reported by the store itself.
        Log::Warningf("Cannot create the lock file '", file, "' (", std::strerror(errno),
                      "); a second game on this data directory would not be noticed");
        return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(-1));
    }
    // LOCK_NB gives an answer at once instead of waiting for the other holder to quit.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        // Only this refusal gives null. Other failures give an object with fd -1, which holds no
        // lock but lets the caller go on using the file.
        if (err == EWOULDBLOCK) {
            error =
                "The data directory '" + directory +
                "' is in use by another running Laneshift; close that one first (only one game at a time can "
                "keep its progress there)";
            return nullptr;
        }
        Log::Warningf("Cannot lock '", file, "' (", std::strerror(err), ")");
        return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(-1));
    }
    return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(fd));
}

DataDirectoryLock::~DataDirectoryLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the flock
}

// ---- the shared store -----------------------------------------------------------------------------

namespace {
struct SharedState {
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<DataDirectoryLock> lock;
    bool inUseElsewhere = false;
};
SharedState& Shared_() {
    static SharedState s;
    return s;
}
}  // namespace

KeyValueStore& KeyValueStore::Shared() {
    SharedState& s = Shared_();
    if (!s.store) {
        // Outlives the store itself: a store closed and opened again must not add a second hook.
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            Engine::AddResetHook([] { CloseShared(true); });
        }
        const std::string dir = Application::PersistentDataPath();
        const std::string path = dir + "/profile.sqlite";
        std::string error;
        s.lock = DataDirectoryLock::Acquire(dir, error);
        s.inUseElsewhere = !s.lock;
        if (s.lock) {
            s.store = std::make_unique<KeyValueStore>(path);
        } else {
            Log::Error(error);
            // The constructor is private, so std::make_unique cannot reach it.
            s.store.reset(new KeyValueStore(path, MemoryOnlyTag{}));
        }
    }
    return *s.store;
}

void KeyValueStore::CloseShared(bool save) {
    SharedState& s = Shared_();
    if (!s.store) return;
    // The destructor waits for saves already handed over, so pending writes must be handed over
    // before the reset below.
    if (save && s.store->HasUnsavedChanges()) s.store->Save();
    // Unsaved writes dropped on purpose are nothing to report when the store closes.
    if (!save) s.store->DiscardUnsaved();
    // The store goes first: its writer must be done with the file before another process can get
    // the lock. inUseElsewhere keeps its value until the next Shared().
    s.store.reset();
    s.lock.reset();
}

bool KeyValueStore::SharedIsOpen() {
    return Shared_().store != nullptr;
}

bool KeyValueStore::SharedInUseElsewhere() {
    return Shared_().inUseElsewhere;
}

}  // namespace engine
