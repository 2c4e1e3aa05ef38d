#include "game/track/GameSetup.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace game {
namespace {
using json = nlohmann::json;

constexpr const char* kTrackIDNames[] = {"WORLD1_A", "WORLD1_B", "WORLD1_C", "WORLD1_D",
                                         "WORLD2_A", "WORLD2_B", "WORLD2_C", "WORLD2_D",
                                         "WORLD3_A", "WORLD3_B", "WORLD3_C", "WORLD3_D"};
constexpr const char* kTrafficNames[] = {"OneWay", "TwoWay", "AvoidLaneCustom", "AskUser"};

std::unique_ptr<GameSetup>& Cached() {
    static std::unique_ptr<GameSetup> setup;
    return setup;
}

// ---- reading with a schema check ------------------------------------------------------------------

class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    void Error(const std::string& path, const std::string& what) {
        engine::Log::Errorf(file_, ": ", path, ": ", what);
    }
    void Warning(const std::string& path, const std::string& what) {
        engine::Log::Warningf(file_, ": ", path, ": ", what);
    }
    // A value of the wrong kind: names what was expected and what was found.
    void Mismatch(const std::string& path, const char* expected, const json& found) {
        Error(path,
              std::string("expected ") + expected + ", found " + Describe(found) + "; the default is used");
    }
    static std::string Describe(const json& v) {
        std::string text = v.dump();
        if (text.size() > 40) text = text.substr(0, 37) + "...";
        return std::string(v.type_name()) + " " + text;
    }

private:
    std::string file_;
};

std::string Field(const std::string& path, const char* key) {
    return path.empty() ? key : path + "." + key;
}
std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

bool ReadInt(Reader& r, const json& v, const std::string& path, int& out, int min = INT_MIN,
             int max = INT_MAX) {
    if (!v.is_number_integer()) {
        r.Mismatch(path, "a whole number", v);
        return false;
    }
    long long x = v.is_number_unsigned()
                      ? static_cast<long long>(std::min<unsigned long long>(
                            v.get<unsigned long long>(), static_cast<unsigned long long>(LLONG_MAX)))
                      : v.get<long long>();
    if (x < min || x > max) {
        std::ostringstream s;
        s << "the value " << x << " is out of range";
        if (min != INT_MIN && max != INT_MAX)
            s << " (" << min << " to " << max << ")";
        else if (min != INT_MIN)
            s << " (at least " << min << ")";
        s << "; the default " << out << " is used";
        r.Error(path, s.str());
        return false;
    }
    out = static_cast<int>(x);
    return true;
}

bool ReadFloat(Reader& r, const json& v, const std::string& path, float& out,
               float min = -std::numeric_limits<float>::max()) {
    if (!v.is_number()) {
        r.Mismatch(path, "a number", v);
        return false;
    }
    double x = v.get<double>();
    if (!std::isfinite(x) || x < min || std::fabs(x) > std::numeric_limits<float>::max()) {
        std::ostringstream s;
        s << "the value " << x << " is out of range (at least " << min << "); the default " << out
          << " is used";
        r.Error(path, s.str());
        return false;
    }
    out = static_cast<float>(x);
    return true;
}

bool ReadBool(Reader& r, const json& v, const std::string& path, bool& out) {
    if (!v.is_boolean()) {
        r.Mismatch(path, "true or false", v);
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool ReadString(Reader& r, const json& v, const std::string& path, std::string& out) {
    if (!v.is_string()) {
        r.Mismatch(path, "a text", v);
        return false;
    }
    out = v.get<std::string>();
    return true;
}

// A prefab name, or null for an empty slot.
bool ReadPrefab(Reader& r, const json& v, const std::string& path, engine::PrefabPtr& out) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (!v.is_string()) {
        r.Mismatch(path, "a prefab name or null", v);
        return false;
    }
    out = PrefabByName(v.get<std::string>());
    return true;
}

// An enumeration written by name (or by its number).
template <typename E, size_t N>
bool ReadEnum(Reader& r, const json& v, const std::string& path, E& out, const char* const (&names)[N]) {
    auto fail = [&] {
        std::string expected = "expected one of";
        for (size_t i = 0; i < N; ++i) expected += std::string(i ? ", " : " ") + names[i];
        r.Error(path, expected + "; found " + Reader::Describe(v) + "; the default " +
                          names[static_cast<size_t>(out)] + " is used");
        return false;
    };
    if (v.is_string()) {
        for (size_t i = 0; i < N; ++i)
            if (v.get<std::string>() == names[i]) {
                out = static_cast<E>(i);
                return true;
            }
        return fail();
    }
    if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < static_cast<long long>(N)) {
        out = static_cast<E>(v.get<long long>());
        return true;
    }
    return fail();
}

bool ReadTrackID(Reader& r, const json& v, const std::string& path, TrackID& out) {
    return ReadEnum(r, v, path, out, kTrackIDNames);
}

// An array: every element read on its own; a wrong element takes the element default.
template <typename T, typename ReadElement>
bool ReadArray(Reader& r, const json& v, const std::string& path, std::vector<T>& out,
               ReadElement readElement) {
    if (!v.is_array()) {
        r.Mismatch(path, "an array", v);
        return false;
    }
    std::vector<T> result;
    result.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        T element{};
        readElement(r, v[i], Index(path, i), element);
        result.push_back(std::move(element));
    }
    out = std::move(result);
    return true;
}

// The fields of one object, each with its reader; unknown fields are reported and skipped.
template <typename T>
using FieldReader = std::function<void(Reader&, const json&, const std::string&, T&)>;
template <typename T>
using FieldTable = std::vector<std::pair<const char*, FieldReader<T>>>;

template <typename T>
bool ReadObject(Reader& r, const json& v, const std::string& path, T& out, const FieldTable<T>& fields) {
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
            (*fn)(r, value, Field(path, key.c_str()), out);
        else
            r.Warning(Field(path, key.c_str()), "unknown field; it is ignored");
    }
    return true;
}

// Field table helpers.
template <typename T>
FieldReader<T> IntField(int T::*m, int min = INT_MIN, int max = INT_MAX) {
    return [m, min, max](Reader& r, const json& v, const std::string& p, T& o) {
        ReadInt(r, v, p, o.*m, min, max);
    };
}
template <typename T>
FieldReader<T> FloatField(float T::*m, float min = -std::numeric_limits<float>::max()) {
    return [m, min](Reader& r, const json& v, const std::string& p, T& o) { ReadFloat(r, v, p, o.*m, min); };
}
template <typename T>
FieldReader<T> StringField(std::string T::*m) {
    return [m](Reader& r, const json& v, const std::string& p, T& o) { ReadString(r, v, p, o.*m); };
}
template <typename T>
FieldReader<T> PrefabField(engine::PrefabPtr T::*m) {
    return [m](Reader& r, const json& v, const std::string& p, T& o) { ReadPrefab(r, v, p, o.*m); };
}
template <typename T>
FieldReader<T> IntArrayField(std::vector<int> T::*m, int min) {
    return [m, min](Reader& r, const json& v, const std::string& p, T& o) {
        ReadArray(r, v, p, o.*m, [min](Reader& rr, const json& e, const std::string& ep, int& x) {
            ReadInt(rr, e, ep, x, min);
        });
    };
}

// ---- the records ------------------------------------------------------------------------------------

int AmbientIndex(TrackID id) {
    int t = static_cast<int>(id);
    if (t > 11) t -= 12;
    if (t >= 8)
        t -= 8;
    else if (t >= 4)
        t -= 4;
    return t;
}

void ReadCar(Reader& r, const json& v, const std::string& path, GameSetup::CarData& car) {
    static const FieldTable<GameSetup::CarData> fields = {
        {"car", PrefabField(&GameSetup::CarData::car)},
        {"garagePreview", PrefabField(&GameSetup::CarData::garagePreview)},
        {"carThumbnail", StringField(&GameSetup::CarData::carThumbnail)},
    };
    ReadObject(r, v, path, car, fields);
}

void ReadAmbient(Reader& r, const json& v, const std::string& path, EndlessTrackData& a) {
    static const FieldTable<EndlessTrackData> fields = {
        {"trackStartID", [](Reader& rr, const json& e, const std::string& p,
                            EndlessTrackData& o) { ReadTrackID(rr, e, p, o.trackStartID); }},
        {"startBlock", PrefabField(&EndlessTrackData::startBlock)},
        {"endBlock", PrefabField(&EndlessTrackData::endBlock)},
        {"blocks", [](Reader& rr, const json& e, const std::string& p,
                      EndlessTrackData& o) { ReadArray(rr, e, p, o.blocks, ReadPrefab); }},
    };
    ReadObject(r, v, path, a, fields);
}

void ReadStage(Reader& r, const json& v, const std::string& path, StageConfiguration& s) {
    static const FieldTable<StageConfiguration> fields = {
        {"ambientIdList", [](Reader& rr, const json& e, const std::string& p,
                             StageConfiguration& o) { ReadArray(rr, e, p, o.ambientIdList, ReadTrackID); }},
        {"minDurationInMeters", FloatField(&StageConfiguration::minDurationInMeters)},
        {"maxDurationInMeters", FloatField(&StageConfiguration::maxDurationInMeters)},
        {"minSingleAmbientDurationInMeters",
         FloatField(&StageConfiguration::minSingleAmbientDurationInMeters, -1)},
        {"maxSingleAmbientDurationInMeters",
         FloatField(&StageConfiguration::maxSingleAmbientDurationInMeters, -1)},
    };
    ReadObject(r, v, path, s, fields);
}

void ReadTrackData(Reader& r, const json& v, const std::string& path, GameSetup::TrackData& t) {
    using TD = GameSetup::TrackData;
    static const FieldTable<TD> fields = {
        {"worldBlockID", [](Reader& rr, const json& e, const std::string& p,
                            TD& o) { ReadTrackID(rr, e, p, o.worldBlockID); }},
        {"trackDataList", [](Reader& rr, const json& e, const std::string& p,
                             TD& o) { ReadArray(rr, e, p, o.trackDataList, ReadAmbient); }},
        {"randomSetSize", IntField(&TD::randomSetSize, 1)},
        {"minDistance", FloatField(&TD::minDistance, 0)},
        {"distForDeletion", FloatField(&TD::distForDeletion, 0)},
        {"relaxDeltaTimeMin", FloatField(&TD::relaxDeltaTimeMin, 0)},
        {"relaxDeltaTimeMax", FloatField(&TD::relaxDeltaTimeMax, 0)},
        {"noRelaxAfterMeters", FloatField(&TD::noRelaxAfterMeters, 0)},
        {"stageConfiguration", [](Reader& rr, const json& e, const std::string& p,
                                  TD& o) { ReadArray(rr, e, p, o.stageConfiguration, ReadStage); }},
    };
    ReadObject(r, v, path, t, fields);

    // What the generator and the stage controller rely on.
    GameSetup::TrackData defaults;
    GameSetup::FillDefaultValues(defaults);
    if (t.trackDataList.empty()) {
        r.Error(Field(path, "trackDataList"),
                "a world needs at least one ambient; the default ambient is used");
        t.trackDataList = defaults.trackDataList;
    }
    if (t.trackDataList.size() > 4) {
        r.Error(Field(path, "trackDataList"),
                "a world has at most four ambients; the ones after the fourth are dropped");
        t.trackDataList.resize(4);
    }
    const int ambients = static_cast<int>(t.trackDataList.size());
    for (int i = 0; i < ambients; ++i) {
        EndlessTrackData& a = t.trackDataList[static_cast<size_t>(i)];
        if (AmbientIndex(a.trackStartID) != i)
            r.Warning(Index(Field(path, "trackDataList"), static_cast<size_t>(i)) + ".trackStartID",
                      std::string(TrackIDName(a.trackStartID)) + " names ambient " +
                          std::to_string(AmbientIndex(a.trackStartID) + 1) +
                          " of a world but stands at position " + std::to_string(i + 1));
        if (a.blocks.empty()) a.blocks.push_back(nullptr);  // one empty slot, as a new ambient has
    }
    if (AmbientIndex(t.worldBlockID) >= ambients) {
        r.Error(Field(path, "worldBlockID"), std::string(TrackIDName(t.worldBlockID)) +
                                                 " names an ambient this world does not have; " +
                                                 TrackIDName(t.trackDataList[0].trackStartID) + " is used");
        t.worldBlockID = t.trackDataList[0].trackStartID;
    }
    if (t.relaxDeltaTimeMax < t.relaxDeltaTimeMin) {
        r.Error(Field(path, "relaxDeltaTimeMax"), "is below relaxDeltaTimeMin; the two are swapped");
        std::swap(t.relaxDeltaTimeMin, t.relaxDeltaTimeMax);
    }
    if (t.stageConfiguration.empty()) {
        r.Error(Field(path, "stageConfiguration"),
                "a world needs at least one stage; the default stage is used");
        t.stageConfiguration = defaults.stageConfiguration;
    }
    for (size_t s = 0; s < t.stageConfiguration.size(); ++s) {
        StageConfiguration& stage = t.stageConfiguration[s];
        const std::string sp = Index(Field(path, "stageConfiguration"), s) + ".ambientIdList";
        std::vector<TrackID> kept;
        for (size_t k = 0; k < stage.ambientIdList.size(); ++k) {
            if (AmbientIndex(stage.ambientIdList[k]) < ambients)
                kept.push_back(stage.ambientIdList[k]);
            else
                r.Error(Index(sp, k), std::string(TrackIDName(stage.ambientIdList[k])) +
                                          " names an ambient this world does not have; it is dropped");
        }
        if (kept.empty()) {
            r.Error(sp, std::string("a stage needs at least one ambient; ") + TrackIDName(t.worldBlockID) +
                            " is used");
            kept.push_back(t.worldBlockID);
        }
        stage.ambientIdList = std::move(kept);
    }
}

void ReadPool(Reader& r, const json& v, const std::string& path, PoolData& pool) {
    static const FieldTable<PoolData> fields = {
        {"objType",
         [](Reader& rr, const json& e, const std::string& p, PoolData& o) {
             PoolObjectType t;
             if (e.is_string() && PoolObjectTypeFromName(e.get<std::string>().c_str(), t) &&
                 t != PoolObjectType::Count)
                 o.objType = t;
             else
                 rr.Error(p,
                          "expected the name of a pooled object kind (for example TrafficVehicle), found " +
                              Reader::Describe(e) + "; the default " + PoolObjectTypeName(o.objType) +
                              " is used");
         }},
        {"templates",
         [](Reader& rr, const json& e, const std::string& p, PoolData& o) {
             ReadArray(rr, e, p, o.templates, ReadPrefab);
             std::erase(o.templates, nullptr);
         }},
        {"quantity", IntField(&PoolData::quantity, 1)},
    };
    ReadObject(r, v, path, pool, fields);
}

void ReadWorld(Reader& r, const json& v, const std::string& path, GameSetup::WorldInfo& w) {
    using WI = GameSetup::WorldInfo;
    static const FieldTable<WI> fields = {
        {"worldName", StringField(&WI::worldName)},
        {"xpNeededToUnlock", IntField(&WI::xpNeededToUnlock, 0)},
        {"coinsNeededToUnlock", IntField(&WI::coinsNeededToUnlock, 0)},
        {"worldIcon", StringField(&WI::worldIcon)},
        {"skyboxMat", StringField(&WI::skyboxMat)},
        {"trafficDirection", [](Reader& rr, const json& e, const std::string& p,
                                WI& o) { ReadEnum(rr, e, p, o.trafficDirection, kTrafficNames); }},
        {"inGameMusic", StringField(&WI::inGameMusic)},
        {"trafficTemplates", [](Reader& rr, const json& e, const std::string& p,
                                WI& o) { ReadPool(rr, e, p, o.trafficTemplates); }},
        {"lanesToBlock",
         [](Reader& rr, const json& e, const std::string& p, WI& o) {
             std::vector<char> flags;
             if (ReadArray(rr, e, p, flags, [](Reader& r3, const json& x, const std::string& xp, char& f) {
                     bool b = false;
                     ReadBool(r3, x, xp, b);
                     f = b ? 1 : 0;
                 }))
                 o.lanesToBlock.assign(flags.begin(), flags.end());
         }},
        {"includeRoadBlock", [](Reader& rr, const json& e, const std::string& p,
                                WI& o) { ReadBool(rr, e, p, o.includeRoadBlock); }},
        {"laneCount", IntField(&WI::laneCount, 3, 6)},
        {"trackInfo", [](Reader& rr, const json& e, const std::string& p,
                         WI& o) { ReadTrackData(rr, e, p, o.trackInfo); }},
    };
    w = GameSetup::WorldInfo();
    ReadObject(r, v, path, w, fields);

    if (w.laneCount > 5)
        r.Warning(Field(path, "laneCount"), "the spawner places traffic in the first five lanes only");
    // The spawner reads five lane slots; a world never has fewer flags than lanes.
    const size_t slots = static_cast<size_t>(std::max(5, w.laneCount));
    if (w.lanesToBlock.size() < slots) w.lanesToBlock.resize(slots, false);
    int marked = 0;
    for (bool b : w.lanesToBlock) marked += b ? 1 : 0;
    if (marked > 3) {
        r.Error(Field(path, "lanesToBlock"), "at most three lanes may be blocked, found " +
                                                 std::to_string(marked) + "; no lane is blocked");
        w.lanesToBlock.assign(slots, false);
    } else if (w.trafficDirection == GameSetup::TrafficDirection::AvoidLaneCustom) {
        bool anyFree = false;
        for (int i = 0; i + 1 < w.laneCount && i < 5; ++i)
            anyFree = anyFree || !w.lanesToBlock[static_cast<size_t>(i)];
        if (!anyFree) {
            r.Error(Field(path, "lanesToBlock"), "traffic needs at least one free lane among the first " +
                                                     std::to_string(w.laneCount - 1) +
                                                     "; no lane is blocked");
            w.lanesToBlock.assign(slots, false);
        }
    }
}

void ReadSetup(Reader& r, const json& v, GameSetup& g) {
    static const FieldTable<GameSetup> fields = {
        {"GameCars", [](Reader& rr, const json& e, const std::string& p,
                        GameSetup& o) { ReadArray(rr, e, p, o.GameCars, ReadCar); }},
        {"worldInfo",
         [](Reader& rr, const json& e, const std::string& p, GameSetup& o) {
             ReadArray(rr, e, p, o.worldInfo, ReadWorld);
             if (o.worldInfo.size() > static_cast<size_t>(GameSetup::MAX_WORLDS)) {
                 rr.Error(p, "at most " + std::to_string(GameSetup::MAX_WORLDS) + " worlds, found " +
                                 std::to_string(o.worldInfo.size()) +
                                 "; the ones after the tenth are dropped");
                 o.worldInfo.resize(GameSetup::MAX_WORLDS);
             }
         }},
        {"dailyRewardPrices", IntArrayField(&GameSetup::dailyRewardPrices, 0)},
        {"boostersPrices", IntArrayField(&GameSetup::boostersPrices, 0)},
        {"saveMeFuelPrices",
         [](Reader& rr, const json& e, const std::string& p, GameSetup& o) {
             std::vector<int> prices = o.saveMeFuelPrices;
             IntArrayField(&GameSetup::saveMeFuelPrices, 0)(rr, e, p, o);
             if (o.saveMeFuelPrices.empty()) {
                 rr.Error(p, "a revive needs at least one price; the default prices are used");
                 o.saveMeFuelPrices = prices;
             }
         }},
        {"freeFuelCount", IntField(&GameSetup::freeFuelCount, 0)},
        {"freeCoinCount", IntField(&GameSetup::freeCoinCount, 0)},
    };
    ReadObject(r, v, "", g, fields);
    if (g.boostersPrices.size() < 5) {
        r.Error("boostersPrices", "needs one price per booster (5), found " +
                                      std::to_string(g.boostersPrices.size()) + "; the missing ones are 0");
        g.boostersPrices.resize(5, 0);
    }
}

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

}  // namespace

// ---- records ------------------------------------------------------------------------------------------

GameSetup::WorldInfo::WorldInfo() {
    FillDefaultValues(trackInfo);
}

void GameSetup::WorldInfo::SetLaneCount(GameSetup::LaneCount value) {
    int n = static_cast<int>(value);
    if (n >= 5 && n != laneCount) lanesToBlock.assign(static_cast<size_t>(n), false);
    laneCount = n;
}

void GameSetup::WorldInfo::SetLaneBlockValues(bool val, int index) {
    if (index < 0 || index >= static_cast<int>(lanesToBlock.size())) return;
    if (val) {
        int marked = 0;
        for (bool b : lanesToBlock) marked += b ? 1 : 0;
        if (marked >= 3) return;
    }
    lanesToBlock[static_cast<size_t>(index)] = val;
}

void GameSetup::FillDefaultValues(TrackData& out) {
    out = TrackData();
    out.worldBlockID = TrackID::WORLD1_A;
    EndlessTrackData ambient;
    ambient.trackStartID = TrackID::WORLD1_A;
    ambient.blocks.push_back(nullptr);
    out.trackDataList.push_back(std::move(ambient));
    out.randomSetSize = 1;
    out.minDistance = 250;
    out.distForDeletion = 10;
    out.relaxDeltaTimeMin = 50;
    out.relaxDeltaTimeMax = 100;
    out.noRelaxAfterMeters = 0;
    StageConfiguration stage;
    stage.ambientIdList.push_back(TrackID::WORLD1_A);
    stage.minDurationInMeters = 50000;
    stage.maxDurationInMeters = 60000;
    stage.minSingleAmbientDurationInMeters = 2000;
    stage.maxSingleAmbientDurationInMeters = 3000;
    out.stageConfiguration.push_back(std::move(stage));
}

int GameSetup::WorldCount() {
    if (worldInfo.empty()) {
        worldInfo.emplace_back();
        boostersPrices.assign(5, 0);
    }
    return static_cast<int>(worldInfo.size());
}

void GameSetup::SetWorldCount(int n) {
    if (n > MAX_WORLDS || n <= static_cast<int>(worldInfo.size())) return;
    while (static_cast<int>(worldInfo.size()) < n) worldInfo.emplace_back();
}

void GameSetup::RemoveAtIndex(int i) {
    if (i < 0 || i >= static_cast<int>(worldInfo.size())) return;
    worldInfo.erase(worldInfo.begin() + i);
}

// ---- loading ------------------------------------------------------------------------------------------

std::unique_ptr<GameSetup> GameSetup::LoadFromText(std::string_view text, const std::string& sourceName) {
    auto setup = std::make_unique<GameSetup>();
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        auto [line, column] = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
        std::string what = e.what();
        // The library's text repeats the position; keep only its explanation.
        size_t at = what.find("column");
        size_t colon = at == std::string::npos ? std::string::npos : what.find(": ", at);
        if (colon != std::string::npos) what = what.substr(colon + 2);
        engine::Log::Errorf(sourceName, ": syntax error at line ", line, ", column ", column, ": ", what,
                            "; the default configuration is used");
        return setup;
    }
    Reader reader(sourceName);
    ReadSetup(reader, doc, *setup);
    return setup;
}

std::unique_ptr<GameSetup> GameSetup::LoadFromFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        engine::Log::Warningf("The configuration '", path, "' is missing; the default configuration is used");
        return std::make_unique<GameSetup>();
    }
    std::ostringstream text;
    text << f.rdbuf();
    return LoadFromText(text.str(), path);
}

std::string GameSetup::AssetPath() {
    const std::string& root = engine::Application::ResourcesPath();
    return root.empty() ? std::string("GameSetup.json") : root + "/GameSetup.json";
}

namespace {
void EnsureResetHook() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    // The asset is read again by the next engine (its resources folder may differ).
    engine::Engine::AddResetHook([] { Cached().reset(); });
}
}  // namespace

GameSetup* GameSetup::Instance() {
    EnsureResetHook();
    auto& cached = Cached();
    if (!cached) cached = LoadFromFile(AssetPath());
    return cached.get();
}

void GameSetup::SetInstance(std::unique_ptr<GameSetup> setup) {
    EnsureResetHook();
    Cached() = std::move(setup);
}

// ---- names --------------------------------------------------------------------------------------------

engine::PrefabPtr PrefabByName(const std::string& name) {
    if (name.empty()) return nullptr;
    if (engine::PrefabPtr p = engine::PrefabRegistry::Get(name)) return p;
    return std::make_shared<engine::Prefab>(name, [name](engine::GameObject& root) {
        if (engine::PrefabPtr p = engine::PrefabRegistry::Get(name)) {
            p->Build(root);
            return;
        }
        engine::Log::Errorf("The prefab '", name, "' named in the configuration is not registered");
    });
}

const char* TrafficDirectionName(GameSetup::TrafficDirection d) {
    int i = static_cast<int>(d);
    return i >= 0 && i < 4 ? kTrafficNames[i] : "?";
}

const char* TrackIDName(TrackID id) {
    int i = static_cast<int>(id);
    return i >= 0 && i < 12 ? kTrackIDNames[i] : "?";
}

}  // namespace game
