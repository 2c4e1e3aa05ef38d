/*
 * Holds one process-wide, non-owning pointer to the UI's draw source, null until set.
 */
#include "engine/render/UiDrawData.h"

namespace engine {
namespace {
UiDrawSource* g_source = nullptr;
}
void SetUiDrawSource(UiDrawSource* source) {
    g_source = source;
}
UiDrawSource* GetUiDrawSource() {
    return g_source;
}
}  // namespace engine
