#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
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

// One key written or deleted since the last Save(), with its value at the save.
struct Change {
    std::string key;
    bool present = false;  // false for a deletion
    Value value;
};

// One Save(): the keys written or deleted since the one before. Batches go back to the frame thread
// once merged and are filled again, so their slots (and the strings in them) keep their memory: a save
// of keys that fit what earlier saves held allocates nothing.
struct Batch {
    bool clearAll = false;
    std::vector<Change> changes;
    size_t count = 0;  // slots in use; the ones after keep their memory for the next save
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
    // Keys written or deleted since the last Save(): the first `changedCount`, sorted. The strings
    // after them keep their memory for later keys.
    std::vector<std::string> changed;
    size_t changedCount = 0;
    bool clearAll = false;  // DeleteAll() since the last Save()
    bool noticeTaken = false;
    Batch filling;  // the next Save()'s batch

    // ---- writer thread ----
    storage::StoreFile file;
    ValueMap mirror;  // what the file holds once everything handed over is committed
    // Handed over but not committed yet: the pending entries (`pendingCount` of them). Committed ones
    // stay to be reused, so that saving a key the writer has seen before allocates nothing.
    ChangeMap unsaved;
    size_t pendingCount = 0;
    bool unsavedClearAll = false;
    bool retryAllowed = true;  // false for a store that must never touch its file
    bool failureLogged = false;

    // ---- shared ----
    mutable std::mutex m;
    std::condition_variable wake, done;
    std::vector<Batch> queue;  // saved, not merged yet, in the order of the saves
    std::vector<Batch> spare;  // merged, handed back to be filled again
    std::vector<Batch> work;   // writer thread: the batches it is merging
    uint64_t submitted = 0, finished = 0;
    bool writerHasUnsaved = false;
    bool stop = false;
    std::vector<LogEntry> deferredLog;
    std::string movedAside;
    std::string movedAsideReason;
    bool movedAsideTold = true;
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

    void NoteMovedAside(const std::string& target, const std::string& reason) {
        std::lock_guard lk(m);
        movedAside = target;
        movedAsideReason = reason;
        movedAsideTold = false;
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
            NoteMovedAside(target, error);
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
        queue.reserve(8);
        spare.reserve(8);
        work.reserve(8);
        // Batches with room for a large save (a mission completed in a race writes a dozen keys at
        // once): the first such save then fills slots that are already there...
        constexpr size_t kSpareBatches = 4, kSlots = 48, kKeyRoom = 48;
        auto presize = [&](Batch& b) {
            b.changes.resize(std::max(b.changes.size(), kSlots));
            for (Change& c : b.changes) c.key.reserve(kKeyRoom);
        };
        presize(filling);
        while (spare.size() < kSpareBatches) presize(spare.emplace_back());
        // ... and the list of the keys changed since the last save, likewise.
        changed.resize(std::max(changed.size(), kSlots));
        for (std::string& k : changed) k.reserve(kKeyRoom);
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
            work.swap(queue);
            const uint64_t upTo = submitted;
            lk.unlock();
            for (Batch& b : work) Merge(b);
            const bool ok = Commit();
            lk.lock();
            for (Batch& b : work) spare.push_back(std::move(b));
            work.clear();
            writerHasUnsaved = !ok;
            finished = upTo;
            done.notify_all();
        }
    }

    void Merge(Batch& b) {
        if (b.clearAll) {
            ForgetUnsaved();
            mirror.clear();
            unsavedClearAll = true;
        }
        for (size_t i = 0; i < b.count; ++i) {
            Change& c = b.changes[i];
            if (c.present) {
                auto known = mirror.find(c.key);
                if (known == mirror.end())
                    mirror.emplace(c.key, c.value);
                else
                    known->second = c.value;
            } else {
                mirror.erase(c.key);
            }
            MarkUnsaved(c.key, c.present ? &c.value : nullptr);
        }
    }

    // Records the key's change (a value, or null for a deletion) as pending.
    void MarkUnsaved(const std::string& key, const Value* v) {
        auto it = unsaved.find(key);
        if (it == unsaved.end()) it = unsaved.emplace(key, storage::Change{}).first;
        storage::Change& c = it->second;
        if (!c.pending) ++pendingCount;
        c.pending = true;
        if (!v)
            c.value.reset();
        else if (c.value)
            *c.value = *v;
        else
            c.value.emplace(*v);
    }

    // Nothing is pending any more (the entries stay for reuse).
    void ForgetUnsaved() {
        for (auto& [key, c] : unsaved) c.pending = false;
        pendingCount = 0;
    }

    // Everything in the mirror, as changes on an empty file.
    void RewriteAll() {
        ForgetUnsaved();
        for (const auto& [k, v] : mirror) MarkUnsaved(k, &v);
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
            NoteMovedAside(target, error);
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
        if (pendingCount == 0 && !unsavedClearAll) return true;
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
                NoteMovedAside(target, error);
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
        ForgetUnsaved();
        unsavedClearAll = false;
        failureLogged = false;
        return true;
    }

    const Value* Find(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }
    // The slot of `key` in the store, made (holding an integer 0) when it is new.
    Value& Slot(std::string_view key) {
        auto it = values.find(key);
        if (it == values.end()) it = values.emplace(std::string(key), Value{}).first;
        MarkChanged(key);
        return it->second;
    }

    void MarkChanged(std::string_view key) {
        const auto end = changed.begin() + static_cast<std::ptrdiff_t>(changedCount);
        const auto at = std::lower_bound(changed.begin(), end, key, std::less<>{});
        if (at != end && *at == key) return;
        const auto pos = at - changed.begin();
        if (changedCount == changed.size()) changed.emplace_back();
        changed[changedCount].assign(key);
        std::rotate(changed.begin() + pos, changed.begin() + static_cast<std::ptrdiff_t>(changedCount),
                    changed.begin() + static_cast<std::ptrdiff_t>(changedCount) + 1);
        ++changedCount;
    }

    bool Save() {
        EmitDeferred();
        Batch& b = filling;
        b.clearAll = clearAll;
        b.count = 0;
        for (size_t i = 0; i < changedCount; ++i) {
            if (b.count == b.changes.size()) b.changes.emplace_back();
            Change& c = b.changes[b.count++];
            c.key.assign(changed[i]);
            auto v = values.find(changed[i]);
            c.present = v != values.end();
            if (c.present) c.value = v->second;
        }
        changedCount = 0;
        clearAll = false;
        bool accepted;
        {
            std::lock_guard lk(m);
            accepted = persistent && !writerHasUnsaved;
            // Nothing new: only a commit that failed before is worth another try.
            if (!b.clearAll && b.count == 0 && !writerHasUnsaved) return accepted;
            queue.push_back(std::move(b));
            ++submitted;
            filling = Batch{};
            if (!spare.empty()) {
                filling = std::move(spare.back());
                spare.pop_back();
            }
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
    if (!ok || impl_->changedCount != 0 || impl_->clearAll)
        Log::Warningf("The profile store '", impl_->path, "' closes with changes that were not saved");
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = impl_->Find(key);
    if (!v) return defaultValue;
    if (v->type == ValueType::Int) return v->i;
    // A number kept as the other kind (by another version of the game, or by hand) is still that number.
    if (v->type == ValueType::Float && std::isfinite(v->f))
        return static_cast<int>(std::clamp<double>(std::round(v->f), INT_MIN, INT_MAX));
    return defaultValue;
}
float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = impl_->Find(key);
    if (!v) return defaultValue;
    if (v->type == ValueType::Float) return v->f;
    if (v->type == ValueType::Int) return static_cast<float>(v->i);
    return defaultValue;
}
std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = impl_->Find(key);
    return v && v->type == ValueType::String ? v->s : std::string(defaultValue);
}

// A rewrite keeps the slot's text memory (only the type tells which field counts), so writing a key
// the store already holds allocates nothing.
void KeyValueStore::SetInt(std::string_view key, int value) {
    Value& v = impl_->Slot(key);
    v.type = ValueType::Int;
    v.i = value;
    v.f = 0;
    v.s.clear();
}
void KeyValueStore::SetFloat(std::string_view key, float value) {
    Value& v = impl_->Slot(key);
    v.type = ValueType::Float;
    v.i = 0;
    v.f = value;
    v.s.clear();
}
void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Value& v = impl_->Slot(key);
    v.type = ValueType::String;
    v.i = 0;
    v.f = 0;
    v.s.assign(value);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return impl_->Find(key) != nullptr;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return;
    impl_->values.erase(it);
    impl_->MarkChanged(key);
}

void KeyValueStore::DeleteAll() {
    impl_->values.clear();
    impl_->changedCount = 0;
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
    if (impl_->clearAll || impl_->changedCount != 0) return true;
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
bool KeyValueStore::TakeMovedAsideNotice(std::string& movedTo, std::string& reason) {
    std::lock_guard lk(impl_->m);
    if (impl_->movedAsideTold || impl_->movedAside.empty()) return false;
    impl_->movedAsideTold = true;
    movedTo = impl_->movedAside;
    reason = impl_->movedAsideReason;
    return true;
}
std::string KeyValueStore::MovedAsidePath() const {
    std::lock_guard lk(impl_->m);
    return impl_->movedAside;
}

void KeyValueStore::DiscardUnsaved() {
    impl_->changedCount = 0;
    impl_->clearAll = false;
}

}  // namespace engine
