#pragma once
// The one way our data files (JSON) are read: the configuration, the track blocks and every table that
// follows them. A reader belongs to one file and logs each problem as
//   "<file>: <field path>: <what is wrong>; <what happens instead>"
// for example "GameSetup.json: worldInfo[2].laneCount: the value 9 is out of range (3 to 6); the
// default 5 is used". It never throws and never crashes on hostile input: a syntax error, a number that
// does not fit a double, nesting deeper than kMaxDepth, a value of the wrong kind, a missing or unknown
// key, or a number outside its range. Every number is read with its allowed range.
//
// What a bad value leads to depends on the loader: by default the field keeps its default; inside a
// LeaveOut scope the item being read (a block, say) is dropped and the message says so.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

using Json = nlohmann::json;

// Inclusive bounds of a number read from a data file.
template <typename T>
struct Range {
    T min;
    T max;
};

// "worldInfo" + "laneCount" -> "worldInfo.laneCount"; "" + "freeFuelCount" -> "freeFuelCount".
std::string FieldPath(const std::string& path, std::string_view key);
// "worldInfo" + 2 -> "worldInfo[2]".
std::string IndexPath(const std::string& path, size_t index);

class DataReader {
public:
    // Deeper nesting than this is refused before it is parsed (our files need about eight levels).
    static constexpr int kMaxDepth = 64;

    explicit DataReader(std::string file);
    const std::string& File() const { return file_; }

    // Parses `text` into `out`. A syntax error, a number beyond the range of a double or nesting deeper
    // than kMaxDepth is logged with its line and column, followed by `consequence` (what the loader
    // does instead, e.g. "the default configuration is used"), and gives false.
    bool Parse(std::string_view text, Json& out, std::string_view consequence);

    void Error(const std::string& path, const std::string& what);
    void Warning(const std::string& path, const std::string& what);
    // Errors logged by this reader so far (a loader compares counts to know whether an item was sound).
    int ErrorCount() const { return errors_; }
    // The first error any reader logged since ClearFirstError() ("<file>: <field>: <problem>"; empty when
    // none was): what the player is told of damaged game data.
    static std::string FirstError();
    static void ClearFirstError();

    // While it lives, a bad value leaves out `item` ("the block 'W1A_Block1'") instead of defaulting.
    class LeaveOutScope {
    public:
        LeaveOutScope(DataReader& r, std::string item);
        ~LeaveOutScope();
        LeaveOutScope(const LeaveOutScope&) = delete;
        LeaveOutScope& operator=(const LeaveOutScope&) = delete;

    private:
        DataReader& reader_;
        std::string previous_;
    };

    // Typed reads. On a value of the wrong kind or outside `range`, an error naming the path, the
    // value and the allowed range is logged, `out` is left as it is and the result is false.
    bool Int(const Json& v, const std::string& path, int& out, Range<int> range);
    bool Float(const Json& v, const std::string& path, float& out, Range<double> range);
    bool Bool(const Json& v, const std::string& path, bool& out);
    bool String(const Json& v, const std::string& path, std::string& out);
    // A text that must not be empty.
    bool Name(const Json& v, const std::string& path, std::string& out);
    // An enumeration written by name (or by its position in `names`).
    template <typename E, size_t N>
    bool Enum(const Json& v, const std::string& path, E& out, const char* const (&names)[N]);

    // A value of the wrong kind: names what was expected and what was found.
    void Mismatch(const std::string& path, std::string_view expected, const Json& found);
    // A required field that is not there: "missing (expected <expected>)".
    void Missing(const std::string& path, std::string_view expected);
    // Logs a mismatch unless `v` is an object.
    bool ExpectObject(const Json& v, const std::string& path);
    // Warns about every key of `object` not in `known` (keys starting with '_' are authors' notes).
    void WarnUnknownFields(const Json& object, const std::string& path,
                           std::initializer_list<std::string_view> known);

    // A short description of a value for messages ("number 1e+39", "array of 3 values"); never walks
    // into nested values, so any document can be described.
    static std::string Describe(const Json& v);
    // What happens after a bad value: "the default <text> is used", or the leave-out text of a scope.
    std::string Consequence(const std::string& defaultText) const;

private:
    void Emit(bool error, const std::string& path, const std::string& what);

    std::string file_;
    std::string leaveOut_;
    int errors_ = 0;
};

// A number in the form messages use (1e+39, 0.5, 250).
std::string NumberText(double x);

template <typename E, size_t N>
bool DataReader::Enum(const Json& v, const std::string& path, E& out, const char* const (&names)[N]) {
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        for (size_t i = 0; i < N; ++i)
            if (s == names[i]) {
                out = static_cast<E>(i);
                return true;
            }
    } else if (v.is_number_integer() && !v.is_number_unsigned() && v.get<long long>() >= 0 &&
               v.get<long long>() < static_cast<long long>(N)) {
        out = static_cast<E>(v.get<long long>());
        return true;
    } else if (v.is_number_unsigned() && v.get<unsigned long long>() < N) {
        out = static_cast<E>(v.get<unsigned long long>());
        return true;
    }
    std::string text = "expected one of";
    for (size_t i = 0; i < N; ++i) text += std::string(i ? ", " : " ") + names[i];
    const auto current = static_cast<size_t>(out);
    Error(path, text + "; found " + Describe(v) + "; " + Consequence(current < N ? names[current] : "value"));
    return false;
}

// ---- tables of fields ---------------------------------------------------------------------------------

// An array: every element read on its own into a default element. Not an array: a mismatch, `out` kept.
template <typename T, typename ReadElement>
bool ReadArray(DataReader& r, const Json& v, const std::string& path, std::vector<T>& out,
               ReadElement readElement) {
    if (!v.is_array()) {
        r.Mismatch(path, "an array", v);
        return false;
    }
    std::vector<T> result;
    result.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        T element{};
        readElement(r, v[i], IndexPath(path, i), element);
        result.push_back(std::move(element));
    }
    out = std::move(result);
    return true;
}

template <typename T>
using FieldReader = std::function<void(DataReader&, const Json&, const std::string&, T&)>;
template <typename T>
using FieldTable = std::vector<std::pair<const char*, FieldReader<T>>>;

// The fields of one object, each with its reader; unknown fields are warned about and skipped.
template <typename T>
bool ReadObject(DataReader& r, const Json& v, const std::string& path, T& out, const FieldTable<T>& fields) {
    if (!v.is_object()) {
        r.Mismatch(path.empty() ? std::string("(top level)") : path, "an object", v);
        return false;
    }
    for (const auto& [key, value] : v.items()) {
        if (!key.empty() && key[0] == '_') continue;  // authors' notes
        const FieldReader<T>* fn = nullptr;
        for (const auto& f : fields)
            if (key == f.first) fn = &f.second;
        if (fn)
            (*fn)(r, value, FieldPath(path, key), out);
        else
            r.Warning(FieldPath(path, key), "unknown field; it is ignored");
    }
    return true;
}

template <typename T>
FieldReader<T> IntField(int T::*m, Range<int> range) {
    return [m, range](DataReader& r, const Json& v, const std::string& p, T& o) { r.Int(v, p, o.*m, range); };
}
template <typename T>
FieldReader<T> FloatField(float T::*m, Range<double> range) {
    return
        [m, range](DataReader& r, const Json& v, const std::string& p, T& o) { r.Float(v, p, o.*m, range); };
}
template <typename T>
FieldReader<T> BoolField(bool T::*m) {
    return [m](DataReader& r, const Json& v, const std::string& p, T& o) { r.Bool(v, p, o.*m); };
}
template <typename T>
FieldReader<T> StringField(std::string T::*m) {
    return [m](DataReader& r, const Json& v, const std::string& p, T& o) { r.String(v, p, o.*m); };
}
// A list of whole numbers, each in `range`; a bad element becomes 0 when 0 is in range, else range.min.
template <typename T>
FieldReader<T> IntArrayField(std::vector<int> T::*m, Range<int> range) {
    return [m, range](DataReader& r, const Json& v, const std::string& p, T& o) {
        const int fallback = range.min <= 0 && 0 <= range.max ? 0 : range.min;
        ReadArray(r, v, p, o.*m,
                  [range, fallback](DataReader& rr, const Json& e, const std::string& ep, int& x) {
                      x = fallback;
                      rr.Int(e, ep, x, range);
                  });
    };
}

}  // namespace game
