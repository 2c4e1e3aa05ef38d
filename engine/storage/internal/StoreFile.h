#pragma once
// The SQLite side of the key-value store: opening and checking a profile file, reading it (with the
// values kept in range), committing changes, moving a file that cannot be used aside. Internal to
// engine/storage; one StoreFile is used by one thread at a time.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

struct sqlite3;

namespace engine::storage {

enum class ValueType : int { Int = 0, Float = 1, String = 2 };

struct Value {
    ValueType type = ValueType::Int;
    int i = 0;
    float f = 0;
    std::string s;
};

using ValueMap = std::map<std::string, Value, std::less<>>;
// A key's change: the new value, or none for a deletion. Entries that are not `pending` have been
// committed and stay in the map only to be reused by the key's next change.
struct Change {
    bool pending = false;
    std::optional<Value> value;
};
using ChangeMap = std::map<std::string, Change, std::less<>>;
// Where diagnostics go: the log directly, or a queue the main thread empties.
using LogSink = std::function<void(LogLevel, std::string)>;

enum class OpenResult {
    Ok,           // open for writing
    ReadOnly,     // its values could be read, but it cannot be written; closed again
    Corrupt,      // damaged or not a database: to be moved aside
    Unusable,     // a database whose schema the store cannot use: to be moved aside
    Unavailable,  // cannot be opened at all (permission, a directory, ...): left alone
};

bool IsCorruptCode(int rc);
bool IsReadOnlyCode(int rc);

class StoreFile {
public:
    explicit StoreFile(std::string path) : path_(std::move(path)) {}
    ~StoreFile() { Close(); }
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Opens and checks the file. With `values`, its contents are read into it (also when it turns out
    // to be read-only). `error` says why when the result is not Ok.
    OpenResult Open(ValueMap* values, std::string& error, const LogSink& log);
    bool IsOpen() const { return db_ != nullptr; }
    void Close();

    // Commits the pending changes (after deleting every row when `clearAll`) as one transaction.
    bool Write(bool clearAll, const ChangeMap& changes, std::string& error, int& code);

    // Moves the file and its journal files aside under a new name, never deleting anything. Returns
    // the new name, or empty when the file could not be moved.
    std::string MoveAside(const std::string& reason, const LogSink& log);

    const std::string& Path() const { return path_; }

private:
    bool Exec(const char* sql, std::string& error, int& code);
    OpenResult OpenWritable(ValueMap* values, std::string& error, const LogSink& log);
    OpenResult OpenReadOnly(ValueMap* values, std::string& error, const LogSink& log);
    OpenResult CheckIntegrity(std::string& error);
    OpenResult CheckSchema(std::string& error);
    OpenResult ProbeWrite(std::string& error);
    OpenResult Load(ValueMap& values, std::string& error, const LogSink& log);

    std::string path_;
    sqlite3* db_ = nullptr;
};

}  // namespace engine::storage
