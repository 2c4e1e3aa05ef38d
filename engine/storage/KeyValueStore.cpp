#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

enum class ValueType : int { Int = 0, Float = 1, String = 2 };

struct Value {
    ValueType type = ValueType::Int;
    int i = 0;
    float f = 0;
    std::string s;
};

// Why an open failed: damaged files are moved aside, anything else leaves the file alone.
enum class OpenFailure { None, Corrupt, Unavailable };

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool IsCorruptCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

struct KeyValueStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    std::string movedAside;
    bool warnedMemoryOnly = false;

    std::map<std::string, Value, std::less<>> values;
    // Keys written or deleted since the last save; `clearAll` when DeleteAll ran since then.
    std::set<std::string, std::less<>> changed;
    bool clearAll = false;

    ~Impl() { Close(); }

    void Close() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // One statement without results; fills `error` and `code` on failure.
    bool Exec(const char* sql, std::string& error, int& code) {
        char* msg = nullptr;
        code = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
        if (code == SQLITE_OK) return true;
        error = msg ? msg : sqlite3_errstr(code);
        sqlite3_free(msg);
        return false;
    }

    OpenFailure Classify(int code) const {
        return IsCorruptCode(code) ? OpenFailure::Corrupt : OpenFailure::Unavailable;
    }

    OpenFailure TryOpen(std::string& error) {
        Close();
        values.clear();
        int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (code != SQLITE_OK) {
            error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
            Close();
            return Classify(code);
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        if (!Exec("PRAGMA journal_mode=WAL", error, code) || !Exec("PRAGMA synchronous=FULL", error, code)) {
            Close();
            return Classify(code);
        }
        // A damaged page shows here even when no statement would touch it yet.
        {
            sqlite3_stmt* st = nullptr;
            code = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
            std::string verdict;
            if (code == SQLITE_OK) {
                code = sqlite3_step(st);
                if (code == SQLITE_ROW) {
                    const unsigned char* t = sqlite3_column_text(st, 0);
                    verdict = t ? reinterpret_cast<const char*>(t) : "";
                    code = SQLITE_OK;
                }
            }
            if (code != SQLITE_OK && code != SQLITE_DONE) error = sqlite3_errmsg(db);
            sqlite3_finalize(st);
            if (code != SQLITE_OK && code != SQLITE_DONE) {
                Close();
                return Classify(code);
            }
            if (verdict != "ok") {
                // The report can run to a line per page: the first few say enough.
                std::string summary;
                size_t start = 0;
                for (int line = 0; line < 3 && start < verdict.size(); ++line) {
                    size_t end = verdict.find('\n', start);
                    if (end == std::string::npos) end = verdict.size();
                    if (!summary.empty()) summary += "; ";
                    summary += verdict.substr(start, end - start);
                    start = end + 1;
                }
                if (start < verdict.size()) summary += "; ...";
                error = "integrity check failed: " + summary;
                Close();
                return OpenFailure::Corrupt;
            }
        }
        if (!Exec(
                "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                error, code)) {
            Close();
            return Classify(code);
        }
        sqlite3_stmt* st = nullptr;
        code = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &st, nullptr);
        if (code == SQLITE_OK) {
            while ((code = sqlite3_step(st)) == SQLITE_ROW) {
                const unsigned char* k = sqlite3_column_text(st, 0);
                if (!k) continue;
                Value v;
                int type = sqlite3_column_int(st, 1);
                if (type == static_cast<int>(ValueType::Int)) {
                    v.type = ValueType::Int;
                    v.i = static_cast<int>(sqlite3_column_int64(st, 2));
                } else if (type == static_cast<int>(ValueType::Float)) {
                    v.type = ValueType::Float;
                    v.f = static_cast<float>(sqlite3_column_double(st, 2));
                } else if (type == static_cast<int>(ValueType::String)) {
                    v.type = ValueType::String;
                    const unsigned char* s = sqlite3_column_text(st, 2);
                    v.s = s ? reinterpret_cast<const char*>(s) : "";
                } else {
                    Log::Warningf("The profile store '", path, "' holds key '",
                                  reinterpret_cast<const char*>(k), "' with an unknown value type ", type,
                                  "; it is ignored");
                    continue;
                }
                values.emplace(reinterpret_cast<const char*>(k), std::move(v));
            }
            if (code == SQLITE_DONE) code = SQLITE_OK;
        }
        if (code != SQLITE_OK) error = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        if (code != SQLITE_OK) {
            values.clear();
            Close();
            return Classify(code);
        }
        return OpenFailure::None;
    }

    // Moves the damaged file (and its journal files) aside under a new name. Never deletes anything.
    bool MoveAside(const std::string& reason) {
        Close();
        std::string base = path + ".corrupt-" + Timestamp();
        std::string target = base;
        std::error_code ec;
        for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
            target = base + "-" + std::to_string(n);
        fs::rename(path, target, ec);
        if (ec) {
            Log::Errorf("The profile store '", path, "' is damaged (", reason,
                        ") and could not be moved aside (", ec.message(),
                        "); progress of this session is kept in memory only");
            return false;
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code e2;
            if (fs::exists(path + suffix, e2)) fs::rename(path + suffix, target + suffix, e2);
        }
        movedAside = target;
        Log::Errorf("The profile store '", path, "' is damaged (", reason, "); it was moved aside to '",
                    target, "' and a fresh store is used");
        return true;
    }

    void Open() {
        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        std::string error;
        OpenFailure f = TryOpen(error);
        if (f == OpenFailure::Corrupt) {
            if (!MoveAside(error)) return;
            f = TryOpen(error);
        }
        if (f != OpenFailure::None) {
            Log::Errorf("The profile store '", path, "' cannot be opened (", error,
                        "); progress of this session is kept in memory only");
            Close();
        }
    }

    bool WritePending(std::string& error, int& code) {
        if (!Exec("BEGIN IMMEDIATE", error, code)) return false;
        bool ok = true;
        if (clearAll) ok = Exec("DELETE FROM kv", error, code);
        sqlite3_stmt* up = nullptr;
        sqlite3_stmt* del = nullptr;
        if (ok) {
            code = sqlite3_prepare_v2(
                db,
                "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                -1, &up, nullptr);
            if (code == SQLITE_OK)
                code = sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr);
            ok = code == SQLITE_OK;
        }
        for (auto it = changed.begin(); ok && it != changed.end(); ++it) {
            const std::string& key = *it;
            auto v = values.find(key);
            sqlite3_stmt* st = v == values.end() ? del : up;
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (v != values.end()) {
                sqlite3_bind_int(st, 2, static_cast<int>(v->second.type));
                switch (v->second.type) {
                    case ValueType::Int:
                        sqlite3_bind_int64(st, 3, v->second.i);
                        break;
                    case ValueType::Float:
                        sqlite3_bind_double(st, 3, v->second.f);
                        break;
                    case ValueType::String:
                        sqlite3_bind_text(st, 3, v->second.s.data(), static_cast<int>(v->second.s.size()),
                                          SQLITE_STATIC);
                        break;
                }
            }
            code = sqlite3_step(st);
            ok = code == SQLITE_DONE;
        }
        if (!ok && error.empty()) error = sqlite3_errmsg(db);
        sqlite3_finalize(up);
        sqlite3_finalize(del);
        if (ok) ok = Exec("COMMIT", error, code);
        if (!ok) {
            std::string e2;
            int c2 = 0;
            Exec("ROLLBACK", e2, c2);
        }
        return ok;
    }

    bool Save() {
        if (changed.empty() && !clearAll) return true;
        if (!db) {
            if (!warnedMemoryOnly)
                Log::Errorf("The profile store '", path,
                            "' is not on disk; progress of this session cannot be saved");
            warnedMemoryOnly = true;
            return false;
        }
        std::string error;
        int code = SQLITE_OK;
        if (WritePending(error, code)) {
            changed.clear();
            clearAll = false;
            return true;
        }
        if (IsCorruptCode(code)) {
            // The file went bad under us: keep what we have in memory in a fresh file.
            if (MoveAside(error)) {
                std::string e2;
                if (TryOpenKeepingValues(e2)) {
                    clearAll = true;
                    for (const auto& [k, v] : values) changed.insert(k);
                    error.clear();
                    if (WritePending(error, code)) {
                        changed.clear();
                        clearAll = false;
                        return true;
                    }
                } else {
                    error = e2;
                }
            }
        }
        Log::Errorf("Saving the profile store '", path, "' failed (", error,
                    "); the changes are kept in memory and saved again later");
        return false;
    }

    // Reopens after moving a bad file aside, without dropping the values held in memory.
    bool TryOpenKeepingValues(std::string& error) {
        auto keep = std::move(values);
        OpenFailure f = TryOpen(error);
        values = std::move(keep);
        if (f != OpenFailure::None) Close();
        return f == OpenFailure::None;
    }

    const Value* Find(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }
    void Put(std::string_view key, Value v) {
        auto it = values.find(key);
        if (it == values.end())
            it = values.emplace(std::string(key), std::move(v)).first;
        else
            it->second = std::move(v);
        if (changed.find(key) == changed.end()) changed.emplace(key);
    }
};

KeyValueStore::KeyValueStore(std::string path) : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(path);
    impl_->Open();
}

KeyValueStore::~KeyValueStore() = default;

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = impl_->Find(key);
    return v && v->type == ValueType::Int ? v->i : defaultValue;
}
float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = impl_->Find(key);
    return v && v->type == ValueType::Float ? v->f : defaultValue;
}
std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = impl_->Find(key);
    return v && v->type == ValueType::String ? v->s : std::string(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    Value v;
    v.type = ValueType::Int;
    v.i = value;
    impl_->Put(key, std::move(v));
}
void KeyValueStore::SetFloat(std::string_view key, float value) {
    Value v;
    v.type = ValueType::Float;
    v.f = value;
    impl_->Put(key, std::move(v));
}
void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Value v;
    v.type = ValueType::String;
    v.s = std::string(value);
    impl_->Put(key, std::move(v));
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return impl_->Find(key) != nullptr;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return;
    impl_->values.erase(it);
    if (impl_->changed.find(key) == impl_->changed.end()) impl_->changed.emplace(key);
}

void KeyValueStore::DeleteAll() {
    impl_->values.clear();
    impl_->changed.clear();
    impl_->clearAll = true;
}

bool KeyValueStore::Save() {
    return impl_->Save();
}
size_t KeyValueStore::Count() const {
    return impl_->values.size();
}
bool KeyValueStore::HasUnsavedChanges() const {
    return impl_->clearAll || !impl_->changed.empty();
}
const std::string& KeyValueStore::Path() const {
    return impl_->path;
}
bool KeyValueStore::IsPersistent() const {
    return impl_->db != nullptr;
}
const std::string& KeyValueStore::MovedAsidePath() const {
    return impl_->movedAside;
}

namespace {
std::unique_ptr<KeyValueStore>& SharedStore() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}
}  // namespace

KeyValueStore& KeyValueStore::Shared() {
    auto& s = SharedStore();
    if (!s) {
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            Engine::AddResetHook([] { CloseShared(true); });
        }
        s = std::make_unique<KeyValueStore>(Application::PersistentDataPath() + "/profile.sqlite");
    }
    return *s;
}

void KeyValueStore::CloseShared(bool save) {
    auto& s = SharedStore();
    if (!s) return;
    if (save && s->HasUnsavedChanges()) s->Save();
    s.reset();
}

bool KeyValueStore::SharedIsOpen() {
    return SharedStore() != nullptr;
}

}  // namespace engine
