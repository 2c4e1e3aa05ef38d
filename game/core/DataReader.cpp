/*
 * Reads JSON data files and reports what is wrong with them in words that name the file, the place
 * and what happens instead. Parse checks the nesting depth, runs the library's parser without
 * exceptions and hands out a document only on success. The typed readers then take single values:
 * each checks type and, for numbers, range, and writes its output only when the value passes, so a
 * default put there beforehand survives. Errors are counted per reader, while the first error text
 * is shared by all readers until ClearFirstError.
 */
#include "game/core/DataReader.h"

#include <climits>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"

namespace game {
namespace {

// Line and column (1-based) of a byte offset.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// The offset of the first bracket that opens a level deeper than `limit`, or npos. Brackets inside
// strings do not count. Runs before the parser, so that no deep value is ever built.
size_t TooDeepAt(std::string_view text, int limit) {
    // With a limit of 2, "[[[" returns 2, the offset of the third bracket. Surplus closing
    // brackets only lower the count here; the parser rejects them afterwards.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so that an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// The library's document builder, told to report instead of throw, keeping where and why it stopped.
// (A number beyond the range of a double is reported by the library as an out_of_range error that the
// ordinary parse throws; here it arrives as one more parse error with its position.)
class Builder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    // The false switches off the exceptions of the base class.
    explicit Builder(Json& out) : json_sax_dom_parser(out, false) {}

    // Hides the base class's handler of the same name. The parser is a template on the handler's
    // type, so Parse must pass a pointer to Builder itself for this one to be called. Returning
    // false stops the parse.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& ex) {
        failed = true;
        this->position = position;
        token = lastToken;
        what = ex.what();
        // 406 is the library's error id for a number too large for a double.
        overflow = ex.id == 406;
        return false;
    }

    bool failed = false;
    bool overflow = false;
    size_t position = 0;
    std::string token;
    std::string what;
};

// The library's explanation without its "[json.exception...] parse error at line 1, column 2: " prefix.
std::string Explanation(const std::string& what) {
    // The search for ": " starts at "column", because the explanation itself may contain colons. A
    // message without a position is cut after its "] " instead, and one with neither is kept
    // whole.
    size_t at = what.find("column");
    size_t colon = at == std::string::npos ? std::string::npos : what.find(": ", at);
    if (colon != std::string::npos) return what.substr(colon + 2);
    size_t bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

}  // namespace

// "cars[2]" and "name" give "cars[2].name"; at the top level the key stands alone.
std::string FieldPath(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string IndexPath(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

std::string NumberText(double x) {
    std::ostringstream s;
    // Eight digits hide the noise of a float widened to double: 0.1f prints as 0.1, not
    // 0.10000000149.
    s.precision(8);
    s << x;
    return s.str();
}

namespace {
std::string& FirstErrorText() {
    // A static inside a function is built on first use, so it is ready even for a reader that runs
    // during static initialisation.
    static std::string text;
    return text;
}
void NoteError(const std::string& text) {
    // Later errors often follow from the first, so only the first is kept.
    if (FirstErrorText().empty()) FirstErrorText() = text;
}
}  // namespace

std::string DataReader::FirstError() {
    return FirstErrorText();
}

void DataReader::ClearFirstError() {
    FirstErrorText().clear();
}

DataReader::DataReader(std::string file) : file_(std::move(file)) {}

bool DataReader::Parse(std::string_view text, Json& out, std::string_view consequence) {
    auto fail = [&](size_t offset, const std::string& what) {
        auto [line, column] = LineColumn(text, offset);
        ++errors_;
        engine::Log::Errorf(file_, ": syntax error at line ", line, ", column ", column, ": ", what, "; ",
                            consequence);
        NoteError(file_ + ": syntax error at line " + std::to_string(line) + ", column " +
                  std::to_string(column) + ": " + what + "; " + std::string(consequence));
        return false;
    };
    // Has to come before the parse, which would otherwise build the deep value.
    if (size_t deep = TooDeepAt(text, kMaxDepth); deep != std::string_view::npos)
        return fail(deep, "nested more than " + std::to_string(kMaxDepth) + " levels deep");
    Json doc;
    Builder builder(doc);
    Json::sax_parse(text.begin(), text.end(), &builder);
    if (builder.failed) {
        // The library counts the characters read, the offending one included, so the offset is one
        // less. In "[x]" it stops at 2, which gives offset 1 and column 2.
        const size_t at = builder.position > 0 ? builder.position - 1 : 0;
        if (builder.overflow)  // reported after the number was read: point at its first digit
            return fail(
                builder.position >= builder.token.size() ? builder.position - builder.token.size() : at,
                "the number " + builder.token + " is beyond the range of a double");
        return fail(at, Explanation(builder.what));
    }
    // The caller's document is replaced only here, so a failed parse leaves it as it was.
    out = std::move(doc);
    return true;
}

// Both kinds go to the log, but only errors raise the count and can become the first error.
void DataReader::Emit(bool error, const std::string& path, const std::string& what) {
    const std::string where = path.empty() ? std::string("(top level)") : path;
    if (error) {
        ++errors_;
        engine::Log::Errorf(file_, ": ", where, ": ", what);
        NoteError(file_ + ": " + where + ": " + what);
    } else {
        engine::Log::Warningf(file_, ": ", where, ": ", what);
    }
}

void DataReader::Error(const std::string& path, const std::string& what) {
    Emit(true, path, what);
}

void DataReader::Warning(const std::string& path, const std::string& what) {
    Emit(false, path, what);
}

// Sets what the messages say is left out while this scope lives, and keeps the previous text for
// the destructor. Scopes may nest, but must end in reverse order for the texts to return
// correctly, and the reader has to outlive them.
DataReader::LeaveOutScope::LeaveOutScope(DataReader& r, std::string item)
    : reader_(r), previous_(std::move(r.leaveOut_)) {
    r.leaveOut_ = std::move(item);
}

DataReader::LeaveOutScope::~LeaveOutScope() {
    reader_.leaveOut_ = std::move(previous_);
}

// A surrounding LeaveOutScope wins over the default: the item "the car" gives "the car is left
// out". Without one, "3" gives "the default 3 is used".
std::string DataReader::Consequence(const std::string& defaultText) const {
    if (!leaveOut_.empty()) return leaveOut_ + " is left out";
    return defaultText.empty() ? std::string("the default is used")
                               : "the default " + defaultText + " is used";
}

std::string DataReader::Describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::array:
            return "an array of " + std::to_string(v.size()) + (v.size() == 1 ? " value" : " values");
        case Json::value_t::object:
            return "an object of " + std::to_string(v.size()) + (v.size() == 1 ? " field" : " fields");
        case Json::value_t::number_float:
            return "the number " + NumberText(v.get<double>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "the number " + v.dump();
        case Json::value_t::string: {
            const auto& s = v.get_ref<const std::string&>();
            // A text of more than 40 bytes is shown as its first 37 and three dots, so the message
            // stays short.
            std::string shown = s.size() > 40 ? s.substr(0, 37) + "..." : s;
            // The cut may fall inside a UTF-8 character, and dump would throw on the broken bytes;
            // the replace handler substitutes them. Dumping also adds the quotes and escapes line
            // breaks.
            return "the text " + Json(shown).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        case Json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case Json::value_t::null:
            return "null";
        default:
            return v.type_name();
    }
}

void DataReader::Mismatch(const std::string& path, std::string_view expected, const Json& found) {
    Error(path, "expected " + std::string(expected) + ", found " + Describe(found) + "; " + Consequence(""));
}

void DataReader::Missing(const std::string& path, std::string_view expected) {
    Error(path, "missing (expected " + std::string(expected) + "); " + Consequence(""));
}

bool DataReader::ExpectObject(const Json& v, const std::string& path) {
    if (v.is_object()) return true;
    Mismatch(path, "an object", v);
    return false;
}

void DataReader::WarnUnknownFields(const Json& object, const std::string& path,
                                   std::initializer_list<std::string_view> known) {
    if (!object.is_object()) return;
    for (const auto& [key, value] : object.items()) {
        // A key that starts with an underscore is passed over without a warning, which leaves room
        // for notes in the data.
        if (!key.empty() && key[0] == '_') continue;
        bool listed = false;
        for (std::string_view k : known) listed = listed || key == k;
        if (!listed) Warning(FieldPath(path, key), "unknown field; it is ignored");
    }
}

// `out` must hold the default on entry: the message quotes it and a failure leaves it in place. A
// number written as 3.0 is refused, because the library stores it as a float.
bool DataReader::Int(const Json& v, const std::string& path, int& out, Range<int> range) {
    if (!v.is_number_integer()) {
        Error(path, "expected a whole number from " + std::to_string(range.min) + " to " +
                        std::to_string(range.max) + ", found " + Describe(v) + "; " +
                        Consequence(std::to_string(out)));
        return false;
    }
    long long x = 0;
    // An unsigned value above LLONG_MAX would turn negative when converted and could then pass the
    // range check. Held at LLONG_MAX it is still above the largest int, so it is refused.
    if (v.is_number_unsigned())
        x = v.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX
                                                                                     : v.get<long long>();
    else
        x = v.get<long long>();
    if (x < range.min || x > range.max) {
        Error(path, "the value " + v.dump() + " is out of range (" + std::to_string(range.min) + " to " +
                        std::to_string(range.max) + "); " + Consequence(std::to_string(out)));
        return false;
    }
    out = static_cast<int>(x);
    return true;
}

// Whole numbers are accepted too. The range is tested on the double, before narrowing to float can
// round the value.
bool DataReader::Float(const Json& v, const std::string& path, float& out, Range<double> range) {
    const std::string allowed = NumberText(range.min) + " to " + NumberText(range.max);
    if (!v.is_number()) {
        Error(path, "expected a number from " + allowed + ", found " + Describe(v) + "; " +
                        Consequence(NumberText(out)));
        return false;
    }
    const double x = v.get<double>();
    if (!std::isfinite(x) || x < range.min || x > range.max) {
        Error(path, "the value " + NumberText(x) + " is out of range (" + allowed + "); " +
                        Consequence(NumberText(out)));
        return false;
    }
    out = static_cast<float>(x);
    return true;
}

// The numbers 0 and 1 are not taken for false and true.
bool DataReader::Bool(const Json& v, const std::string& path, bool& out) {
    if (!v.is_boolean()) {
        Error(path,
              "expected true or false, found " + Describe(v) + "; " + Consequence(out ? "true" : "false"));
        return false;
    }
    out = v.get<bool>();
    return true;
}

// An empty text is accepted here; Name is the stricter reader.
bool DataReader::String(const Json& v, const std::string& path, std::string& out) {
    if (!v.is_string()) {
        Mismatch(path, "a text", v);
        return false;
    }
    out = v.get<std::string>();
    return true;
}

bool DataReader::Name(const Json& v, const std::string& path, std::string& out) {
    // The type test must come first, since get_ref throws on a value that is not a string.
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
        Mismatch(path, "a name (a text that is not empty)", v);
        return false;
    }
    out = v.get<std::string>();
    return true;
}

}  // namespace game
