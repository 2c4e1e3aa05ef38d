// The UI keeps its draw data between frames: an unchanged screen makes nothing again, a change makes
// again only the widgets it touches, and what is kept always matches a build from scratch.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

namespace {

using namespace engine::ui;

// Checks how much of the UI's draw data is made again, by reading rebuild counters, a version
// number, vertex counts and buffer addresses around calls to BuildUiDrawData. SetUp makes four
// widgets and builds once, so a test starts with their data already kept and takes its baseline
// before it changes a widget. Scratch() drops the kept meshes and builds again, and ExpectSame()
// compares that result with the kept one. Scratch() makes meshes again itself, so the counters
// have to be read before it runs. GoogleTest makes a new fixture for each test, so changes do not
// carry over.
class DrawDataKeep : public testsupport::UiTest {
protected:
    void SetUp() override {
        // This override replaces the base SetUp, which therefore has to be called here, before its
        // Root() and ui are used.
        UiTest::SetUp();
        panel = CreateImage(Root(), "Panel", engine::Color(0.1f, 0.1f, 0.3f, 1));
        panel->GetRectTransform()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 300});
        // The group sits on the panel, so it covers the panel, "Speed" and "Bar". "Coins" hangs
        // from the root and stays outside it, which is why the cases below expect either 1 or 3
        // meshes.
        group = panel->gameObject()->AddComponent<CanvasGroup>();
        speed = CreateText(panel->gameObject(), "Speed", "120", 32, TextAnchor::MiddleCenter);
        speed->GetRectTransform()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {300, 60});
        bar = CreateImage(panel->gameObject(), "Bar", engine::Color(0, 1, 0, 1));
        bar->GetRectTransform()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {400, 30});
        bar->SetFilled(Image::FillMethod::Horizontal, 0, 0.5f);
        coins = CreateText(Root(), "Coins", "0", 24, TextAnchor::UpperLeft);
        coins->GetRectTransform()->Place({0, 1}, {0, 1}, {120, -40}, {200, 40});
        // Without this first build the tests would count the first making of each mesh as a
        // rebuild.
        ui->BuildUiDrawData(1280, 720);
    }
    // The data of a build in which every widget draws afresh.
    engine::UiDrawData Scratch(int width = 1280, int height = 720) {
        ui->ForgetKeptMeshes();
        // Returned by value, so a later build cannot alter the result a test is holding.
        return ui->BuildUiDrawData(width, height);
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The size checks come
    // first because the loops index both lists by the length of the first.
    static void ExpectSame(const engine::UiDrawData& a, const engine::UiDrawData& b, const char* what) {
        ASSERT_EQ(a.vertices.size(), b.vertices.size()) << what;
        for (size_t i = 0; i < a.vertices.size(); ++i) {
            EXPECT_EQ(a.vertices[i].pos, b.vertices[i].pos) << what << ", vertex " << i;
            EXPECT_EQ(a.vertices[i].uv, b.vertices[i].uv) << what << ", vertex " << i;
            EXPECT_EQ(a.vertices[i].color, b.vertices[i].color) << what << ", vertex " << i;
        }
        EXPECT_EQ(a.indices, b.indices) << what;
        ASSERT_EQ(a.commands.size(), b.commands.size()) << what;
        for (size_t i = 0; i < a.commands.size(); ++i) {
            EXPECT_EQ(a.commands[i].texture, b.commands[i].texture) << what;
            EXPECT_EQ(a.commands[i].firstIndex, b.commands[i].firstIndex) << what;
            EXPECT_EQ(a.commands[i].indexCount, b.commands[i].indexCount) << what;
        }
    }
    Image* panel = nullptr;
    Image* bar = nullptr;
    CanvasGroup* group = nullptr;
    Text* speed = nullptr;
    Text* coins = nullptr;
};

TEST_F(DrawDataKeep, AnUnchangedFrameMakesNothingAgain) {
    const int64_t data = ui->DataRebuilds(), meshes = ui->MeshRebuilds();
    const uint64_t version = ui->LastDrawData().version;
    for (int i = 0; i < 3; ++i) ui->BuildUiDrawData(1280, 720);
    EXPECT_EQ(ui->DataRebuilds(), data);
    EXPECT_EQ(ui->MeshRebuilds(), meshes);
    EXPECT_EQ(ui->LastDrawData().version, version) << "a renderer keeps what it uploaded";
    EXPECT_EQ(ui->LastGraphicCount(), 4u) << "the walk still sees every widget";
    // Setting a value to what it already is changes nothing either.
    speed->SetText("120");
    // 0.5 is the fill SetUp gave the bar, so this must not count as a change.
    bar->SetFillAmount(0.5f);
    panel->SetColor(panel->GetColor());
    ui->BuildUiDrawData(1280, 720);
    EXPECT_EQ(ui->MeshRebuilds(), meshes);
}

TEST_F(DrawDataKeep, AChangeMakesAgainOnlyTheWidgetsItTouchesAndMatchesAFreshBuild) {
    struct Case {
        const char* what;
        std::function<void()> change;
        // How far MeshRebuilds() must rise in the build after the change, not counting the build
        // made by Scratch().
        int64_t meshesMadeAgain;
    };
    // The cases run in order on the same widgets and each leaves its change behind, so the bar has
    // to be hidden before it can be shown again. Those two expect 0 meshes: the draw data is put
    // together anew, but from meshes already kept.
    const std::vector<Case> cases = {
        {"a label's new text", [&] { speed->SetText("1234"); }, 1},
        {"a label's colour",
         [&] {
             coins->SetColor({1, 0.8f, 0, 1});
         },
         1},
        {"a bar's fill", [&] { bar->SetFillAmount(0.8f); }, 1},
        {"a button's tint",
         [&] {
             panel->SetStateTint({0.5f, 0.5f, 0.5f, 1});
         },
         1},
        {"a label moved",
         [&] {
             coins->GetRectTransform()->SetAnchoredPosition({150, -60});
         },
         1},
        {"a panel moved with what it holds",
         [&] {
             panel->GetRectTransform()->SetAnchoredPosition({0, 40});
         },
         3},
        {"a group faded", [&] { group->SetAlpha(0.5f); }, 3},
        {"a widget hidden", [&] { bar->gameObject()->SetActive(false); }, 0},
        {"a widget shown again", [&] { bar->gameObject()->SetActive(true); }, 0},
    };
    for (const Case& c : cases) {
        // Read afresh for each case, because the Scratch() call of the case before has raised the
        // counters.
        const int64_t data = ui->DataRebuilds(), meshes = ui->MeshRebuilds();
        c.change();
        const engine::UiDrawData kept = ui->BuildUiDrawData(1280, 720);
        EXPECT_EQ(ui->DataRebuilds(), data + 1) << c.what;
        EXPECT_EQ(ui->MeshRebuilds() - meshes, c.meshesMadeAgain) << c.what;
        // Has to stay after the counter checks: it makes the meshes of the shown widgets again and
        // would spoil the counts.
        ExpectSame(kept, Scratch(), c.what);
    }
    // The label shows its new text: four glyphs of "1234".
    EXPECT_EQ(speed->GetText(), "1234");
    const engine::UiDrawData& d = ui->BuildUiDrawData(1280, 720);
    const engine::Rect box = speed->GetRectTransform()->ScreenRect();
    int glyphVertices = 0;
    // Counts pure white vertices inside the label's box; the tinted panel, the green bar and the
    // recoloured coins do not match. Alpha is not compared, since the group was left faded to 0.5.
    // Four glyphs with four corners each give 16.
    for (const engine::UiVertex& v : d.vertices)
        if (box.Contains(v.pos) && v.color.r == 1 && v.color.g == 1 && v.color.b == 1) ++glyphVertices;
    EXPECT_EQ(glyphVertices, 4 * 4);
}

TEST_F(DrawDataKeep, AnotherScreenSizeDrawsEverythingAgain) {
    const int64_t meshes = ui->MeshRebuilds();
    const engine::UiDrawData& d = ui->BuildUiDrawData(720, 1280);
    // All four widgets count here, although none of them was changed: the new size alone makes
    // their meshes out of date.
    EXPECT_EQ(ui->MeshRebuilds() - meshes, 4);
    EXPECT_EQ(d.screenWidth, 720);
    ExpectSame(engine::UiDrawData(d), Scratch(720, 1280), "portrait");
}

}  // namespace

namespace {

// A touch area is a clear image: it draws no triangles (a software rasteriser would blend every one
// of its pixels), and shows as soon as it is given a colour.
TEST_F(DrawDataKeep, AClearImageDrawsNothingUntilItIsGivenAColour) {
    const size_t before = ui->BuildUiDrawData(1280, 720).vertices.size();
    Image* area = CreateImage(Root(), "LeftArea", engine::Color(1, 1, 1, 0));
    area->GetRectTransform()->Place({0.25f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {640, 720});
    EXPECT_EQ(ui->BuildUiDrawData(1280, 720).vertices.size(), before);
    EXPECT_TRUE(area->RaycastTarget()) << "it still takes the pointer";
    area->SetAlpha(0.3f);
    // One plain rectangle adds four vertices, so the image goes from nothing to a single quad.
    EXPECT_EQ(ui->BuildUiDrawData(1280, 720).vertices.size(), before + 4);
}

}  // namespace

namespace {

// The race screen changes all the time (a clock gains a digit, a popup opens and closes): none of it
// may make the draw data, a label's recorded mesh or its layout move to new blocks.
TEST_F(DrawDataKeep, GrowingTextAndAPopupShownAgainStayInTheBlocksTheyHave) {
    Image* popup = CreateImage(Root(), "Popup", engine::Color(0, 0, 0, 0.8f));
    popup->GetRectTransform()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 200});
    Text* title = CreateText(popup->gameObject(), "Title", "CONTINUE?", 40, TextAnchor::MiddleCenter);
    title->GetRectTransform()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 60});
    popup->gameObject()->SetActive(false);
    // Built with the popup hidden, so the addresses taken next belong to draw data that does not
    // hold it yet.
    ui->BuildUiDrawData(1280, 720);

    // A reference, not a copy: the checks at the end must see the live buffers, and a copy would
    // have blocks of its own.
    const engine::UiDrawData& d = ui->LastDrawData();
    const auto* vertices = d.vertices.data();
    const auto* indices = d.indices.data();
    const auto* commands = d.commands.data();
    coins->SetText("9");
    ui->BuildUiDrawData(1280, 720);
    // Taken after one change of text, so the label may settle its blocks on "9". From there it
    // grows from one glyph to the nine of "9,999,999" without moving them.
    const auto* labelVertices = coins->KeptMesh().vertices.data();
    const auto* labelIndices = coins->KeptMesh().indices.data();
    const auto* glyphs = coins->Layout().glyphs.data();
    const char* steps[] = {"99", "999", "9,999", "99,999", "999,999", "9,999,999"};
    for (const char* text : steps) {
        coins->SetText(text);
        ui->BuildUiDrawData(1280, 720);
        EXPECT_EQ(coins->KeptMesh().vertices.data(), labelVertices) << text;
        EXPECT_EQ(coins->KeptMesh().indices.data(), labelIndices) << text;
        EXPECT_EQ(coins->Layout().glyphs.data(), glyphs) << text;
    }
    // Two rounds, so the popup is also shown again after being hidden. With it open the data holds
    // 72 more vertices than when the addresses were taken: 4 for its image, 36 for the nine glyphs
    // of its title and 32 for the eight glyphs the coins gained.
    for (int shown = 0; shown < 2; ++shown) {
        popup->gameObject()->SetActive(true);
        ui->BuildUiDrawData(1280, 720);
        popup->gameObject()->SetActive(false);
        ui->BuildUiDrawData(1280, 720);
    }
    EXPECT_EQ(d.vertices.data(), vertices);
    EXPECT_EQ(d.indices.data(), indices);
    EXPECT_EQ(d.commands.data(), commands);
}

}  // namespace
