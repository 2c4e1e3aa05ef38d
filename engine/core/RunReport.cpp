/*
 * Keeps one process-wide table of named callbacks and runs them in name order when the report is
 * built. Nothing is computed on registration, so whatever a callback refers to must live until
 * Fill or have its section removed first.
 */
#include "engine/core/RunReport.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::map<std::string, RunReport::Section, std::less<>>& Sections() {
    static std::map<std::string, RunReport::Section, std::less<>> s;
    return s;
}
}  // namespace

void RunReport::AddSection(std::string_view name, Section fill) {
    Sections()[std::string(name)] = std::move(fill);
}
void RunReport::RemoveSection(std::string_view name) {
    auto it = Sections().find(name);
    if (it != Sections().end()) Sections().erase(it);
}
void RunReport::Fill(nlohmann::json& report) {
    for (auto& [name, fill] : Sections()) {
        try {
            // The right side is evaluated first, so a section that throws adds no key.
            report[name] = fill();
        } catch (const std::exception& e) {
            Log::Errorf("Report section '", name, "' failed: ", e.what());
        }
    }
}
void RunReport::Clear() {
    Sections().clear();
}

}  // namespace engine
