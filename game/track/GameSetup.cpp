/*
 * Turns the JSON configuration into GameSetup records and owns the one shared copy. Each record
 * has a read function that pairs field names with setters in a static table and hands it to
 * ReadObject, so the calls nest as the data does: setup, worlds, track data, then ambients and
 * stages. Rules that link several fields are checked after the table has run, and values that
 * break them are replaced, usually with a report. Instance loads the shared copy on first use, and
 * an engine reset drops it.
 */
#include "game/track/GameSetup.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/core/DataReader.h"

namespace game {
namespace {
using json = Json;

// TrackIDName indexes this table by the integer value of the id, so the order of the names has to
// follow the enumerators.
constexpr const char* kTrackIDNames[] = {"WORLD1_A", "WORLD1_B", "WORLD1_C", "WORLD1_D",
                                         "WORLD2_A", "WORLD2_B", "WORLD2_C", "WORLD2_D",
                                         "WORLD3_A", "WORLD3_B", "WORLD3_C", "WORLD3_D"};
// The order follows the values of TrafficDirection, 0 to 3, since TrafficDirectionName uses the
// value as the index.
constexpr const char* kTrafficNames[] = {"OneWay", "TwoWay", "AvoidLaneCustom", "AskUser"};

// As a local static the pointer is constructed on the first call, so it is ready whoever asks
// first, even another static initialiser.
std::unique_ptr<GameSetup>& Cached() {
    static std::unique_ptr<GameSetup> setup;
    return setup;
}

// ---- reading -------------------------------------------------------------------------------------------

using Reader = DataReader;

// The ranges of the configuration's numbers. Wide enough for any sensible world, narrow enough that a
// typo cannot make start-up allocate without end (the generator sizes its block pools from distances).
constexpr Range<int> kPrice{0, 1'000'000'000};
constexpr Range<int> kExperience{0, 1'000'000};
// The bounds match the LaneCount enumerators, so the cast in WorldInfo::LaneCount() gives a named
// value for every count in this range.
constexpr Range<int> kLaneCount{3, 6};
constexpr Range<int> kPoolQuantity{1, 100};
constexpr Range<int> kRandomSetSize{1, 100};
constexpr Range<int> kFreeFuel{0, 1000};
constexpr Range<double> kLookAhead{0, 5000};         // minDistance, metres
constexpr Range<double> kDeletionDistance{0, 1000};  // distForDeletion, metres
constexpr Range<double> kRelaxInterval{0, 3600};     // seconds
constexpr Range<double> kRunMeters{0, 10'000'000};
constexpr Range<double> kStageMeters{1, 10'000'000};
constexpr Range<double> kSingleAmbientMeters{-1, 10'000'000};  // -1: no single-ambient spells

// A prefab name, or null for an empty slot.
bool ReadPrefab(Reader& r, const json& v, const std::string& path, engine::PrefabPtr& out) {
    // Null is a legal value that clears the slot, while any other non-string is reported and
    // leaves the slot as it was.
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (!v.is_string()) {
        r.Mismatch(path, "a prefab name or null", v);
        return false;
    }
    // A name that is not registered yet still gives a non-null prefab, so a misspelt name is
    // noticed only when that prefab is built.
    out = PrefabByName(v.get<std::string>());
    return true;
}

// Gives the enum lookup the signature ReadArray expects of an element reader, so ids can be read
// singly or as a list.
bool ReadTrackID(Reader& r, const json& v, const std::string& path, TrackID& out) {
    return r.Enum(v, path, out, kTrackIDNames);
}

// Turns a member pointer into a field reader for the tables below. The result of ReadPrefab can be
// ignored because a mismatch has already been reported there.
template <typename T>
FieldReader<T> PrefabField(engine::PrefabPtr T::*m) {
    return [m](Reader& r, const json& v, const std::string& p, T& o) { ReadPrefab(r, v, p, o.*m); };
}

// ---- the records ------------------------------------------------------------------------------------

int AmbientIndex(TrackID id) {
    // Ids come in groups of four per world, so the result is the place within the group: WORLD3_B
    // has the value 9 and gives 1. Values from 12 to 23 are first lowered by 12, so 13 gives 1 as
    // well.
    int t = static_cast<int>(id);
    if (t > 11) t -= 12;
    if (t >= 8)
        t -= 8;
    else if (t >= 4)
        t -= 4;
    return t;
}

void ReadCar(Reader& r, const json& v, const std::string& path, GameSetup::CarData& car) {
    // Being static, the table is built on the first call and reused for every later car; the other
    // readers do the same.
    static const FieldTable<GameSetup::CarData> fields = {
        {"car", PrefabField(&GameSetup::CarData::car)},
        {"garagePreview", PrefabField(&GameSetup::CarData::garagePreview)},
        {"carThumbnail", StringField(&GameSetup::CarData::carThumbnail)},
    };
    ReadObject(r, v, path, car, fields);
}

// Null entries in blocks are kept as empty slots, unlike the templates of a pool, from which
// ReadPool removes them.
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

// Checks each field on its own. Whether the listed ambients exist is decided in ReadTrackData,
// where the world's ambient list is known.
void ReadStage(Reader& r, const json& v, const std::string& path, StageConfiguration& s) {
    static const FieldTable<StageConfiguration> fields = {
        {"ambientIdList", [](Reader& rr, const json& e, const std::string& p,
                             StageConfiguration& o) { ReadArray(rr, e, p, o.ambientIdList, ReadTrackID); }},
        {"minDurationInMeters", FloatField(&StageConfiguration::minDurationInMeters, kStageMeters)},
        {"maxDurationInMeters", FloatField(&StageConfiguration::maxDurationInMeters, kStageMeters)},
        {"minSingleAmbientDurationInMeters",
         FloatField(&StageConfiguration::minSingleAmbientDurationInMeters, kSingleAmbientMeters)},
        {"maxSingleAmbientDurationInMeters",
         FloatField(&StageConfiguration::maxSingleAmbientDurationInMeters, kSingleAmbientMeters)},
    };
    ReadObject(r, v, path, s, fields);
}

// The checks after the table build on each other: the ambient list is settled first because its
// size limits the ids, then worldBlockID, which in turn is the fallback for stages left without an
// ambient.
void ReadTrackData(Reader& r, const json& v, const std::string& path, GameSetup::TrackData& t) {
    using TD = GameSetup::TrackData;
    static const FieldTable<TD> fields = {
        {"worldBlockID", [](Reader& rr, const json& e, const std::string& p,
                            TD& o) { ReadTrackID(rr, e, p, o.worldBlockID); }},
        {"trackDataList", [](Reader& rr, const json& e, const std::string& p,
                             TD& o) { ReadArray(rr, e, p, o.trackDataList, ReadAmbient); }},
        {"randomSetSize", IntField(&TD::randomSetSize, kRandomSetSize)},
        {"minDistance", FloatField(&TD::minDistance, kLookAhead)},
        {"distForDeletion", FloatField(&TD::distForDeletion, kDeletionDistance)},
        {"relaxDeltaTimeMin", FloatField(&TD::relaxDeltaTimeMin, kRelaxInterval)},
        {"relaxDeltaTimeMax", FloatField(&TD::relaxDeltaTimeMax, kRelaxInterval)},
        {"noRelaxAfterMeters", FloatField(&TD::noRelaxAfterMeters, kRunMeters)},
        {"stageConfiguration", [](Reader& rr, const json& e, const std::string& p,
                                  TD& o) { ReadArray(rr, e, p, o.stageConfiguration, ReadStage); }},
    };
    ReadObject(r, v, path, t, fields);

    // What the generator and the stage controller rely on.
    GameSetup::TrackData defaults;
    // A plain TrackData has empty lists; this call gives it the one ambient and one stage used as
    // replacements below.
    GameSetup::FillDefaultValues(defaults);
    if (t.trackDataList.empty()) {
        r.Error(FieldPath(path, "trackDataList"),
                "a world needs at least one ambient; the default ambient is used");
        t.trackDataList = defaults.trackDataList;
    }
    // AmbientIndex tells only four places apart, 0 to 3, so a fifth ambient would have no index of
    // its own.
    if (t.trackDataList.size() > 4) {
        r.Error(FieldPath(path, "trackDataList"),
                "a world has at most four ambients; the ones after the fourth are dropped");
        t.trackDataList.resize(4);
    }
    const int ambients = static_cast<int>(t.trackDataList.size());
    for (int i = 0; i < ambients; ++i) {
        EndlessTrackData& a = t.trackDataList[static_cast<size_t>(i)];
        // Only the place within the group is compared, so WORLD2_B is accepted at index 1 of any
        // world. A mismatch is reported, and the entry is kept unchanged.
        if (AmbientIndex(a.trackStartID) != i)
            r.Warning(IndexPath(FieldPath(path, "trackDataList"), static_cast<size_t>(i)) + ".trackStartID",
                      std::string(TrackIDName(a.trackStartID)) + " names ambient " +
                          std::to_string(AmbientIndex(a.trackStartID) + 1) +
                          " of a world but stands at position " + std::to_string(i + 1));
        if (a.blocks.empty()) a.blocks.push_back(nullptr);  // one empty slot, as a new ambient has
    }
    // With two ambients the valid places are 0 and 1, so WORLD1_C, at place 2, is replaced by the
    // id of the first ambient.
    if (AmbientIndex(t.worldBlockID) >= ambients) {
        r.Error(FieldPath(path, "worldBlockID"),
                std::string(TrackIDName(t.worldBlockID)) + " names an ambient this world does not have; " +
                    TrackIDName(t.trackDataList[0].trackStartID) + " is used");
        t.worldBlockID = t.trackDataList[0].trackStartID;
    }
    // The limits can cross when a file sets only one of them: a minimum of 120 against the default
    // maximum of 100 becomes the interval 100 to 120.
    if (t.relaxDeltaTimeMax < t.relaxDeltaTimeMin) {
        r.Error(FieldPath(path, "relaxDeltaTimeMax"), "is below relaxDeltaTimeMin; the two are swapped");
        std::swap(t.relaxDeltaTimeMin, t.relaxDeltaTimeMax);
    }
    if (t.stageConfiguration.empty()) {
        r.Error(FieldPath(path, "stageConfiguration"),
                "a world needs at least one stage; the default stage is used");
        t.stageConfiguration = defaults.stageConfiguration;
    }
    for (size_t s = 0; s < t.stageConfiguration.size(); ++s) {
        StageConfiguration& stage = t.stageConfiguration[s];
        const std::string sp = IndexPath(FieldPath(path, "stageConfiguration"), s) + ".ambientIdList";
        // Filtering into a second list leaves the indices of the first untouched, so the k in a
        // reported path still points at the entry concerned.
        std::vector<TrackID> kept;
        for (size_t k = 0; k < stage.ambientIdList.size(); ++k) {
            if (AmbientIndex(stage.ambientIdList[k]) < ambients)
                kept.push_back(stage.ambientIdList[k]);
            else
                r.Error(IndexPath(sp, k), std::string(TrackIDName(stage.ambientIdList[k])) +
                                              " names an ambient this world does not have; it is dropped");
        }
        // Covers both a list that was empty from the start and one whose entries were all dropped
        // above.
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
             // The order of the tests matters: the text is fetched only from a string, and t is
             // read only after the lookup has succeeded. Count is refused even if the lookup knows
             // it.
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
             // Empty slots are removed so that they do not stand among the templates. A prefab
             // whose name is not registered yet is not null and stays.
             std::erase(o.templates, nullptr);
         }},
        {"quantity", IntField(&PoolData::quantity, kPoolQuantity)},
    };
    ReadObject(r, v, path, pool, fields);
}

void ReadWorld(Reader& r, const json& v, const std::string& path, GameSetup::WorldInfo& w) {
    using WI = GameSetup::WorldInfo;
    static const FieldTable<WI> fields = {
        {"worldName", StringField(&WI::worldName)},
        {"xpNeededToUnlock", IntField(&WI::xpNeededToUnlock, kExperience)},
        {"coinsNeededToUnlock", IntField(&WI::coinsNeededToUnlock, kPrice)},
        {"worldIcon", StringField(&WI::worldIcon)},
        {"skyboxMat", StringField(&WI::skyboxMat)},
        {"trafficDirection", [](Reader& rr, const json& e, const std::string& p,
                                WI& o) { rr.Enum(e, p, o.trafficDirection, kTrafficNames); }},
        {"inGameMusic", StringField(&WI::inGameMusic)},
        {"trafficTemplates", [](Reader& rr, const json& e, const std::string& p,
                                WI& o) { ReadPool(rr, e, p, o.trafficTemplates); }},
        {"lanesToBlock",
         [](Reader& rr, const json& e, const std::string& p, WI& o) {
             // std::vector<bool> packs its elements and cannot hand out a bool reference, so the
             // flags are read as chars and copied afterwards. The copy is made only when ReadArray
             // reports success; otherwise the earlier flags remain.
             std::vector<char> flags;
             if (ReadArray(rr, e, p, flags, [](Reader& r3, const json& x, const std::string& xp, char& f) {
                     bool b = false;
                     r3.Bool(x, xp, b);
                     f = b ? 1 : 0;
                 }))
                 o.lanesToBlock.assign(flags.begin(), flags.end());
         }},
        {"includeRoadBlock", BoolField(&WI::includeRoadBlock)},
        {"laneCount", IntField(&WI::laneCount, kLaneCount)},
        {"trackInfo", [](Reader& rr, const json& e, const std::string& p,
                         WI& o) { ReadTrackData(rr, e, p, o.trackInfo); }},
    };
    // Starts from a fresh default world, so fields the file does not set hold defaults and nothing
    // is carried over from the object passed in.
    w = GameSetup::WorldInfo();
    ReadObject(r, v, path, w, fields);

    if (w.laneCount > 5)
        r.Warning(FieldPath(path, "laneCount"), "the spawner places traffic in the first five lanes only");
    // The spawner reads five lane slots; a world never has fewer flags than lanes.
    const size_t slots = static_cast<size_t>(std::max(5, w.laneCount));
    // Only pads, with unblocked lanes: three flags for a three-lane world become five, and five
    // flags for a six-lane world become six. A longer list keeps its length here.
    if (w.lanesToBlock.size() < slots) w.lanesToBlock.resize(slots, false);
    int marked = 0;
    // Counts every flag in the list, including those beyond the lane count, so four marks in a
    // three-lane world also clear them all.
    for (bool b : w.lanesToBlock) marked += b ? 1 : 0;
    if (marked > 3) {
        r.Error(FieldPath(path, "lanesToBlock"), "at most three lanes may be blocked, found " +
                                                     std::to_string(marked) + "; no lane is blocked");
        w.lanesToBlock.assign(slots, false);
    } else if (w.trafficDirection == GameSetup::TrafficDirection::AvoidLaneCustom) {
        bool anyFree = false;
        // The last lane does not count as free: three lanes look at 0 and 1, five lanes at 0 to 3,
        // and six lanes at 0 to 4. As no more than three marks get this far, the check can only
        // fail with three or four lanes, for example three lanes with 0 and 1 blocked.
        for (int i = 0; i + 1 < w.laneCount && i < 5; ++i)
            anyFree = anyFree || !w.lanesToBlock[static_cast<size_t>(i)];
        if (!anyFree) {
            r.Error(FieldPath(path, "lanesToBlock"), "traffic needs at least one free lane among the first " +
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
             // The cut comes after the entries have been read, so problems inside the dropped
             // worlds are reported too.
             if (o.worldInfo.size() > static_cast<size_t>(GameSetup::MAX_WORLDS)) {
                 rr.Error(p, "at most " + std::to_string(GameSetup::MAX_WORLDS) + " worlds, found " +
                                 std::to_string(o.worldInfo.size()) +
                                 "; the ones after the tenth are dropped");
                 o.worldInfo.resize(GameSetup::MAX_WORLDS);
             }
         }},
        {"dailyRewardPrices", IntArrayField(&GameSetup::dailyRewardPrices, kPrice)},
        {"boostersPrices", IntArrayField(&GameSetup::boostersPrices, kPrice)},
        {"saveMeFuelPrices",
         [](Reader& rr, const json& e, const std::string& p, GameSetup& o) {
             // The reader overwrites the field, so the defaults are copied beforehand; an empty
             // array in the file would otherwise leave no price to restore.
             std::vector<int> prices = o.saveMeFuelPrices;
             IntArrayField(&GameSetup::saveMeFuelPrices, kPrice)(rr, e, p, o);
             if (o.saveMeFuelPrices.empty()) {
                 rr.Error(p, "a revive needs at least one price; the default prices are used");
                 o.saveMeFuelPrices = prices;
             }
         }},
        {"freeFuelCount", IntField(&GameSetup::freeFuelCount, kFreeFuel)},
        {"freeCoinCount", IntField(&GameSetup::freeCoinCount, kPrice)},
    };
    ReadObject(r, v, "", g, fields);
    // Two prices such as 100 and 200 become 100, 200, 0, 0, 0. Additional prices beyond five are
    // kept.
    if (g.boostersPrices.size() < 5) {
        r.Error("boostersPrices", "needs one price per booster (5), found " +
                                      std::to_string(g.boostersPrices.size()) + "; the missing ones are 0");
        g.boostersPrices.resize(5, 0);
    }
}

}  // namespace

// ---- records ------------------------------------------------------------------------------------------

GameSetup::WorldInfo::WorldInfo() {
    // Replaces the member initialisers of TrackData with the world defaults; randomSetSize, for
    // instance, goes from 5 to 1 and noRelaxAfterMeters from 2000 to 0.
    FillDefaultValues(trackInfo);
}

void GameSetup::WorldInfo::SetLaneCount(GameSetup::LaneCount value) {
    int n = static_cast<int>(value);
    // Has to run before laneCount is assigned, as it compares with the old count. Going from 6
    // lanes to 4 keeps all six flags and their marks, while going from 4 to 5 starts with five
    // cleared flags.
    if (n >= 5 && n != laneCount) lanesToBlock.assign(static_cast<size_t>(n), false);
    laneCount = n;
}

void GameSetup::WorldInfo::SetLaneBlockValues(bool val, int index) {
    if (index < 0 || index >= static_cast<int>(lanesToBlock.size())) return;
    if (val) {
        int marked = 0;
        for (bool b : lanesToBlock) marked += b ? 1 : 0;
        // If the lane itself is one of the three, returning here changes nothing, since it is
        // marked already.
        if (marked >= 3) return;
    }
    lanesToBlock[static_cast<size_t>(index)] = val;
}

void GameSetup::FillDefaultValues(TrackData& out) {
    // Clears whatever the caller passed in; without this the ambient and the stage below would be
    // appended to existing lists.
    out = TrackData();
    out.worldBlockID = TrackID::WORLD1_A;
    EndlessTrackData ambient;
    ambient.trackStartID = TrackID::WORLD1_A;
    // One null entry stands for an empty block slot, so the block list is not empty.
    ambient.blocks.push_back(nullptr);
    out.trackDataList.push_back(std::move(ambient));
    out.randomSetSize = 1;
    out.minDistance = 250;
    out.distForDeletion = 10;
    out.relaxDeltaTimeMin = 50;
    out.relaxDeltaTimeMax = 100;
    out.noRelaxAfterMeters = 0;
    StageConfiguration stage;
    // Names the same id as the single ambient above, so the defaults satisfy the rules
    // ReadTrackData applies to loaded worlds.
    stage.ambientIdList.push_back(TrackID::WORLD1_A);
    stage.minDurationInMeters = 50000;
    stage.maxDurationInMeters = 60000;
    stage.minSingleAmbientDurationInMeters = 2000;
    stage.maxSingleAmbientDurationInMeters = 3000;
    out.stageConfiguration.push_back(std::move(stage));
}

int GameSetup::WorldCount() {
    // A query that may write: on an empty list it adds a world and overwrites the booster prices.
    // The result is therefore at least 1, and GameCore::CurrentWorldInfo relies on that to use
    // index 0.
    if (worldInfo.empty()) {
        worldInfo.emplace_back();
        boostersPrices.assign(5, 0);
    }
    return static_cast<int>(worldInfo.size());
}

void GameSetup::SetWorldCount(int n) {
    // A target above the limit is ignored rather than cut to it: asking for 12 leaves the list as
    // it is. Growing may reallocate the list, so references to worlds must not be held across this
    // call.
    if (n > MAX_WORLDS || n <= static_cast<int>(worldInfo.size())) return;
    while (static_cast<int>(worldInfo.size()) < n) worldInfo.emplace_back();
}

void GameSetup::RemoveAtIndex(int i) {
    if (i < 0 || i >= static_cast<int>(worldInfo.size())) return;
    // Later worlds move down by one, so after removing index 1 the former world 2 is world 1, and
    // an index stored elsewhere names another world.
    worldInfo.erase(worldInfo.begin() + i);
}

// ---- loading ------------------------------------------------------------------------------------------

std::unique_ptr<GameSetup> GameSetup::LoadFromText(std::string_view text, const std::string& sourceName) {
    // Created before parsing, so a failed parse returns an untouched default object instead of
    // null.
    auto setup = std::make_unique<GameSetup>();
    Reader reader(sourceName);
    json doc;
    if (!reader.Parse(text, doc, "the default configuration is used")) return setup;
    ReadSetup(reader, doc, *setup);
    return setup;
}

std::unique_ptr<GameSetup> GameSetup::LoadFromFile(const std::string& path) {
    // Binary mode passes the bytes on without newline translation.
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        engine::Log::Warningf("The configuration '", path, "' is missing; the default configuration is used");
        // The world list of this object is still empty; the first WorldCount() call adds a default
        // world.
        return std::make_unique<GameSetup>();
    }
    std::ostringstream text;
    text << f.rdbuf();
    return LoadFromText(text.str(), path);
}

std::string GameSetup::AssetPath() {
    const std::string& root = engine::Application::ResourcesPath();
    // Without a resources folder the name is relative to the working directory; adding the slash
    // would point at the root of the file system.
    return root.empty() ? std::string("GameSetup.json") : root + "/GameSetup.json";
}

namespace {
void EnsureResetHook() {
    // Both Instance and SetInstance come through here, and the flag keeps a second hook from being
    // added.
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
    // Both outcomes of LoadFromFile give an object, so the result is not null. The cache keeps
    // ownership: callers must not delete the pointer or keep it across SetInstance or an engine
    // reset.
    if (!cached) cached = LoadFromFile(AssetPath());
    return cached.get();
}

void GameSetup::SetInstance(std::unique_ptr<GameSetup> setup) {
    EnsureResetHook();
    // Destroys the previous configuration at once, so pointers and references into it become
    // invalid here.
    Cached() = std::move(setup);
}

// ---- names --------------------------------------------------------------------------------------------

engine::PrefabPtr PrefabByName(const std::string& name) {
    if (name.empty()) return nullptr;
    if (engine::PrefabPtr p = engine::PrefabRegistry::Get(name)) return p;
    // The name is captured by value because the prefab can outlive the string passed in. The
    // registry is asked again at each build, so a prefab registered after the configuration was
    // read is still found.
    return std::make_shared<engine::Prefab>(name, [name](engine::GameObject& root) {
        if (engine::PrefabPtr p = engine::PrefabRegistry::Get(name)) {
            p->Build(root);
            return;
        }
        // A name still unknown at build time is logged, and this function adds nothing to the root
        // object.
        engine::Log::Errorf("The prefab '", name, "' named in the configuration is not registered");
    });
}

const char* TrafficDirectionName(GameSetup::TrafficDirection d) {
    int i = static_cast<int>(d);
    // The range check keeps a value cast from an unknown integer from reading past the table.
    return i >= 0 && i < 4 ? kTrafficNames[i] : "?";
}

const char* TrackIDName(TrackID id) {
    int i = static_cast<int>(id);
    // Ids from 12 upwards have no entry and appear as "?" in reports, although AmbientIndex still
    // accepts them.
    return i >= 0 && i < 12 ? kTrackIDNames[i] : "?";
}

}  // namespace game
