/*
 * Turns the JSON block files of a folder into prefabs for the endless track. RegisterTrackBlocks()
 * reads the files in sorted order, ParseBlockFile() checks each text and returns the sound blocks
 * as BlockDefs, and the prefab registered for each def runs BuildBlock() on its root. The readers
 * in between share one DataReader per file and compare its error count before and after a step, so
 * a block is reported with as many of its problems as can be found and then left out whole.
 */
#include "content/TrackBlocks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "content/Content.h"
#include "content/art/Art.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/core/DataReader.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessObject.h"
#include "game/track/GameSetup.h"
#include "game/track/LevelObject.h"
#include "game/track/Mark.h"

namespace content {

namespace {

// A static inside a function exists from its first use, whatever the order in which other statics
// are set up.
std::vector<BlockDef>& Registered() {
    static std::vector<BlockDef> r;
    return r;
}

using game::DataReader;
using game::FieldPath;
using game::IndexPath;
using game::Json;
using game::Range;

// What a block file may hold. A road wider than 200 m, a block longer than a kilometre or a row of
// scenery every few centimetres is a typo, and would make the game build without end.
constexpr Range<int> kWorldIndex{0, game::GameSetup::MAX_WORLDS - 1};
constexpr Range<double> kWidth{1, 200};
constexpr Range<double> kLength{1, 1000};
constexpr Range<int> kMarks{1, 100};
constexpr Range<int> kDifficulty{0, 1000};
constexpr Range<double> kSize{0.01, 200};
// With blocks of at most 1000 m, a step of 2 m or more keeps a row to 500 places, or 1000 items
// when it stands on both sides.
constexpr Range<double> kEvery{2, 1000};
constexpr Range<double> kOffset{0, 500};
constexpr Range<double> kSideways{-500, 500};
// Scenery keeps its layers as bits of one int, one bit for each layer, so 32 is as many as fit.
constexpr size_t kMaxLayers = 32;

// Reads `key` of `object` with `read` when it is there; an absent key keeps the default.
template <typename Read>
void Optional(const Json& object, const char* key, const std::string& path, Read read) {
    // A key that is there with the value null still goes to `read`; only an absent key keeps the
    // default.
    auto it = object.find(key);
    if (it != object.end()) read(*it, FieldPath(path, key));
}

void ReadNames(DataReader& r, const Json& v, const std::string& path, std::vector<std::string>& out) {
    game::ReadArray(
        r, v, path, out,
        [](DataReader& rr, const Json& e, const std::string& ep, std::string& n) { rr.Name(e, ep, n); });
}

engine::Vec3 ReadSize(DataReader& r, const Json& item, const std::string& path) {
    // An absent size gives 1 by 1 by 1. A size of the wrong shape is reported and also comes back
    // as this default.
    engine::Vec3 v{1, 1, 1};
    Optional(item, "size", path, [&](const Json& s, const std::string& p) {
        if (!s.is_array() || s.size() != 3) {
            r.Mismatch(p, "three numbers", s);
            return;
        }
        r.Float(s[0], IndexPath(p, 0), v.x, kSize);
        r.Float(s[1], IndexPath(p, 1), v.y, kSize);
        r.Float(s[2], IndexPath(p, 2), v.z, kSize);
    });
    return v;
}

// The road of a world is painted with that world's lanes.
int LaneCountOfWorld(int worldIndex) {
    // Falls back to five lanes when there is no GameSetup or its worldInfo has no such world.
    game::GameSetup* setup = game::GameSetup::Instance();
    if (setup && worldIndex >= 0 && worldIndex < static_cast<int>(setup->worldInfo.size()))
        return setup->worldInfo[static_cast<size_t>(worldIndex)].laneCount;
    return 5;
}

uint32_t Hash(const std::string& s, uint32_t salt) {
    // FNV-1a over the bytes, with the salt mixed into the start value. The same name and salt give
    // the same seed on each run, and two salts never give the same seed for one name. The cast
    // keeps bytes above 127 from being sign-extended where char is signed.
    uint32_t h = 2166136261u ^ salt;
    for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// The order of the layers matters: a layer's position in d.layers is its bit number in the
// scenery's masks.
void ReadLayers(DataReader& r, const Json& v, const std::string& path, BlockDef& d) {
    if (!v.is_array()) {
        r.Mismatch(path, "a list of layers", v);
        return;
    }
    if (v.size() > kMaxLayers) {
        r.Error(path, "a block has at most " + std::to_string(kMaxLayers) + " layers, found " +
                          std::to_string(v.size()) + "; " + r.Consequence(""));
        return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string lp = IndexPath(path, i);
        // A bad entry does not stop the loop, so the layers after it are checked and reported in
        // the same run.
        if (!r.ExpectObject(v[i], lp)) continue;
        r.WarnUnknownFields(v[i], lp, {"name", "diffMin", "diffMax"});
        game::EndlessBlock::Layer layer;
        Optional(v[i], "name", lp, [&](const Json& e, const std::string& p) { r.Name(e, p, layer.name); });
        Optional(v[i], "diffMin", lp,
                 [&](const Json& e, const std::string& p) { r.Int(e, p, layer.diffMin, kDifficulty); });
        Optional(v[i], "diffMax", lp,
                 [&](const Json& e, const std::string& p) { r.Int(e, p, layer.diffMax, kDifficulty); });
        // Equal limits are allowed, which gives a layer for a single difficulty.
        if (layer.diffMin > layer.diffMax)
            r.Error(FieldPath(lp, "diffMin"),
                    "layer '" + layer.name + "' has diffMin above diffMax; " + r.Consequence(""));
        d.layers.push_back(layer);
    }
}

// Accepts exactly one exit; none, or more than one, is an error and leaves d.exits empty. Both
// lists in the exit may be absent.
void ReadExits(DataReader& r, const Json& b, const std::string& path, BlockDef& d) {
    const std::string ep = FieldPath(path, "exits");
    auto it = b.find("exits");
    if (it == b.end() || !it->is_array() || it->empty()) {
        r.Error(ep, "a block needs at least one exit in 'exits'; " + r.Consequence(""));
        return;
    }
    if (it->size() > 1) {
        r.Error(ep,
                "blocks of this kind have one exit (forks are not authored in data); " + r.Consequence(""));
        return;
    }
    const Json& e = (*it)[0];
    const std::string xp = IndexPath(ep, 0);
    if (!r.ExpectObject(e, xp)) return;
    r.WarnUnknownFields(e, xp, {"whiteList", "blackList"});
    ExitDef exit;
    Optional(e, "whiteList", xp,
             [&](const Json& v, const std::string& p) { ReadNames(r, v, p, exit.whiteList); });
    Optional(e, "blackList", xp,
             [&](const Json& v, const std::string& p) { ReadNames(r, v, p, exit.blackList); });
    d.exits.push_back(std::move(exit));
}

// One scenery item, or a row of them along the road.
void ReadScenery(DataReader& r, const Json& item, const std::string& path, BlockDef& d, uint32_t& n) {
    // `n` runs through all items of the block, so each piece placed gets a seed of its own. Needs
    // the width, length and layers of `d` to be read already.
    if (!r.ExpectObject(item, path)) return;
    // Problems found from here on are only counted at first, so the other fields are still
    // checked; the item is dropped further down if the count has risen.
    const int before = r.ErrorCount();
    r.WarnUnknownFields(item, path,
                        {"kind", "size", "layers", "every", "start", "offset", "sides", "x", "z"});
    std::string kind;
    auto kindIt = item.find("kind");
    if (kindIt == item.end())
        r.Missing(FieldPath(path, "kind"), "the kind of scenery");
    else
        r.Name(*kindIt, FieldPath(path, "kind"), kind);
    const engine::Vec3 size = ReadSize(r, item, path);
    // Stays 0 when the item names no layers. With the layers "trees" and "signs" in that order,
    // naming "signs" gives 2 and naming both gives 3.
    int mask = 0;
    Optional(item, "layers", path, [&](const Json& v, const std::string& p) {
        std::vector<std::string> names;
        ReadNames(r, v, p, names);
        for (size_t i = 0; i < names.size(); ++i) {
            auto at = std::find_if(d.layers.begin(), d.layers.end(),
                                   [&](const auto& l) { return l.name == names[i]; });
            if (at == d.layers.end())
                r.Error(IndexPath(p, i),
                        "scenery names the unknown layer '" + names[i] + "'; " + r.Consequence(""));
            else
                mask |= 1 << static_cast<int>(at - d.layers.begin());
        }
    });
    const Range<double> along{0, d.length};
    if (item.contains("every")) {
        // A row along the road: every `every` meters from `start`, `offset` from the centre line.
        float every = 0, start = 0, offset = 12;
        std::string sides = "both";
        r.Float(item["every"], FieldPath(path, "every"), every, kEvery);
        // A row starts half a step in unless the file says otherwise: `every` 20 on a block of 100
        // m gives 10, 30, 50, 70 and 90.
        start = every * 0.5f;
        Optional(item, "start", path,
                 [&](const Json& v, const std::string& p) { r.Float(v, p, start, along); });
        Optional(item, "offset", path,
                 [&](const Json& v, const std::string& p) { r.Float(v, p, offset, kOffset); });
        Optional(item, "sides", path, [&](const Json& v, const std::string& p) {
            if (r.String(v, p, sides) && sides != "both" && sides != "left" && sides != "right")
                r.Error(p, "'sides' is '" + sides + "', expected both, left or right; " + r.Consequence(""));
        });
        // Must come before the loop: a refused `every` can still be 0, and the loop would then
        // never advance.
        if (r.ErrorCount() != before) return;
        // The item's inner side has to clear the road's edge, so half of each width is added. On a
        // road of 17.5 an item 1 wide needs an offset of at least 9.25, and the default of 12 does
        // for items up to 6.5 wide.
        if (offset < d.width * 0.5f + size.x * 0.5f) {
            r.Error(FieldPath(path, "offset"), "a row of '" + kind + "' at offset " +
                                                   game::NumberText(offset) + " stands on the road; " +
                                                   r.Consequence(""));
            return;
        }
        for (float z = start; z < d.length; z += every) {
            // The left side is negative x. Each side takes its own number from `n`, so a pair does
            // not share a seed.
            if (sides != "right") d.scenery.push_back({kind, {-offset, 0, z}, size, mask, Hash(d.name, n++)});
            if (sides != "left") d.scenery.push_back({kind, {offset, 0, z}, size, mask, Hash(d.name, n++)});
        }
    } else {
        engine::Vec3 p{0, 0, 0};
        Optional(item, "x", path,
                 [&](const Json& v, const std::string& fp) { r.Float(v, fp, p.x, kSideways); });
        Optional(item, "z", path, [&](const Json& v, const std::string& fp) { r.Float(v, fp, p.z, along); });
        if (r.ErrorCount() != before) return;
        // Since x starts at 0, the middle of the road, an item without an 'x' is refused here too.
        if (std::fabs(p.x) < d.width * 0.5f + size.x * 0.5f) {
            r.Error(FieldPath(path, "x"), "scenery '" + kind + "' at x " + game::NumberText(p.x) +
                                              " stands on the road; " + r.Consequence(""));
            return;
        }
        d.scenery.push_back({kind, p, size, mask, Hash(d.name, n++)});
    }
}

// One block; false (with every problem logged) when it is to be left out.
bool ReadBlock(DataReader& r, const Json& b, const std::string& path, BlockDef& d) {
    // Until the name is known, messages can only speak of "the block"; the second scope below
    // takes over with the name.
    DataReader::LeaveOutScope unnamed(r, "the block");
    if (!r.ExpectObject(b, path)) return false;
    auto nameIt = b.find("name");
    if (nameIt == b.end()) {
        r.Missing(FieldPath(path, "name"), "the block's name");
        return false;
    }
    if (!r.Name(*nameIt, FieldPath(path, "name"), d.name)) return false;
    DataReader::LeaveOutScope scope(r, "the block '" + d.name + "'");
    const int before = r.ErrorCount();
    r.WarnUnknownFields(b, path,
                        {"name", "length", "marks", "frequency", "cacheSize", "excludeFromRelax", "layers",
                         "exits", "scenery"});
    Optional(b, "length", path,
             [&](const Json& v, const std::string& p) { r.Float(v, p, d.length, kLength); });
    // One mark for each full 25 m, and at least one: 60 m gives 2 and 20 m gives 1. The length has
    // to be read first for this default to fit.
    d.marks = std::max(1, static_cast<int>(std::floor(d.length / 25.0f)));
    Optional(b, "marks", path, [&](const Json& v, const std::string& p) { r.Int(v, p, d.marks, kMarks); });
    static const char* const freq[] = {"Lowest", "Low", "Medium", "High", "Highest"};
    static const char* const cache[] = {"Small", "Medium", "Big"};
    Optional(b, "frequency", path,
             [&](const Json& v, const std::string& p) { r.Enum(v, p, d.frequency, freq); });
    Optional(b, "cacheSize", path,
             [&](const Json& v, const std::string& p) { r.Enum(v, p, d.cacheSize, cache); });
    Optional(b, "excludeFromRelax", path,
             [&](const Json& v, const std::string& p) { r.Bool(v, p, d.excludeFromRelax); });
    // Before the scenery, which looks its layers up by name in d.layers.
    Optional(b, "layers", path, [&](const Json& v, const std::string& p) { ReadLayers(r, v, p, d); });
    ReadExits(r, b, path, d);
    if (r.ErrorCount() != before) return false;  // the scenery is placed along a sound block only
    Optional(b, "scenery", path, [&](const Json& v, const std::string& p) {
        if (!v.is_array()) {
            r.Mismatch(p, "a list of scenery items", v);
            return;
        }
        // Starts at 0 for each block, so the seeds depend only on the block's name and the order
        // of its items. Inserting an item changes the seeds of those after it.
        uint32_t n = 0;
        for (size_t i = 0; i < v.size(); ++i) ReadScenery(r, v[i], IndexPath(p, i), d, n);
    });
    // One bad scenery item is enough to leave the whole block out.
    return r.ErrorCount() == before;
}

// One ambient's blocks; a problem with the ambient itself leaves all of them out.
void ReadAmbient(DataReader& r, const Json& a, const std::string& path, int worldIndex,
                 const std::string& file, std::vector<BlockDef>& out) {
    DataReader::LeaveOutScope scope(r, "the ambient");
    if (!r.ExpectObject(a, path)) return;
    r.WarnUnknownFields(a, path, {"prefix", "width", "blocks"});
    float width = 17.5f;
    // A bad width is acted on only after 'blocks' has been checked, so that both problems are
    // reported in one run.
    bool ok = true;
    Optional(a, "width", path,
             [&](const Json& v, const std::string& p) { ok = r.Float(v, p, width, kWidth); });
    auto blocks = a.find("blocks");
    if (blocks == a.end()) {
        r.Missing(FieldPath(path, "blocks"), "a list of blocks");
        return;
    }
    if (!blocks->is_array()) {
        r.Mismatch(FieldPath(path, "blocks"), "a list of blocks", *blocks);
        return;
    }
    if (!ok) return;
    for (size_t i = 0; i < blocks->size(); ++i) {
        // File, world and width come from the levels above and are set before ReadBlock, which
        // needs the width to keep scenery off the road. A bad block is skipped by itself and the
        // others go on.
        BlockDef d;
        d.file = file;
        d.worldIndex = worldIndex;
        d.width = width;
        if (ReadBlock(r, (*blocks)[i], IndexPath(FieldPath(path, "blocks"), i), d))
            out.push_back(std::move(d));
    }
}

}  // namespace

// Works on the text alone and registers nothing. What is wrong goes through the reader, and the
// result holds the blocks that passed, so it may be empty.
std::vector<BlockDef> ParseBlockFile(std::string_view text, const std::string& fileName) {
    std::vector<BlockDef> out;
    DataReader r(fileName);
    Json doc;
    if (!r.Parse(text, doc, "no block of the file is used")) return out;
    DataReader::LeaveOutScope scope(r, "every block of the file");
    if (!r.ExpectObject(doc, "")) return out;
    r.WarnUnknownFields(doc, "", {"worldIndex", "ambients"});
    int worldIndex = 0;
    bool ok = true;
    Optional(doc, "worldIndex", "",
             [&](const Json& v, const std::string& p) { ok = r.Int(v, p, worldIndex, kWorldIndex); });
    auto ambients = doc.find("ambients");
    if (ambients == doc.end()) {
        r.Missing("ambients", "a list of ambients");
        return out;
    }
    if (!ambients->is_array()) {
        r.Mismatch("ambients", "a list of ambients", *ambients);
        return out;
    }
    // Nothing is read from the ambients under a refused worldIndex, because each block would carry
    // the wrong world.
    if (!ok) return out;
    for (size_t i = 0; i < ambients->size(); ++i)
        ReadAmbient(r, (*ambients)[i], IndexPath("ambients", i), worldIndex, fileName, out);
    return out;
}

// Fills `root` with the block's links, its chain of marks, the road and the scenery. All children
// are placed relative to the root, with the entry at z 0 and the exit at z `length`.
void BuildBlock(engine::GameObject& root, const BlockDef& def) {
    using engine::GameObject;
    auto child = [&](const std::string& name, engine::Vec3 local) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(root.transform(), false);
        go->transform()->SetLocalPosition(local);
        return go;
    };
    auto* block = root.AddComponent<game::EndlessBlock>();
    block->frequency = def.frequency;
    block->cacheSize = def.cacheSize;
    block->excludeFromRelax = def.excludeFromRelax;
    block->layers = def.layers;

    GameObject* entry = child("Entry", {0, 0, 0});
    // The entry goes in first, so links[0] is the entry and the exits follow from links[1].
    block->links.emplace_back(entry->AddComponent<game::EndlessBlockLink>());

    game::Mark* prev = nullptr;
    // The marks share the length evenly: 100 m with 4 marks gives a step of 25 and marks at 0, 25,
    // 50 and 75, the last reaching to 100. `marks` must be at least 1, which ReadBlock sees to.
    float step = def.length / static_cast<float>(def.marks);
    for (int k = 0; k < def.marks; ++k) {
        GameObject* mo = child("Mark" + std::to_string(k), {0, 0, step * static_cast<float>(k)});
        auto* m = mo->AddComponent<game::Mark>();
        m->type = game::Mark::MarkType::Rect;
        m->lengthOrRadius = step;
        m->width = def.width;
        auto* lo = mo->AddComponent<game::LevelObject>();
        lo->category = "tokens";
        lo->layersMask = 1;
        // The marks are chained in both directions; the one without a predecessor becomes the
        // block's firstToken.
        if (prev) {
            prev->nextLinks.emplace_back(m);
            m->prevLinks.emplace_back(prev);
        } else {
            block->firstToken = m;
        }
        prev = m;
    }
    for (size_t j = 0; j < def.exits.size(); ++j) {
        GameObject* eo = child("Exit" + std::to_string(j), {0, 0, def.length});
        auto* link = eo->AddComponent<game::EndlessBlockLink>();
        // Names are looked up when the block is built, not when it is registered, so a list may
        // name a block that is registered later. A name the registry does not know is passed over
        // here.
        for (const auto& n : def.exits[j].whiteList)
            if (auto p = engine::PrefabRegistry::Get(n)) link->whiteList.push_back(p);
        for (const auto& n : def.exits[j].blackList)
            if (auto p = engine::PrefabRegistry::Get(n)) link->blackList.push_back(p);
        block->links.emplace_back(link);
    }
    const art::WorldStyle& style = art::StyleForWorld(def.worldIndex);
    art::RoadPiece road;
    road.length = def.length;
    road.width = def.width;
    road.lanes = LaneCountOfWorld(def.worldIndex);
    art::BuildRoadVisual(root, road, style);
    for (size_t i = 0; i < def.scenery.size(); ++i) {
        const SceneryDef& s = def.scenery[i];
        // The child already stands at the item's position, so the scenery is built at zero inside
        // it. The stored seed is passed on with each build of the block.
        GameObject* so = child("Scenery" + std::to_string(i) + "_" + s.kind, s.position);
        art::BuildScenery(*so, s.kind, engine::Vec3::Zero(), s.size, s.seed, style);
        so->AddComponent<game::EndlessObject>()->layersMask = s.layersMask;
    }
}

void RegisterBlockPrefab(const BlockDef& def) {
    // The lambda holds its own copy of the def, so the prefab does not depend on the caller's
    // list.
    engine::PrefabRegistry::Add(std::make_shared<engine::Prefab>(
        def.name, [def](engine::GameObject& root) { BuildBlock(root, def); }));
}

// Returns the number of blocks registered, or 0 when the folder cannot be read; in that case the
// list from an earlier call stays as it was.
int RegisterTrackBlocks(const std::string& directory) {
    namespace fs = std::filesystem;
    std::vector<BlockDef> all;
    std::error_code ec;
    std::vector<fs::path> files;
    // With the error code passed in, a folder that cannot be opened gives an empty loop rather
    // than an exception, and `ec` is tested after it.
    for (const auto& e : fs::directory_iterator(directory, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    if (ec) {
        engine::Log::Errorf("Track blocks folder '", directory, "' cannot be read: ", ec.message());
        return 0;
    }
    // The order in which a folder lists its files is unspecified. Sorting makes it repeatable
    // which of two blocks with the same name is kept.
    std::sort(files.begin(), files.end());
    // Block name to the file that defined it first.
    std::map<std::string, std::string> seen;
    for (const auto& f : files) {
        std::ifstream in(f);
        std::stringstream ss;
        ss << in.rdbuf();
        for (BlockDef& d : ParseBlockFile(ss.str(), f.filename().string())) {
            // emplace leaves an existing entry alone, so it->second names the file of the block
            // that is kept. The name is copied here, before `d` is moved into `all`.
            auto [it, fresh] = seen.emplace(d.name, d.file);
            if (!fresh) {
                engine::Log::Errorf("Track blocks file '", d.file, "': block '", d.name,
                                    "' is already defined in '", it->second, "'; the second one is left out");
                continue;
            }
            all.push_back(std::move(d));
        }
    }
    // Needs a pass of its own after all files are read, because an exit may name a block from a
    // later file. It only logs: the block is registered all the same. A block that was left out
    // counts as unknown here.
    for (const BlockDef& d : all)
        for (const ExitDef& e : d.exits)
            for (const auto* list : {&e.whiteList, &e.blackList})
                for (const auto& n : *list)
                    if (!seen.count(n))
                        engine::Log::Errorf("Track blocks file '", d.file, "': block '", d.name,
                                            "': an exit list names the unknown block '", n, "'");
    for (const BlockDef& d : all) RegisterBlockPrefab(d);
    // Replaces the list and does not add to it, so RegisteredBlocks() tells of the latest folder
    // that could be read.
    Registered() = all;
    return static_cast<int>(all.size());
}

int RegisterTrackBlocks() {
    std::string base = engine::Application::ResourcesPath();
    // Without a resources path, the blocks come from the content folder of the sources.
    if (base.empty()) base = SourceContentFolder();
    return RegisterTrackBlocks(base + "/blocks");
}

const std::vector<BlockDef>& RegisteredBlocks() {
    // A reference to the live list, whose contents change with the next RegisterTrackBlocks().
    return Registered();
}

}  // namespace content
