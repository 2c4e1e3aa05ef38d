/*
 * Turns the command line into Options and settles the size, full screen and anti-aliasing the game
 * launches with. ParseOptions reads the arguments in one pass, checking each value as it comes,
 * and tests combinations of options only after the last one, so their order on the command line
 * does not matter there. It stops at the first error. ChooseLaunchDisplay then weighs the parsed
 * options against the player's settings, which must be loaded by that time.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "content/Scenes.h"
#include "content/ScreenPages.h"

namespace app {
namespace {
// A finite number: "nan", "inf" and out-of-range values ("1e999") are refused.
bool ParseDouble(const std::string& s, double& out) {
    // strtod stops at the first character it cannot use, so the end pointer must have reached the
    // terminator: "12s" stops at the "s" and is refused. An empty text would pass that test, hence
    // its own check. `out` is written even when the result is false.
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}
template <typename T>
bool ParseInt(const std::string& s, T& out) {
    // from_chars skips no spaces and takes no plus sign, and it refuses a minus sign for an
    // unsigned T. A number too large for T gives an error code; "12a" gives none, but `p` stops
    // before the "a", so the second test refuses it.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

// The ranges and defaults in this text are written by hand, so a change to a limit in
// ParseOptions, such as the 0 to 4 of --world, has to be made here as well.
std::string Usage() {
    return "usage: laneshift [options]\n"
           "  --headless            run without a window or sound device (virtual clock)\n"
           "  --seconds S           run S seconds, then exit (headless default: 60)\n"
           "  --seed N              seed of the game's random generator\n"
           "  --demo                the attract drive along the endless road\n"
           "  --bot                 a bot plays whole races as a player would (headless: no window)\n"
           "  --races N             with --bot: stop after N races (default 1)\n"
           "  --record FILE         with --bot: write the seed and the bot's every action by frame\n"
           "  --replay FILE         play back a recorded bot run (its seed and actions)\n"
           "  --data-dir DIR        where the profile is kept (default $XDG_DATA_HOME/laneshift)\n"
           "  --report FILE|-       write a JSON summary of the run (- for standard output)\n"
           "  --screenshot FILE     write a PNG of the frame after the run's seconds and exit\n"
           "  --size WxH            window size (default 1280x720)\n"
           "  --world N             start in world N (0-4): the demo drives through its traffic\n"
           "  --preview-world N     with --screenshot alone: the world whose look is shown (0-5)\n"
           "  --preview-car N       the player car N (1-9) on the garage turntable\n"
           "  --preview-traffic N   traffic model N (0-10; 11 the police car, 12 the road-block car)\n"
           "  --preview-kit         everything on the road at once: traffic, police, road works, pickups\n"
           "  --preview-lights      with a preview: headlights and police lights on\n"
           "  --preview-effects     with --preview-car: the car's shield, magnet ring and nitro on\n"
           "  --ui-script FILE      play the steps of FILE (click, key, hold, wait, screenshot,\n"
           "                        expect-text, expect-page); a failed step exits non-zero\n"
           "  --pages               headless: race through the game's pages (as the window does)\n"
           "  --monkey N            press anything (keys, pad buttons, taps) for the run's seconds,\n"
           "                        seeded with N (with --bot: now and then, between the bot's\n"
           "                        own presses); dead ends are logged as errors\n"
           "  --boot                start as a player's launch does: consent (first launch only),\n"
           "                        splash, loading bar, main menu (a plain windowed launch does)\n"
           "  --preview-page NAME   the game's pages with that one open: Map, Garage, BuyBooster,\n"
           "                        DailyBonus, Ranks, FuelShop, Message, InGame, Pause, Revive,\n"
           "                        Summary; PrizeWheel opens the prize wheel's scene instead\n"
           "  --msaa N              anti-aliasing samples (0, 2, 4 or 8; default 4 on graphics\n"
           "                        hardware, none on a software renderer or where the display\n"
           "                        offers none)\n"
           "  --unpaced             a window shows its frames as fast as they are drawn, without\n"
           "                        vsync or the game's 60 frames a second (to measure the renderer)\n"
           "  --help                this text\n";
}

// `args` must hold the options alone, because a program name in front would be refused as an
// unknown option. A valued option given twice keeps its last value. After an error the options
// read so far stay in the result.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Marks the shared result as failed and returns a copy of it, so that a branch can report an
    // error in one return statement.
    auto fail = [&](std::string msg) {
        r.ok = false;
        r.error = std::move(msg);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` on to the value, so the loop does not read it as an option. The next argument
        // is taken whatever it looks like: "--record --bot" records to a file named "--bot". With
        // no argument left, `out` stays unchanged.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // Empty again for each argument, which lets the --seconds error tell a missing value from
        // a bad one.
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--bot") {
            if (!kRaceBotAvailable) {
                // The copy that fail returns is dropped here, because showUsage still has to be
                // changed on `r` itself before it is returned.
                fail("--bot: the race bot arrives with the race; until then --demo shows the attract drive");
                r.showUsage = false;
                return r;
            }
            o.bot = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later on the line still sets the error.
            r.help = true;
        } else if (a == "--seconds") {
            // Negative values are refused because GameApp reads a negative length as no length
            // asked for.
            if (!value(v) || !ParseDouble(v, o.seconds) || o.seconds < 0)
                return fail("--seconds needs a finite number of seconds >= 0" +
                            (v.empty() ? std::string() : ", not '" + v + "'"));
        } else if (a == "--races") {
            // 0 is accepted here, and GameApp::RunBot raises it to one race.
            if (!value(v) || !ParseInt(v, o.races) || o.races < 0)
                return fail("--races needs a whole number >= 0");
        } else if (a == "--record") {
            if (!value(o.recordPath) || o.recordPath.empty()) return fail("--record needs a file name");
        } else if (a == "--replay") {
            if (!value(o.replayPath) || o.replayPath.empty()) return fail("--replay needs a file name");
        } else if (a == "--seed") {
            // Parsed into a plain integer first, since the option also records whether a seed was
            // given at all: seed 0 is a real seed.
            uint64_t s = 0;
            if (!value(v) || !ParseInt(v, s)) return fail("--seed needs a whole number >= 0");
            o.seed = s;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a directory");
        } else if (a == "--report") {
            if (!value(o.reportPath) || o.reportPath.empty()) return fail("--report needs a file name or -");
        } else if (a == "--screenshot") {
            if (!value(o.screenshotPath) || o.screenshotPath.empty())
                return fail("--screenshot needs a file name");
        } else if (a == "--size") {
            if (!value(v)) return fail("--size needs WIDTHxHEIGHT");
            // "1280x720" splits at index 4 into "1280" and "720". "1280x720x2" fails because its
            // second part is "720x2", and "x720" because its first part is empty.
            size_t x = v.find('x');
            if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width) ||
                !ParseInt(v.substr(x + 1), o.height) || o.width < 64 || o.height < 64)
                return fail("--size needs WIDTHxHEIGHT, each at least 64");
            // Makes the size win over the saved window size and full screen in
            // ChooseLaunchDisplay, even when it equals the default.
            o.sizeGiven = true;
        } else if (a == "--world") {
            if (!value(v) || !ParseInt(v, o.world) || o.world < 0 || o.world > 4)
                return fail("--world needs a world index from 0 to 4");
        } else if (a == "--preview-world") {
            if (!value(v) || !ParseInt(v, o.previewWorld) || o.previewWorld < 0 || o.previewWorld > 5)
                return fail("--preview-world needs a world index from 0 to 5");
        } else if (a == "--preview-car") {
            if (!value(v) || !ParseInt(v, o.previewCar) || o.previewCar < 1 || o.previewCar > 9)
                return fail("--preview-car needs a car number from 1 to 9");
        } else if (a == "--preview-traffic") {
            // Model 0 is a real one, so "no traffic preview" is a negative number, while for
            // --preview-car, which counts from 1, it is 0.
            if (!value(v) || !ParseInt(v, o.previewTraffic) || o.previewTraffic < 0 || o.previewTraffic > 12)
                return fail("--preview-traffic needs a model number from 0 to 12");
        } else if (a == "--ui-script") {
            if (!value(o.uiScript) || o.uiScript.empty()) return fail("--ui-script needs a file name");
        } else if (a == "--monkey") {
            // As with --seed, 0 is a valid seed and still turns the monkey on.
            uint64_t s = 0;
            if (!value(v) || !ParseInt(v, s)) return fail("--monkey needs a whole number >= 0 (its seed)");
            o.monkey = s;
        } else if (a == "--boot") {
            o.boot = true;
        } else if (a == "--pages") {
            o.withPages = true;
        } else if (a == "--preview-page") {
            // The prize wheel is tested by name because GameApp opens it as a scene of its own and
            // not as a page over the game.
            if (!value(o.previewPage) ||
                (!content::IsPreviewPage(o.previewPage) && o.previewPage != content::kPrizeWheelSceneName))
                return fail(std::string("--preview-page needs one of: ") + content::PreviewPageNames() +
                            ", " + content::kPrizeWheelSceneName);
        } else if (a == "--preview-kit") {
            o.previewKit = true;
        } else if (a == "--preview-lights") {
            o.previewLights = true;
        } else if (a == "--preview-effects") {
            o.previewEffects = true;
        } else if (a == "--unpaced") {
            o.unpaced = true;
        } else if (a == "--msaa") {
            // 0 is a choice of its own, no anti-aliasing; a negative value stands for the option
            // not being given.
            if (!value(v) || !ParseInt(v, o.msaa) ||
                (o.msaa != 0 && o.msaa != 2 && o.msaa != 4 && o.msaa != 8))
                return fail("--msaa needs 0, 2, 4 or 8 samples");
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    // Tested before --replay turns the bot on below, so --record with --replay but without --bot
    // gets this message and not the next one.
    if (!o.recordPath.empty() && !o.bot) return fail("--record records the bot: give --bot too");
    if (!o.recordPath.empty() && !o.replayPath.empty())
        return fail("--record and --replay cannot be used together");
    // A replay is played by the bot, so it needs no --bot of its own; GameApp::Run takes the bot's
    // path on this flag.
    if (!o.replayPath.empty()) o.bot = true;
    // The monkey's presses would come between the recorded ones of a replay, and GameApp never
    // steps the monkey while a script runs.
    if (o.monkey && (!o.replayPath.empty() || !o.uiScript.empty()))
        return fail("--monkey cannot be mixed with --replay or --ui-script");
    // Covers only a headless run that was asked for. When no display is found, GameApp::Boot logs
    // a warning and goes on.
    if (o.unpaced && o.headless)
        return fail(
            "--unpaced is for a window: a headless run is never paced (its frames come as fast as the CPU "
            "allows, each 1/60 s of game time)");
    if (o.previewTraffic >= 0 && (o.previewCar > 0 || o.previewKit))
        return fail(
            "--preview-traffic shows one traffic model alone: leave out --preview-car and --preview-kit");
    return r;
}

LaunchDisplay ChooseLaunchDisplay(const Options& options, const game::GameSettings& settings) {
    LaunchDisplay d;
    d.width = options.width;
    d.height = options.height;
    // The saved window size applies only to a window without --size. A headless run keeps the size
    // in the options, so the player's settings cannot change its picture size.
    if (!options.headless && !options.sizeGiven) {
        // The setting is used directly as an index, so its values and the entries of kWindowSizes
        // must keep the same order.
        const game::WindowSize& w = game::kWindowSizes[static_cast<size_t>(settings.windowSize)];
        d.width = w.width;
        d.height = w.height;
    }
    // With full screen saved, "--size 800x600" still gives a window of 800 by 600.
    d.fullscreen = !options.headless && !options.sizeGiven && settings.fullscreen;
    // The test is >= 0 so that "--msaa 0" overrides a setting that asks for samples. This holds
    // for headless runs too.
    d.multisamples = options.msaa >= 0 ? options.msaa : settings.Multisamples();
    return d;
}

}  // namespace app
