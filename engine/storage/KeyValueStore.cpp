#include "engine/storage/KeyValueStore.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/internal/StoreFile.h"

namespace engine {
namespace fs = std::filesystem;
using storage::ChangeMap;
using storage::OpenResult;
using storage::Value;
using storage::ValueMap;
using storage::ValueType;

namespace {

// One Save(): the keys written or deleted since the one before.
struct Batch {
    bool clearAll = false;
    ChangeMap changes;
};

void DirectLog(LogLevel level, std::string text) {
    Log::Write(level, text);
}

}  // namespace

// The frame thread owns `values` and `changed`; the writer thread owns `file`, `mirror` and
// `unsaved`. They meet only in the queue and the counters under `m`.
struct KeyValueStore::Impl {
    std::string path;

    // ---- frame thread ----
    ValueMap values;
    std::set<std::string, std::less<>> changed;  // keys written or deleted since the last Save()
    bool clearAll = false;                       // DeleteAll() since the last Save()
    bool noticeTaken = false;

    // ---- writer thread ----
    storage::StoreFile file;
    ValueMap mirror;    // what the file holds once everything handed over is committed
    ChangeMap unsaved;  // handed over but not committed yet
    bool unsavedClearAll = false;
    bool retryAllowed = true;  // false for a store that must never touch its file
    bool failureLogged = false;

    // ---- shared ----
    mutable std::mutex m;
    std::condition_variable wake, done;
    std::deque<Batch> queue;
    uint64_t submitted = 0, finished = 0;
    bool writerHasUnsaved = false;
    bool stop = false;
    std::vector<LogEntry> deferredLog;
    std::string movedAside;
    std::atomic<bool> persistent{false};
    std::thread writer;

    explicit Impl(std::string p) : path(p), file(std::move(p)) {}

    storage::LogSink DeferredSink() {
        return [this](LogLevel level, std::string text) {
            std::lock_guard lk(m);
            deferredLog.push_back({level, std::move(text)});
        };
    }

    void EmitDeferred() {
        std::vector<LogEntry> logs;
        {
            std::lock_guard lk(m);
            logs.swap(deferredLog);
        }
        for (const LogEntry& e : logs) Log::Write(e.level, e.text);
    }

    void NoteMovedAside(const std::string& target) {
        std::lock_guard lk(m);
        movedAside = target;
    }

    // Opening at construction, on the frame thread before the writer starts.
    void Open() {
        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        std::string error;
        OpenResult r = file.Open(&values, error, DirectLog);
        if (r == OpenResult::Corrupt || r == OpenResult::Unusable) {
            std::string target = file.MoveAside(error, DirectLog);
            if (target.empty()) {
                retryAllowed = false;  // never write over a file we could not move aside
                LogNotPersistent();
                return;
            }
            NoteMovedAside(target);
            r = file.Open(&values, error, DirectLog);
        }
        if (r == OpenResult::Ok) {
            persistent = true;
        } else if (r == OpenResult::ReadOnly) {
            Log::Errorf(
                "The profile store '", path, "' cannot be written (", error,
                "); its progress is read, kept in memory only, and the file is tried again at the next save");
            LogNotPersistent();
        } else {
            values.clear();
            Log::Errorf(
                "The profile store '", path, "' cannot be opened (", error,
                "); progress of this session is kept in memory only and the file is tried again at the next "
                "save");
            LogNotPersistent();
        }
    }

    void LogNotPersistent() { Log::Warningf(KeyValueStore::kNotPersistentNotice, " ('", path, "')"); }

    void StartWriter() {
        mirror = values;
        writer = std::thread([this] { RunWriter(); });
    }

    void StopWriter() {
        {
            std::lock_guard lk(m);
            stop = true;
        }
        wake.notify_all();
        if (writer.joinable()) writer.join();
    }

    void RunWriter() {
        std::unique_lock lk(m);
        for (;;) {
            wake.wait(lk, [&] { return stop || !queue.empty(); });
            if (queue.empty()) break;  // stopping, and nothing is left
            std::deque<Batch> work;
            work.swap(queue);
            const uint64_t upTo = submitted;
            lk.unlock();
            for (Batch& b : work) Merge(b);
            const bool ok = Commit();
            lk.lock();
            writerHasUnsaved = !ok;
            finished = upTo;
            done.notify_all();
        }
    }

    void Merge(Batch& b) {
        if (b.clearAll) {
            unsaved.clear();
            mirror.clear();
            unsavedClearAll = true;
        }
        for (auto& [key, v] : b.changes) {
            if (v)
                mirror.insert_or_assign(key, *v);
            else
                mirror.erase(key);
            unsaved.insert_or_assign(key, std::move(v));
        }
    }

    // Everything in the mirror, as changes on an empty file.
    void RewriteAll() {
        unsaved.clear();
        for (const auto& [k, v] : mirror) unsaved.emplace(k, v);
        unsavedClearAll = true;
    }

    void LogFailure(const std::string& error) {
        if (failureLogged) return;
        failureLogged = true;
        DeferredSink()(LogLevel::Error, "Saving the profile store '" + path + "' failed (" + error +
                                            "); the changes are kept in memory and saved again later");
    }

    // Reopens a file that could not be written before. A file that turned bad meanwhile is moved
    // aside and gets everything this session knows.
    bool Reopen(std::string& error) {
        auto sink = DeferredSink();
        OpenResult r = file.Open(nullptr, error, sink);
        if (r == OpenResult::Corrupt || r == OpenResult::Unusable) {
            std::string target = file.MoveAside(error, sink);
            if (target.empty()) {
                retryAllowed = false;
                return false;
            }
            NoteMovedAside(target);
            r = file.Open(nullptr, error, sink);
            if (r == OpenResult::Ok) RewriteAll();
        }
        if (r != OpenResult::Ok) {
            file.Close();
            return false;
        }
        persistent = true;
        sink(LogLevel::Info, "The profile store '" + path + "' can be written again");
        return true;
    }

    bool Commit() {
        if (unsaved.empty() && !unsavedClearAll) return true;
        std::string error;
        if (!file.IsOpen()) {
            if (!retryAllowed) {
                LogFailure("the file is not used by this session");
                return false;
            }
            if (!Reopen(error)) {
                LogFailure(error);
                return false;
            }
        }
        int code = 0;
        bool ok = file.Write(unsavedClearAll, unsaved, error, code);
        if (!ok && storage::IsCorruptCode(code)) {
            // The file went bad under us: what this session knows goes into a fresh one.
            std::string target = file.MoveAside(error, DeferredSink());
            if (!target.empty()) {
                NoteMovedAside(target);
                std::string e2;
                if (file.Open(nullptr, e2, DeferredSink()) == OpenResult::Ok) {
                    RewriteAll();
                    error.clear();
                    ok = file.Write(unsavedClearAll, unsaved, error, code);
                } else {
                    error = e2;
                    file.Close();
                }
            }
            if (!file.IsOpen()) persistent = false;
        } else if (!ok && storage::IsReadOnlyCode(code)) {
            file.Close();
            persistent = false;
        }
        if (!ok) {
            LogFailure(error);
            return false;
        }
        unsaved.clear();
        unsavedClearAll = false;
        failureLogged = false;
        return true;
    }

    const Value* Find(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }
    void Put(std::string_view key, Value v) {
        auto it = values.find(key);
        if (it == values.end())
            values.emplace(std::string(key), std::move(v));
        else
            it->second = std::move(v);
        if (changed.find(key) == changed.end()) changed.emplace(key);
    }

    bool Save() {
        EmitDeferred();
        Batch b;
        b.clearAll = clearAll;
        for (const std::string& key : changed) {
            auto v = values.find(key);
            b.changes.emplace(key, v == values.end() ? std::nullopt : std::optional<Value>(v->second));
        }
        changed.clear();
        clearAll = false;
        bool accepted;
        {
            std::lock_guard lk(m);
            accepted = persistent && !writerHasUnsaved;
            // Nothing new: only a commit that failed before is worth another try.
            if (!b.clearAll && b.changes.empty() && !writerHasUnsaved) return accepted;
            queue.push_back(std::move(b));
            ++submitted;
        }
        wake.notify_one();
        return accepted;
    }

    bool Flush() {
        bool ok;
        {
            std::unique_lock lk(m);
            done.wait(lk, [&] { return finished == submitted; });
            ok = !writerHasUnsaved;
        }
        EmitDeferred();
        return ok;
    }
};

KeyValueStore::KeyValueStore(std::string path) : impl_(std::make_unique<Impl>(std::move(path))) {
    impl_->Open();
    impl_->StartWriter();
}

KeyValueStore::KeyValueStore(std::string path, MemoryOnlyTag)
    : impl_(std::make_unique<Impl>(std::move(path))) {
    impl_->retryAllowed = false;
    impl_->StartWriter();
}

KeyValueStore::~KeyValueStore() {
    const bool ok = impl_->Flush();
    impl_->StopWriter();
    impl_->EmitDeferred();
    if (!ok || !impl_->changed.empty() || impl_->clearAll)
        Log::Warningf("The profile store '", impl_->path, "' closes with changes that were not saved");
}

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

std::vector<std::string> KeyValueStore::KeysWithPrefix(std::string_view prefix) const {
    std::vector<std::string> keys;
    for (auto it = impl_->values.lower_bound(prefix);
         it != impl_->values.end() && std::string_view(it->first).substr(0, prefix.size()) == prefix; ++it)
        keys.push_back(it->first);
    return keys;
}

bool KeyValueStore::Save() {
    return impl_->Save();
}
bool KeyValueStore::Flush() {
    return impl_->Flush();
}
size_t KeyValueStore::Count() const {
    return impl_->values.size();
}
bool KeyValueStore::HasUnsavedChanges() const {
    if (impl_->clearAll || !impl_->changed.empty()) return true;
    std::lock_guard lk(impl_->m);
    return impl_->finished != impl_->submitted || impl_->writerHasUnsaved;
}
const std::string& KeyValueStore::Path() const {
    return impl_->path;
}
bool KeyValueStore::IsPersistent() const {
    return impl_->persistent;
}
bool KeyValueStore::TakeNotPersistentNotice() {
    if (impl_->noticeTaken || IsPersistent()) return false;
    impl_->noticeTaken = true;
    return true;
}
std::string KeyValueStore::MovedAsidePath() const {
    std::lock_guard lk(impl_->m);
    return impl_->movedAside;
}

void KeyValueStore::DiscardUnsaved() {
    impl_->changed.clear();
    impl_->clearAll = false;
}

}  // namespace engine
