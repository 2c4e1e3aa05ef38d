/*
 * Connects an optional exit button to a confirmation panel; asking and declining merely show or
 * hide that panel, and the application quits from the yes answer alone.
 */
#include "game/startup/quita.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace game {

void quita::Awake() {
    if (qxitbutton) qxitbutton->OnClick().AddListener([this] { onexitbutton(); });
}

void quita::onexitbutton() {
    if (quitpanel) quitpanel->SetActive(true);
}

void quita::yesbutton() {
    engine::Log::Info("Quitting: the player confirmed the exit");
    engine::Application::Quit();
}

void quita::onno() {
    if (quitpanel) quitpanel->SetActive(false);
}

}  // namespace game
