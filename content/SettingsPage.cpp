#include "content/SettingsPage.h"

#include "content/ScreenKit.h"

namespace content {

using namespace kit;

engine::GameObject* BuildSettingsPage(engine::GameObject* parent) {
    engine::GameObject* page = Page(parent, "SettingsPage", "SETTINGS", palette::kPanel);
    engine::ui::Button* back =
        Btn(page, "SettingsBackBtn", "BACK", {0, 1}, {20, -110}, {180, 80}, palette::kGrey);
    back->OnClick().AddListener([page] { page->SetActive(false); });
    return page;
}

}  // namespace content
