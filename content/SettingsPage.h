#pragma once
// The settings page: what a desktop player expects to set (display, keys, sound, quality, interface),
// stored in the profile store. Opened from the main menu's options.
namespace engine {
class GameObject;
}

namespace content {

// Builds the page, hidden; SetActive(true) on the returned object opens it, its back button (or
// Escape) closes it. There is one settings page, drawn on a canvas of its own over every page and
// menu whatever `parent` is given: a second call returns the first page.
engine::GameObject* BuildSettingsPage(engine::GameObject* parent);
// The page once built (null before).
engine::GameObject* SettingsPageObject();

}  // namespace content
