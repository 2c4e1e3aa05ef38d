#include "content/TrackBlocks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/art/Art.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessObject.h"
#include "game/track/GameSetup.h"
#include "game/track/LevelObject.h"
#include "game/track/Mark.h"

namespace content {

using nlohmann::json;

namespace {

std::vector<BlockDef>& Registered() {
    static std::vector<BlockDef> r;
    return r;
}

struct Problem {
    std::string text;
};

float Num(const json& j, const char* key, float def) {
    if (!j.contains(key)) return def;
    if (!j[key].is_number()) throw Problem{std::string("'") + key + "' must be a number"};
    return j[key].get<float>();
}

std::string Text(const json& j, const char* key, const std::string& def) {
    if (!j.contains(key)) return def;
    if (!j[key].is_string()) throw Problem{std::string("'") + key + "' must be a text"};
    return j[key].get<std::string>();
}

engine::Vec3 Size(const json& j) {
    if (!j.contains("size")) return {1, 1, 1};
    const json& s = j["size"];
    if (!s.is_array() || s.size() != 3 || !s[0].is_number() || !s[1].is_number() || !s[2].is_number())
        throw Problem{"'size' must be three numbers"};
    engine::Vec3 v{s[0].get<float>(), s[1].get<float>(), s[2].get<float>()};
    if (v.x <= 0 || v.y <= 0 || v.z <= 0) throw Problem{"'size' must be positive"};
    return v;
}

std::vector<std::string> Names(const json& j, const char* key) {
    std::vector<std::string> out;
    if (!j.contains(key)) return out;
    if (!j[key].is_array()) throw Problem{std::string("'") + key + "' must be a list of block names"};
    for (const auto& n : j[key]) {
        if (!n.is_string()) throw Problem{std::string("'") + key + "' must be a list of block names"};
        out.push_back(n.get<std::string>());
    }
    return out;
}

template <typename E, size_t N>
E Enum(const json& j, const char* key, E def, const char* const (&names)[N]) {
    if (!j.contains(key)) return def;
    if (!j[key].is_string()) throw Problem{std::string("'") + key + "' must be a text"};
    std::string v = j[key].get<std::string>();
    for (size_t i = 0; i < N; ++i)
        if (v == names[i]) return static_cast<E>(i);
    std::string all;
    for (size_t i = 0; i < N; ++i) all += (i ? ", " : "") + std::string(names[i]);
    throw Problem{std::string("'") + key + "' is '" + v + "', expected one of " + all};
}

// The road of a world is painted with that world's lanes.
int LaneCountOfWorld(int worldIndex) {
    game::GameSetup* setup = game::GameSetup::Instance();
    if (setup && worldIndex >= 0 && worldIndex < static_cast<int>(setup->worldInfo.size()))
        return setup->worldInfo[static_cast<size_t>(worldIndex)].laneCount;
    return 5;
}

uint32_t Hash(const std::string& s, uint32_t salt) {
    uint32_t h = 2166136261u ^ salt;
    for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

BlockDef ParseBlock(const json& b, int worldIndex, float width, const std::string& file) {
    if (!b.is_object()) throw Problem{"a block must be an object"};
    BlockDef d;
    d.file = file;
    d.worldIndex = worldIndex;
    d.width = width;
    d.name = Text(b, "name", "");
    if (d.name.empty()) throw Problem{"a block needs a 'name'"};
    d.length = Num(b, "length", 50);
    if (d.length <= 0) throw Problem{"'length' must be above 0"};
    float marks = Num(b, "marks", std::max(1.0f, std::floor(d.length / 25.0f)));
    if (marks < 1 || marks != std::floor(marks))
        throw Problem{"'marks' must be a whole number of at least 1"};
    d.marks = static_cast<int>(marks);
    static const char* const freq[] = {"Lowest", "Low", "Medium", "High", "Highest"};
    static const char* const cache[] = {"Small", "Medium", "Big"};
    d.frequency = Enum(b, "frequency", game::EndlessBlock::Frequency::Medium, freq);
    d.cacheSize = Enum(b, "cacheSize", game::EndlessBlock::CacheSize::Small, cache);
    if (b.contains("excludeFromRelax")) {
        if (!b["excludeFromRelax"].is_boolean()) throw Problem{"'excludeFromRelax' must be true or false"};
        d.excludeFromRelax = b["excludeFromRelax"].get<bool>();
    }
    if (b.contains("layers")) {
        if (!b["layers"].is_array()) throw Problem{"'layers' must be a list"};
        for (const auto& l : b["layers"]) {
            if (!l.is_object()) throw Problem{"a layer must be an object"};
            game::EndlessBlock::Layer layer;
            layer.name = Text(l, "name", "Layer");
            layer.diffMin = static_cast<int>(Num(l, "diffMin", 1));
            layer.diffMax = static_cast<int>(Num(l, "diffMax", 100));
            if (layer.diffMin > layer.diffMax)
                throw Problem{"layer '" + layer.name + "' has diffMin above diffMax"};
            d.layers.push_back(layer);
        }
        if (d.layers.size() > 32) throw Problem{"a block has at most 32 layers"};
    }
    if (!b.contains("exits") || !b["exits"].is_array() || b["exits"].empty())
        throw Problem{"a block needs at least one exit in 'exits'"};
    if (b["exits"].size() > 1)
        throw Problem{"blocks of this kind have one exit (forks are not authored in data)"};
    for (const auto& e : b["exits"]) {
        if (!e.is_object()) throw Problem{"an exit must be an object"};
        d.exits.push_back({Names(e, "whiteList"), Names(e, "blackList")});
    }
    auto layerMask = [&](const json& item) {
        std::vector<std::string> names = Names(item, "layers");
        int mask = 0;
        for (const auto& n : names) {
            auto it =
                std::find_if(d.layers.begin(), d.layers.end(), [&](const auto& l) { return l.name == n; });
            if (it == d.layers.end()) throw Problem{"scenery names the unknown layer '" + n + "'"};
            mask |= 1 << static_cast<int>(it - d.layers.begin());
        }
        return mask;
    };
    if (b.contains("scenery")) {
        if (!b["scenery"].is_array()) throw Problem{"'scenery' must be a list"};
        uint32_t n = 0;
        for (const auto& item : b["scenery"]) {
            if (!item.is_object()) throw Problem{"a scenery item must be an object"};
            std::string kind = Text(item, "kind", "");
            if (kind.empty()) throw Problem{"a scenery item needs a 'kind'"};
            engine::Vec3 size = Size(item);
            int mask = layerMask(item);
            if (item.contains("every")) {
                // A row along the road: every `every` meters from `start`, `offset` from the centre line.
                float every = Num(item, "every", 0);
                if (every <= 0) throw Problem{"'every' of a scenery row must be above 0"};
                float start = Num(item, "start", every * 0.5f);
                float offset = Num(item, "offset", 12);
                std::string sides = Text(item, "sides", "both");
                if (sides != "both" && sides != "left" && sides != "right")
                    throw Problem{"'sides' is '" + sides + "', expected both, left or right"};
                if (offset < d.width * 0.5f + size.x * 0.5f)
                    throw Problem{"a row of '" + kind + "' at offset " + std::to_string(offset) +
                                  " stands on the road"};
                for (float z = start; z < d.length; z += every) {
                    if (sides != "right")
                        d.scenery.push_back({kind, {-offset, 0, z}, size, mask, Hash(d.name, n++)});
                    if (sides != "left")
                        d.scenery.push_back({kind, {offset, 0, z}, size, mask, Hash(d.name, n++)});
                }
            } else {
                engine::Vec3 p{Num(item, "x", 0), 0, Num(item, "z", 0)};
                if (std::fabs(p.x) < d.width * 0.5f + size.x * 0.5f)
                    throw Problem{"scenery '" + kind + "' at x " + std::to_string(p.x) +
                                  " stands on the road"};
                d.scenery.push_back({kind, p, size, mask, Hash(d.name, n++)});
            }
        }
    }
    return d;
}

}  // namespace

std::vector<BlockDef> ParseBlockFile(std::string_view text, const std::string& fileName) {
    std::vector<BlockDef> out;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        engine::Log::Errorf("Track blocks file '", fileName, "': ", e.what());
        return out;
    }
    try {
        if (!doc.is_object()) throw Problem{"the file must hold an object"};
        int worldIndex = static_cast<int>(Num(doc, "worldIndex", 0));
        if (!doc.contains("ambients") || !doc["ambients"].is_array())
            throw Problem{"'ambients' must be a list"};
        for (const auto& a : doc["ambients"]) {
            if (!a.is_object() || !a.contains("blocks") || !a["blocks"].is_array())
                throw Problem{"every ambient needs a 'blocks' list"};
            float width = Num(a, "width", 17.5f);
            if (width <= 0) throw Problem{"'width' must be above 0"};
            size_t index = 0;
            for (const auto& b : a["blocks"]) {
                ++index;
                try {
                    out.push_back(ParseBlock(b, worldIndex, width, fileName));
                } catch (const Problem& p) {
                    std::string name = b.is_object() && b.contains("name") && b["name"].is_string()
                                           ? b["name"].get<std::string>()
                                           : "#" + std::to_string(index);
                    engine::Log::Errorf("Track blocks file '", fileName, "': block '", name, "': ", p.text,
                                        "; the block is left out");
                }
            }
        }
    } catch (const Problem& p) {
        engine::Log::Errorf("Track blocks file '", fileName, "': ", p.text);
    } catch (const json::exception& e) {
        engine::Log::Errorf("Track blocks file '", fileName, "': ", e.what());
    }
    return out;
}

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
    block->links.emplace_back(entry->AddComponent<game::EndlessBlockLink>());

    game::Mark* prev = nullptr;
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
        GameObject* so = child("Scenery" + std::to_string(i) + "_" + s.kind, s.position);
        art::BuildScenery(*so, s.kind, engine::Vec3::Zero(), s.size, s.seed, style);
        so->AddComponent<game::EndlessObject>()->layersMask = s.layersMask;
    }
}

void RegisterBlockPrefab(const BlockDef& def) {
    engine::PrefabRegistry::Add(std::make_shared<engine::Prefab>(
        def.name, [def](engine::GameObject& root) { BuildBlock(root, def); }));
}

int RegisterTrackBlocks(const std::string& directory) {
    namespace fs = std::filesystem;
    std::vector<BlockDef> all;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(directory, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    if (ec) {
        engine::Log::Errorf("Track blocks folder '", directory, "' cannot be read: ", ec.message());
        return 0;
    }
    std::sort(files.begin(), files.end());
    std::map<std::string, std::string> seen;
    for (const auto& f : files) {
        std::ifstream in(f);
        std::stringstream ss;
        ss << in.rdbuf();
        for (BlockDef& d : ParseBlockFile(ss.str(), f.filename().string())) {
            auto [it, fresh] = seen.emplace(d.name, d.file);
            if (!fresh) {
                engine::Log::Errorf("Track blocks file '", d.file, "': block '", d.name,
                                    "' is already defined in '", it->second, "'; the second one is left out");
                continue;
            }
            all.push_back(std::move(d));
        }
    }
    for (const BlockDef& d : all)
        for (const ExitDef& e : d.exits)
            for (const auto* list : {&e.whiteList, &e.blackList})
                for (const auto& n : *list)
                    if (!seen.count(n))
                        engine::Log::Errorf("Track blocks file '", d.file, "': block '", d.name,
                                            "': an exit list names the unknown block '", n, "'");
    for (const BlockDef& d : all) RegisterBlockPrefab(d);
    Registered() = all;
    return static_cast<int>(all.size());
}

int RegisterTrackBlocks() {
    std::string base = engine::Application::ResourcesPath();
    if (base.empty()) base = LANESHIFT_CONTENT_DIR;
    return RegisterTrackBlocks(base + "/blocks");
}

const std::vector<BlockDef>& RegisteredBlocks() {
    return Registered();
}

}  // namespace content
