#pragma once
// The player's persistent key-value store: integers, floats and texts under text keys, on SQLite.
//
// Reads are served from memory. Writes stay in memory until Save(), which hands everything written
// since the last save to the store's writer thread and returns at once; the writer commits each save
// as one transaction (WAL, synchronous FULL), in the order the saves were made, so a save never stalls
// a frame. A write counts as saved once its commit has completed: Flush() waits for that, and the
// destructor flushes before it closes. A crash loses at most the saves not yet committed, never half
// of one.
//
// Opening checks the file: one that is not a store, is damaged, or holds a schema the store cannot use
// (a "kv" that is not our table, a trigger on it) is moved aside (kept under a ".corrupt-<time>" name
// given in the log) and a fresh store takes its place. Integers stored outside the 32-bit range, and
// floats outside the float range, are clamped with a warning naming the key.
//
// A store that cannot write its file (no permission, a read-only file, no space) keeps working in
// memory: IsPersistent() is false, the log says once that progress will not be saved, the menu can
// show the same through TakeNotPersistentNotice(), and every later Save() tries the file again.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class KeyValueStore {
public:
    // The line the menu shows while progress cannot reach the disk.
    static constexpr std::string_view kNotPersistentNotice = "Progress will not be saved";

    // Opens (or creates) the store at `path`; missing directories are created.
    explicit KeyValueStore(std::string path);
    // Flushes every save, then closes.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Typed reads: the default when the key is absent or holds a value of another type. A number kept as
    // the other kind of number reads as that number (an integer read of 2.6 gives 3).
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Writes replace any value under the key, whatever its type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Every key that starts with `prefix`, in sorted order.
    std::vector<std::string> KeysWithPrefix(std::string_view prefix) const;

    // Hands every write since the last save to the writer and returns without waiting. False when the
    // store is not on disk or its last commit failed; the writes are then kept and the writer tries
    // again at the next Save().
    bool Save();
    // Waits until every save made so far has been committed (or has failed). True when all of them
    // are on disk.
    bool Flush();

    // Number of keys (saved or not).
    size_t Count() const;
    // Writes not yet committed (not saved, queued, or refused by the disk).
    bool HasUnsavedChanges() const;
    const std::string& Path() const;
    // False while the store lives in memory only (the file could not be opened or written).
    bool IsPersistent() const;
    // True once, the first time it is asked while the store is not persistent.
    bool TakeNotPersistentNotice();
    // The name a file was moved to because it could not be used (empty when none was).
    std::string MovedAsidePath() const;
    // True once for each time the file was moved aside, with where it went and why: the menu tells the
    // player.
    bool TakeMovedAsideNotice(std::string& movedTo, std::string& reason);

    // The game's profile store at Application::PersistentDataPath() + "/profile.sqlite", opened on
    // first use. The data directory is locked while it is open (flock on "laneshift.lock" in it, which
    // a crash does not leave behind): when another process holds it, the store stays in memory, never
    // touches the file, and SharedInUseElsewhere() says so. An engine shutting down saves and closes it
    // (the next use opens it again, possibly at another data path).
    static KeyValueStore& Shared();
    // Saves (when `save`), flushes and closes the shared store; the next Shared() opens it again.
    static void CloseShared(bool save = true);
    static bool SharedIsOpen();
    // The shared store found its data directory in use by another running game.
    static bool SharedInUseElsewhere();
    // The lock file's name inside a data directory.
    static constexpr std::string_view kLockFileName = "laneshift.lock";

private:
    struct MemoryOnlyTag {};
    KeyValueStore(std::string path, MemoryOnlyTag);
    // Forgets the writes not handed to Save().
    void DiscardUnsaved();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// An exclusive lock on a data directory, held while the object lives. Acquire fails (null, with a
// message naming the directory) when another process holds it.
class DataDirectoryLock {
public:
    static std::unique_ptr<DataDirectoryLock> Acquire(const std::string& directory, std::string& error);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

private:
    explicit DataDirectoryLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
