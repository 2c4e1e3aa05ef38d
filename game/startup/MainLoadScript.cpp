/*
 * Decides each frame whether the map's back button shows, and passes its click to the page
 * manager. The wish comes from backWanted, which newmainmenus sets when Play is pressed.
 */
#include "game/startup/MainLoadScript.h"

#include "game/screens/MainMenuLink.h"
#include "game/screens/PopupsMan.h"
#include "game/screens/UIManager.h"

namespace game {

void MainLoadScript::Awake() {
    if (!BackButton) return;
    if (auto* button = BackButton->GetComponent<engine::ui::Button>())
        button->OnClick().AddListener([] {
            if (UIManager* pages = UIManager::ExistingInstance()) pages->backkkk();
        });
}

void MainLoadScript::Start() {
    MainLoadScript_ins = this;
}

void MainLoadScript::Update() {
    if (!BackButton) return;
    const UIManager* pages = UIManager::ExistingInstance();
    const bool onMap = pages && pages->CurrentPage() == UIPages::Map && pages->mapPage &&
                       pages->mapPage->ActiveInHierarchy() &&
                       !(pages->popupsMan && pages->popupsMan->AnyPanelShown());
    // newmainmenus counts its loading layer as the canvas being shown, so the button stays hidden
    // until the bar is done.
    const bool show = backWanted && onMap && !MainMenuLink::Get().MainCanvasShown();
    if (BackButton->ActiveSelf() != show) BackButton->SetActive(show);
}

}  // namespace game
