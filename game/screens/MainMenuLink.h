#pragma once
// What the pages ask of the main menu, which sits above them (start-up): put its loading bar back to
// empty and stopped (a race paused or left), and show its main canvas again (the way back from the
// map to the menu). The main menu registers itself when it is created; without one (runs that start
// at the map with no menu, unit tests) nothing happens.
namespace game {

class MainMenuLink {
public:
    virtual ~MainMenuLink() = default;

    static MainMenuLink& Get();
    // Whether a main menu is registered.
    static bool Present();
    static void Register(MainMenuLink* menu);
    static void Unregister(MainMenuLink* menu);  // only if it is the registered one

    // The menu's Play bar: back to 0 and stopped.
    virtual void ResetLoadingBar() {}
    // The menu's own canvas over the map again.
    virtual void ShowMainCanvas() {}
    // Whether the menu's canvas (or its loading panel) is in front of the pages: the menu takes the
    // keys then.
    virtual bool MainCanvasShown() const { return false; }
};

}  // namespace game
