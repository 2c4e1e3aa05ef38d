#pragma once
// The JSON summary a run writes with --report. Subsystems add their own sections.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class RunReport {
public:
    using Section = std::function<nlohmann::json()>;
    // Adds (or replaces) a named section, filled when the report is written.
    static void AddSection(std::string_view name, Section fill);
    static void RemoveSection(std::string_view name);
    // Writes every section into `report` (sections that throw are reported as errors).
    static void Fill(nlohmann::json& report);
    static void Clear();
};

}  // namespace engine
