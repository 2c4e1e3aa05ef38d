#pragma once
// The settings page: what a desktop player expects to set (display, keys, sound, quality, interface),
// stored in the profile store. Opened from the main menu's options.
namespace engine {
class GameObject;
}

namespace content {

// Builds the page under `parent`, hidden; SetActive(true) on the returned object opens it, its back
// button closes it.
// There is one settings page: a second call returns the first page.
engine::GameObject* BuildSettingsPage(engine::GameObject* parent);
// The page once built (null before).
engine::GameObject* SettingsPageObject();

}  // namespace content
