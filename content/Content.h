#pragma once
// What the content library gives the executable: every layer, prefab and scene, built from the data
// files and the game's components. Choosing the platform (window, renderer, sound device) is the
// executable's business (app/Platform.h).
#include <string>

namespace content {

struct ContentOptions {
    // The content folder (GameSetup.json, blocks/). Empty: the source tree's (SourceContentFolder()).
    std::string folder;
    // The main scene carries the attract drive (until the race is playable).
    bool demoDrive = false;
    int world = 0;            // world the main scene starts in (the attract drive drives there)
    int previewWorld = 0;     // world of the art and vehicle preview scenes
    int previewCar = 0;       // 1..9: the vehicle preview shows that player car
    int previewTraffic = -1;  // 0..12: the vehicle preview shows that traffic model
    bool previewKit = false;  // the vehicle preview shows the whole road kit
    bool previewLights = false;
    bool previewEffects = false;
    std::string previewPage;  // the main scene opens this page (PreviewPageNames())
    bool pages = false;       // the main scene carries the game's pages
    bool boot = false;        // the launch runs through the start-up scenes to the main menu
};

// The content folder of the source tree this build was made from (development runs and tests).
std::string SourceContentFolder();
// Registers layers, tags, prefabs and scenes. Safe to call more than once; the last options count.
void RegisterContent(const ContentOptions& options = {});

}  // namespace content
