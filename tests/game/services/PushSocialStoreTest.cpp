/*
 * Covers push messages, the guest leaderboard and the store links, each in its local form. A
 * message injected into LocalPush goes to the subscribed PushMessages handler, which records an
 * analytics event and logs a link without opening it. LocalSocial keeps its board in a key-value
 * store, so it survives a restart. StoreLinks works through static members that a test has to put
 * back itself. The push tests install a Recorder in place of the analytics service to see which
 * events were sent.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/services/Analytics.h"
#include "game/services/PushMessages.h"
#include "game/services/Services.h"
#include "game/services/Social.h"
#include "game/services/StoreLinks.h"

namespace {
namespace fs = std::filesystem;
using game::PushMessage;

// Counts events without a file.
struct Recorder : game::AnalyticsService {
    std::vector<std::string> events;
    // The name is copied into a string, because a string_view may not stay valid after the call.
    void LogEvent(std::string_view name) override { events.emplace_back(name); }
};

class PushTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto r = std::make_unique<Recorder>();
        // CustomAnalytics owns the recorder after the move; this pointer is good for as long as it
        // stays installed.
        rec = r.get();
        game::CustomAnalytics::Install(std::move(r));
    }
    void TearDown() override { game::CustomAnalytics::Install(nullptr); }
    Recorder* rec = nullptr;
    // Handlers are built on this object inside the tests, so as a fixture member it outlives them.
    game::LocalPush push;
};

TEST_F(PushTest, SaysNotAvailableAndSubscriptionEndsWithTheHandler) {
    engine::LogCapture log;
    {
        // The handler subscribes when built and unsubscribes when destroyed, so the inner scope
        // marks the life of the subscription.
        game::PushMessages handler(push);
        EXPECT_TRUE(log.Contains("Push: not available"));
        EXPECT_TRUE(push.HasSubscriber());
    }
    EXPECT_FALSE(push.HasSubscriber());
    push.Inject({"late", {}, true});  // nobody listening: dropped, no crash
    EXPECT_TRUE(rec->events.empty());
}

// What a message does, opened or not, with or without a "Click" value.
TEST_F(PushTest, ClickValueIsOnlyLogged) {
    struct Case {
        bool opened;
        std::map<std::string, std::string> data;
        const char* event;
        std::string click;
    };
    // The opened flag alone picks the event name. A link is noted only when the message was opened
    // and has a "Click" value, so the second and third cases expect an empty one. The last value
    // contains a newline to test what reaches the log.
    const Case cases[] = {
        {true, {{"Click", "https://example.com/x?a=1"}}, "Notification_Opened", "https://example.com/x?a=1"},
        {false, {{"Click", "https://example.com/x"}}, "Notification_Received", ""},
        {true, {{"title", "hi"}}, "Notification_Opened", ""},
        {true,
         {{"Click", "file:///etc/passwd\n[error] forged"}},
         "Notification_Opened",
         "file:///etc/passwd\n[error] forged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event + c.click);
        // The recorder is shared by the cases and has to be emptied, whereas the handler is new
        // each time and its received count starts at 0.
        rec->events.clear();
        game::PushMessages handler(push);
        engine::LogCapture log;
        push.Inject({"sender-1", c.data, c.opened});
        EXPECT_EQ(handler.received, 1);
        ASSERT_EQ(rec->events.size(), 1u);
        EXPECT_EQ(rec->events[0], c.event);
        EXPECT_TRUE(log.Contains("Push: message from sender-1"));
        EXPECT_EQ(handler.lastClick, c.click);
        // Compares two truths, so a line logged without a link fails just as a missing one does.
        EXPECT_EQ(log.Contains("Push: link not opened"), !c.click.empty());
        // lastClick keeps the value as it came, newline included; the log must not, or part of a
        // message could pass for a log line of its own.
        for (const auto& e : log.Entries()) EXPECT_EQ(e.text.find('\n'), std::string::npos) << e.text;
    }
}

TEST_F(PushTest, RunningGameHandlesWhatTheHookInjects) {
    game::RegisterServices();
    engine::LogCapture log;
    game::GamePush().Inject({"ops", {{"Click", "https://example.com/sale"}}, true});
    EXPECT_TRUE(log.Contains("Push: link not opened: https://example.com/sale"));
    // The event lands in the fixture's recorder, so RegisterServices has left the installed
    // analytics service in place.
    EXPECT_EQ(rec->events, std::vector<std::string>{"Notification_Opened"});
}

TEST(LogSafeTest, ControlCharactersAndLength) {
    // Tab, newline and DEL (0x7f) each become one space, so the length does not change.
    EXPECT_EQ(game::LogSafe("a\tb\nc\x7f"), "a b c ");
    // The limit counts the characters kept; the three dots come on top, giving six here.
    EXPECT_EQ(game::LogSafe("abcdef", 3), "abc...");
}

class SocialTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "laneshift-social-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        store = std::make_unique<engine::KeyValueStore>(dir + "/profile.sqlite");
    }
    void TearDown() override {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
    std::unique_ptr<engine::KeyValueStore> store;
};

TEST_F(SocialTest, GuestBoardKeepsTheTenBestDistancesAcrossRestarts) {
    {
        game::LocalSocial social(*store);
        EXPECT_FALSE(social.IsLoggedIn());
        EXPECT_EQ(social.PlayerName(), "Guest");
        EXPECT_TRUE(social.Friends().empty());
        EXPECT_TRUE(social.Leaderboard().empty());
        // The result is the rank reached, counted from 1, and 0 means not on the board. 500 leads
        // at first, 900 takes its place, and 700 lands between them.
        EXPECT_EQ(social.SubmitDistance(500), 1);
        EXPECT_EQ(social.SubmitDistance(900), 1);
        EXPECT_EQ(social.SubmitDistance(700), 2);
        EXPECT_EQ(social.SubmitDistance(0), 0);
        EXPECT_EQ(social.SubmitDistance(-5), 0);
        // Adds 10 to 70 to the 500, 700 and 900 already there, which makes ten. 600 later ranks
        // third and removes the 10, leaving 20 in last place.
        for (int m = 1; m <= 7; ++m) social.SubmitDistance(m * 10);  // fills the board to ten
        EXPECT_EQ(social.SubmitDistance(5), 0) << "worse than all ten";
        EXPECT_EQ(social.SubmitDistance(600), 3);  // pushes 10 m off the board
    }
    // Closing the store and opening the same file again plays the part of a restart. The first
    // LocalSocial, which refers to the old store, has already gone out of scope.
    store.reset();
    store = std::make_unique<engine::KeyValueStore>(dir + "/profile.sqlite");
    game::LocalSocial again(*store);
    auto rows = again.Leaderboard();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].score, 900);
    EXPECT_EQ(rows[1].score, 700);
    EXPECT_EQ(rows[2].score, 600);
    EXPECT_EQ(rows[3].score, 500);
    EXPECT_EQ(rows[9].score, 20);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rows[static_cast<size_t>(i)].rank, i + 1);
    EXPECT_EQ(rows[0].name, "Guest");
}

TEST(StoreLinksTest, RateShowsThePanelAndMoreAppsGivesText) {
    engine::LogCapture log;
    // With no panel hooked up, RateUs only logs.
    game::StoreLinks::showRatePanel = nullptr;
    game::StoreLinks::RateUs();
    EXPECT_TRUE(log.Contains("Store: rate panel not available"));

    int shown = 0;
    game::StoreLinks::showRatePanel = [&] { shown++; };
    game::StoreLinks::RateUs();
    EXPECT_EQ(shown, 1);
    // The hook refers to the local counter, so it must be cleared before the test returns.
    game::StoreLinks::showRatePanel = nullptr;

    auto saved = game::StoreLinks::settings;
    // Each reserved character is percent-encoded: & to %26, the space to %20 and not a plus, / to
    // %2F and the quotes to %22. Letters pass unchanged.
    game::StoreLinks::settings.MORE_APPS_DN = "A&B Games/\"x\"";
    EXPECT_EQ(game::StoreLinks::MoreApps(),
              "https://play.google.com/store/search?q=pub:A%26B%20Games%2F%22x%22");
    game::StoreLinks::settings = saved;

    EXPECT_TRUE(game::StoreLinks::Rate(4));
    EXPECT_EQ(game::StoreLinks::lastRating, 4);
    // 0 and 6 are the nearest values outside the range. A refused rating leaves lastRating at the
    // 4 stored before.
    EXPECT_FALSE(game::StoreLinks::Rate(0));
    EXPECT_FALSE(game::StoreLinks::Rate(6));
    EXPECT_EQ(game::StoreLinks::lastRating, 4);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "outside 1-5"));
}

}  // namespace
