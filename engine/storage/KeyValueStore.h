#pragma once
// The player's persistent key-value store: integers, floats and texts under text keys, on SQLite.
//
// Reads are served from memory. Writes stay in memory until Save(), which commits everything written
// since the last save as one transaction: a crash before Save() loses those writes, never half of them.
// A file that is not a store or is damaged is moved aside (kept under a ".corrupt-<time>" name and
// reported in the log) and a fresh store takes its place. A store that cannot be opened at all (no
// permission, no space) keeps working in memory for the session and says so in the log.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
public:
    // Opens (or creates) the store at `path`; missing directories are created.
    explicit KeyValueStore(std::string path);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Typed reads: the default when the key is absent or holds a value of another type.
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

    // Makes every write since the last save durable, atomically. False when the disk refused it; the
    // writes are then kept in memory and the next Save() tries again.
    bool Save();

    // Number of keys (saved or not).
    size_t Count() const;
    // Writes not yet saved.
    bool HasUnsavedChanges() const;
    const std::string& Path() const;
    // False when the file could not be opened and the store lives in memory only.
    bool IsPersistent() const;
    // The name a corrupt file was moved to when this store was opened (empty when none was).
    const std::string& MovedAsidePath() const;

    // The game's profile store at Application::PersistentDataPath() + "/profile.sqlite", opened on
    // first use. An engine shutting down saves and closes it (the next use opens it again, possibly
    // at another data path).
    static KeyValueStore& Shared();
    // Saves (when `save`) and closes the shared store; the next Shared() opens it again.
    static void CloseShared(bool save = true);
    static bool SharedIsOpen();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
