/*
 * Holds one unowned pointer to the registered menu and hands out a do-nothing base object while
 * there is none.
 */
#include "game/screens/MainMenuLink.h"

namespace game {
namespace {
MainMenuLink noMenu;
MainMenuLink* current = nullptr;
}  // namespace

MainMenuLink& MainMenuLink::Get() {
    return current ? *current : noMenu;
}
bool MainMenuLink::Present() {
    return current != nullptr;
}
void MainMenuLink::Register(MainMenuLink* menu) {
    current = menu;
}
void MainMenuLink::Unregister(MainMenuLink* menu) {
    // A late call from a replaced menu leaves its successor registered.
    if (current == menu) current = nullptr;
}

}  // namespace game
