/*
 * Opens, checks, loads and writes the SQLite file behind the store, and moves it aside when it
 * cannot be used. Open tries a writable connection first, which passes through the integrity
 * check, the schema check, table creation, a test write and the load, in that order. If writing is
 * what fails, a read-only pass may still fill the values, but it closes its connection again. So
 * db_ stays set only after a fully writable open, and Write refuses to run without it. SQLite
 * result codes are reduced to an OpenResult, which separates a file with bad contents from one
 * that merely cannot be reached or written.
 */
#include "engine/storage/internal/StoreFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace engine::storage {
namespace fs = std::filesystem;

namespace {

// Local time to the second, without characters that are awkward in a file name. Two calls within
// one second give the same text, so MoveAside adds a number when the name is taken.
std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The low byte of an extended code is its primary code: SQLITE_READONLY_DIRECTORY is 1544, and
// 1544 & 0xff is 8, SQLITE_READONLY. Whatever is neither damage nor read-only, such as a busy or
// full disk, counts as Unavailable.
OpenResult Classify(int code) {
    if (IsCorruptCode(code)) return OpenResult::Corrupt;
    return (code & 0xff) == SQLITE_READONLY ? OpenResult::ReadOnly : OpenResult::Unavailable;
}

// SQLite returns null for an SQL NULL, which std::string must not be built from. The text is
// copied because SQLite's pointer is only good until the next step or finalize.
std::string ColumnText(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? reinterpret_cast<const char*>(t) : "";
}

}  // namespace

bool IsCorruptCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IsReadOnlyCode(int rc) {
    return (rc & 0xff) == SQLITE_READONLY;
}

// A failed sqlite3_open_v2 can still leave a handle, so this is also called after failed opens.
// Clearing db_ makes a second call do nothing.
void StoreFile::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// `code` is set on every call, `error` only on failure. The message is allocated by SQLite and has
// to go back through sqlite3_free, which accepts null.
bool StoreFile::Exec(const char* sql, std::string& error, int& code) {
    char* msg = nullptr;
    code = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    if (code == SQLITE_OK) return true;
    error = msg ? msg : sqlite3_errstr(code);
    sqlite3_free(msg);
    return false;
}

// `values` may be null, which skips the load. A ReadOnly result that comes with loaded values
// leaves no connection open.
OpenResult StoreFile::Open(ValueMap* values, std::string& error, const LogSink& log) {
    OpenResult r = OpenWritable(values, error, log);
    if (r != OpenResult::ReadOnly && r != OpenResult::Unavailable) return r;
    // A file we may not write can still give the player their progress for this session.
    std::string why = error;
    if (!fs::is_regular_file(path_)) return r;
    OpenResult ro = OpenReadOnly(values, error, log);
    if (ro == OpenResult::Ok) {
        error = why;
        return OpenResult::ReadOnly;
    }
    // A verdict on the contents outranks the failure to write, because it calls for a different
    // answer than trying again later. If reading failed for lack of access too, the first result
    // stands.
    return ro == OpenResult::Corrupt || ro == OpenResult::Unusable ? ro : r;
}

OpenResult StoreFile::OpenWritable(ValueMap* values, std::string& error, const LogSink& log) {
    Close();
    if (values) values->clear();
    int code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Closing discards the connection's error message, so `error` has to be filled before this is
    // called. Values already loaded are dropped with it.
    auto fail = [&](OpenResult r) {
        Close();
        if (values) values->clear();
        return r;
    };
    if (code != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return fail(Classify(code));
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another connection's lock is waited for up to two seconds before SQLite answers SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 2000);
    // SQLite may grant a read-write request as read-only and still return SQLITE_OK, so the
    // outcome has to be asked for.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "the file is read-only";
        return fail(OpenResult::ReadOnly);
    }
    // Opening does not read the file yet; these are the first statements that do, so a file that
    // is no database can show itself here. WAL mode is recorded in the file, but synchronous
    // belongs to the connection and must be set at each open.
    if (!Exec("PRAGMA journal_mode=WAL", error, code) || !Exec("PRAGMA synchronous=FULL", error, code))
        return fail(Classify(code));
    // Both checks come before the CREATE below, because IF NOT EXISTS quietly accepts any table
    // already named 'kv', whatever its columns.
    for (auto step : {&StoreFile::CheckIntegrity, &StoreFile::CheckSchema}) {
        OpenResult r = (this->*step)(error);
        if (r != OpenResult::Ok) return fail(r);
    }
    if (!Exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
              error, code))
        return fail(Classify(code));
    if (OpenResult r = ProbeWrite(error); r != OpenResult::Ok) return fail(r);
    if (values)
        if (OpenResult r = Load(*values, error, log); r != OpenResult::Ok) return fail(r);
    return OpenResult::Ok;
}

OpenResult StoreFile::OpenReadOnly(ValueMap* values, std::string& error, const LogSink& log) {
    Close();
    if (values) values->clear();
    // Reading a WAL file makes its "-shm" (and may make "-wal") with the file's own read-only mode;
    // left behind, they would keep the file unwritable once it may be written again.
    std::error_code ec;
    // Noted before the open, which can create both files itself. Ones that were already there
    // stay: a "-wal" may hold commits not yet copied into the main file.
    const bool hadShm = fs::exists(path_ + "-shm", ec), hadWal = fs::exists(path_ + "-wal", ec);
    struct Tidy {
        const std::string& path;
        bool shm, wal;
        ~Tidy() {
            std::error_code e;
            if (!shm) fs::remove(path + "-shm", e);
            if (!wal) fs::remove(path + "-wal", e);
        }
    } tidy{path_, hadShm, hadWal};
    int code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    OpenResult r = OpenResult::Ok;
    if (code != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        r = Classify(code);
    }
    if (r == OpenResult::Ok) r = CheckIntegrity(error);
    if (r == OpenResult::Ok) r = CheckSchema(error);
    if (r == OpenResult::Ok && values) r = Load(*values, error, log);
    if (r != OpenResult::Ok && values) values->clear();
    // Closes before `tidy` is destroyed at the return, so the side files are not removed under an
    // open connection.
    Close();
    return r;
}

OpenResult StoreFile::CheckIntegrity(std::string& error) {
    // A damaged page shows here even when no statement would touch it yet.
    sqlite3_stmt* st = nullptr;
    // Only the first row is read. A sound file gives the single row "ok"; an empty result leaves
    // the verdict empty and counts as Corrupt.
    int code = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &st, nullptr);
    std::string verdict;
    if (code == SQLITE_OK) {
        code = sqlite3_step(st);
        if (code == SQLITE_ROW) {
            verdict = ColumnText(st, 0);
            code = SQLITE_OK;
        }
    }
    // sqlite3_finalize can replace the connection's message, so it is read first.
    if (code != SQLITE_OK && code != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (code != SQLITE_OK && code != SQLITE_DONE) return Classify(code);
    if (verdict == "ok") return OpenResult::Ok;
    // The report can run to a line per page: the first few say enough.
    std::string summary;
    // Joins up to three lines: four lines a, b, c, d give "a; b; c; ...". With exactly three,
    // `start` ends past the text and no dots are added.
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
    return OpenResult::Corrupt;
}

// The store's table is kv(key TEXT PRIMARY KEY, type, value). Anything else called "kv" (a view, a
// table of other columns, one keyed otherwise) or a trigger that acts on it makes the file unusable.
OpenResult StoreFile::CheckSchema(std::string& error) {
    sqlite3_stmt* st = nullptr;
    // SQLite ignores case in names, hence lower(). Matching tbl_name as well finds triggers and
    // indexes on the table that have names of their own.
    int code = sqlite3_prepare_v2(
        db_, "SELECT type, name FROM sqlite_master WHERE lower(name) = 'kv' OR lower(tbl_name) = 'kv'", -1,
        &st, nullptr);
    bool table = false;
    std::string problem;
    // Entered only when the prepare succeeded; after that the step alone decides. When the prepare
    // failed, `st` is null and finalizing it does nothing.
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        if ((code = sqlite3_step(st)) != SQLITE_ROW) break;
        std::string type = ColumnText(st, 0), name = ColumnText(st, 1);
        if (type == "table" && sqlite3_stricmp(name.c_str(), "kv") == 0)
            table = true;
        else if (type == "trigger")
            problem = "a trigger '" + name + "' acts on the 'kv' table";
        else if (type != "index")
            problem = "'kv' is a " + type + ", not a table";
    }
    if (code == SQLITE_DONE) code = SQLITE_OK;
    if (code != SQLITE_OK) error = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (code != SQLITE_OK) return Classify(code);
    // No 'kv' at all is no problem here, since OpenWritable creates the table next.
    if (problem.empty() && table) {
        std::vector<std::string> columns;
        bool keyIsPrimary = false;
        int primaryCount = 0;
        code = sqlite3_prepare_v2(db_, "PRAGMA table_info(kv)", -1, &st, nullptr);
        while (code == SQLITE_OK || code == SQLITE_ROW) {
            if ((code = sqlite3_step(st)) != SQLITE_ROW) break;
            std::string column = ColumnText(st, 1);
            // Column 5 of table_info is the column's place in the primary key, counted from 1, or
            // 0 when it is not part of it. A key over (key, type) gives primaryCount 2 and is
            // refused, because ON CONFLICT(key) needs 'key' to be unique by itself.
            int pk = sqlite3_column_int(st, 5);
            columns.push_back(column);
            if (pk > 0) ++primaryCount;
            if (pk > 0 && sqlite3_stricmp(column.c_str(), "key") == 0) keyIsPrimary = true;
        }
        if (code == SQLITE_DONE) code = SQLITE_OK;
        if (code != SQLITE_OK) error = sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        if (code != SQLITE_OK) return Classify(code);
        auto is = [&](size_t i, const char* n) { return sqlite3_stricmp(columns[i].c_str(), n) == 0; };
        // The size is tested first so that the lookups by index stay in range.
        if (columns.size() != 3 || !is(0, "key") || !is(1, "type") || !is(2, "value")) {
            problem = "its 'kv' table has the columns (";
            for (size_t i = 0; i < columns.size(); ++i) problem += (i ? ", " : "") + columns[i];
            problem += ") instead of (key, type, value)";
        } else if (!keyIsPrimary || primaryCount != 1) {
            problem = "its 'kv' table is not keyed by 'key'";
        }
    }
    if (problem.empty()) return OpenResult::Ok;
    error = "not a profile store: " + problem;
    return OpenResult::Unusable;
}

// A write that is rolled back at once: constraints the schema check cannot see refuse it here.
OpenResult StoreFile::ProbeWrite(std::string& error) {
    // IMMEDIATE asks for the write lock now, so a file that cannot be written fails here, before
    // the table is judged. The probe writes a number and then a text under the same key, which
    // exercises both the insert and the update path of the statement Write uses.
    int code = SQLITE_OK;
    if (!Exec("BEGIN IMMEDIATE", error, code)) return Classify(code);
    bool ok = Exec(
                  "INSERT INTO kv (key, type, value) VALUES (' probe', 0, 1) "
                  "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                  error, code) &&
              Exec(
                  "INSERT INTO kv (key, type, value) VALUES (' probe', 2, 'text') "
                  "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                  error, code) &&
              Exec("DELETE FROM kv WHERE key = ' probe'", error, code);
    // The rollback gets its own error and code, so the reason the probe failed survives it.
    std::string e2;
    int c2 = 0;
    Exec("ROLLBACK", e2, c2);
    if (ok) return OpenResult::Ok;
    int primary = code & 0xff;
    // These codes mean the table itself refuses the rows: a failed CHECK is 275, and 275 & 0xff is
    // 19, SQLITE_CONSTRAINT. A full disk or an I/O error says nothing against the table and goes
    // to Classify instead.
    if (primary == SQLITE_CONSTRAINT || primary == SQLITE_ERROR || primary == SQLITE_MISMATCH) {
        error = "not a profile store: a test write was refused (" + error + ")";
        return OpenResult::Unusable;
    }
    return Classify(code);
}

OpenResult StoreFile::Load(ValueMap& values, std::string& error, const LogSink& log) {
    sqlite3_stmt* st = nullptr;
    int code = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &st, nullptr);
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        if ((code = sqlite3_step(st)) != SQLITE_ROW) break;
        // CheckSchema does not ask for NOT NULL on the key, and SQLite lets a text primary key
        // hold NULL without it.
        if (sqlite3_column_type(st, 0) == SQLITE_NULL) continue;
        std::string key = ColumnText(st, 0);
        int type = sqlite3_column_int(st, 1);
        // The storage class SQLite really used, which can differ from what the type column claims.
        // It must be read before the value is fetched as text, since it is undefined after a
        // conversion.
        int stored = sqlite3_column_type(st, 2);
        auto warn = [&](const std::string& what) {
            log(LogLevel::Warning, "The profile store '" + path_ + "' holds key '" + key + "' " + what);
        };
        Value v;
        if (type == static_cast<int>(ValueType::Int) || type == static_cast<int>(ValueType::Float)) {
            if (stored != SQLITE_INTEGER && stored != SQLITE_FLOAT) {
                warn("with a value that is not a number ('" + ColumnText(st, 2) + "'); it is ignored");
                continue;
            }
            const bool isInt = type == static_cast<int>(ValueType::Int);
            const std::string shown = ColumnText(st, 2);
            double d = sqlite3_column_double(st, 2);
            if (std::isnan(d)) {
                warn("= NaN; it is ignored");
                continue;
            }
            if (isInt) {
                v.type = ValueType::Int;
                // Casting a double beyond the long long range is undefined, so large values are
                // caught at 9.2e18, just below the limit. A stored 1e19 becomes LLONG_MAX here and
                // 2147483647 after the clamp.
                long long n = 0;
                if (stored == SQLITE_INTEGER)
                    n = sqlite3_column_int64(st, 2);
                else
                    n = d >= 9.2e18 ? LLONG_MAX : d <= -9.2e18 ? LLONG_MIN : static_cast<long long>(d);
                // For example, 3000000000 reads as 2147483647, with a warning.
                long long clamped = std::clamp<long long>(n, INT_MIN, INT_MAX);
                if (clamped != n || (stored == SQLITE_FLOAT && std::fabs(d) >= 9.2e18))
                    warn("= " + shown + ", outside the range of an integer; it reads as " +
                         std::to_string(clamped));
                v.i = static_cast<int>(clamped);
            } else {
                v.type = ValueType::Float;
                // Clamped while still a double, because converting an out-of-range double to float
                // is undefined: 1e39 becomes FLT_MAX. Ordinary rounding to float gives no warning,
                // as the comparison is between doubles.
                double clamped = std::clamp<double>(d, -FLT_MAX, FLT_MAX);
                if (clamped != d)
                    warn("= " + shown + ", outside the range of a float; it reads as " +
                         std::to_string(clamped));
                v.f = static_cast<float>(clamped);
            }
        } else if (type == static_cast<int>(ValueType::String)) {
            v.type = ValueType::String;
            v.s = ColumnText(st, 2);
        } else {
            // The row is left out of memory but stays in the file, since loading changes nothing
            // there.
            warn("with an unknown value type " + std::to_string(type) + "; it is ignored");
            continue;
        }
        values.insert_or_assign(std::move(key), std::move(v));
    }
    if (code == SQLITE_DONE) code = SQLITE_OK;
    if (code != SQLITE_OK) error = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (code != SQLITE_OK) {
        // A load that broke off halfway must not pass for the whole store.
        values.clear();
        return Classify(code);
    }
    return OpenResult::Ok;
}

// Applies one batch in a single transaction: either all of it is committed or the file keeps its
// former contents. `error` should come in empty, because a failing row fills it only then.
bool StoreFile::Write(bool clearAll, const ChangeMap& changes, std::string& error, int& code) {
    if (!db_) {
        error = "the file is not open";
        code = SQLITE_CANTOPEN;
        return false;
    }
    if (!Exec("BEGIN IMMEDIATE", error, code)) return false;
    bool ok = true;
    // The clearing comes before the changes, so keys in the same batch are kept.
    if (clearAll) ok = Exec("DELETE FROM kv", error, code);
    sqlite3_stmt* up = nullptr;
    sqlite3_stmt* del = nullptr;
    if (ok) {
        code =
            sqlite3_prepare_v2(db_,
                               "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                               -1, &up, nullptr);
        if (code == SQLITE_OK)
            code = sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr);
        ok = code == SQLITE_OK;
    }
    for (auto it = changes.begin(); ok && it != changes.end(); ++it) {
        // Entries whose pending flag is off are left alone. Among the others, an empty optional
        // means the key is to be deleted.
        if (!it->second.pending) continue;
        const std::string& key = it->first;
        const std::optional<Value>& v = it->second.value;
        sqlite3_stmt* st = v ? up : del;
        // The two statements are reused for every entry, and SQLite refuses new bindings on one
        // that has been stepped but not reset.
        sqlite3_reset(st);
        // SQLITE_STATIC makes SQLite use the map's own bytes without a copy, so `changes` must not
        // be altered while this runs.
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (v) {
            sqlite3_bind_int(st, 2, static_cast<int>(v->type));
            switch (v->type) {
                case ValueType::Int:
                    sqlite3_bind_int64(st, 3, v->i);
                    break;
                case ValueType::Float:
                    sqlite3_bind_double(st, 3, v->f);
                    break;
                case ValueType::String:
                    sqlite3_bind_text(st, 3, v->s.data(), static_cast<int>(v->s.size()), SQLITE_STATIC);
                    break;
            }
        }
        code = sqlite3_step(st);
        ok = code == SQLITE_DONE;
    }
    if (!ok && error.empty()) error = sqlite3_errmsg(db_);
    // Either may still be null when a step before it failed; finalizing null does nothing.
    sqlite3_finalize(up);
    sqlite3_finalize(del);
    if (ok) ok = Exec("COMMIT", error, code);
    // A COMMIT that fails can leave the transaction open, and the next BEGIN would then be
    // refused. The separate error and code keep the first failure for the caller.
    if (!ok) {
        std::string e2;
        int c2 = 0;
        Exec("ROLLBACK", e2, c2);
    }
    return ok;
}

// Returns the new name, or an empty string when the rename failed and the file is still in its
// place. The connection is closed first so that SQLite has let go of the file.
std::string StoreFile::MoveAside(const std::string& reason, const LogSink& log) {
    Close();
    std::string base = path_ + ".corrupt-" + Timestamp();
    std::string target = base;
    std::error_code ec;
    // A name also counts as taken when only its "-wal" is left, so that this database is not
    // paired with another one's log. Later tries end in "-2", "-3" and so on.
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        log(LogLevel::Error, "The profile store '" + path_ + "' cannot be used (" + reason +
                                 ") and could not be moved aside (" + ec.message() +
                                 "); progress of this session is kept in memory only");
        return {};
    }
    // SQLite finds these files by name. The "-wal" may hold commits the moved database needs, and
    // left behind it would sit beside the fresh store.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code e2;
        if (fs::exists(path_ + suffix, e2)) fs::rename(path_ + suffix, target + suffix, e2);
    }
    log(LogLevel::Error, "The profile store '" + path_ + "' cannot be used (" + reason +
                             "); it was moved aside to '" + target + "' and a fresh store is used");
    return target;
}

}  // namespace engine::storage
