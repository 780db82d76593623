// The platform and display chosen before Qt starts, from tables of environments and command lines.

#include "platform/session.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using platform::SessionPlan;
using Check = SessionPlan::Check;

namespace {

using Env = std::map<std::string, std::string>;

// Runs the planner on one row's made-up environment and arguments, so the results don't depend on
// the session the tests run in. The arguments come by value because the program name is inserted
// below, which leaves the row's own list unchanged.
SessionPlan plan(const Env &env, std::vector<const char *> args = {}) {
    // Puts the program name in argv[0], so rows list only what follows it: {"-display", ":7"}
    // becomes three arguments. No null pointer ends the array, so the count passed below is its
    // only bound.
    args.insert(args.begin(), "zelmar");
    return platform::planSession(
        [&env](const char *name) -> const char * {
            // The lookup builds a std::string from the name, so the name must not be null.
            auto it = env.find(name);
            // As with getenv, an unset variable gives null and one set to nothing gives "". The
            // row with an empty QT_QPA_PLATFORM needs that difference to reach the planner. The
            // pointer refers to text inside the map, so it is good only while the row lives.
            return it == env.end() ? nullptr : it->second.c_str();
        },
        static_cast<int>(args.size()), args.data());
}

} // namespace

TEST(Session, platform_and_display_follow_the_environment_in_qts_order) {
    struct Row {
        const char *name;
        Env env;
        std::vector<const char *> args;
        // Empty means no platform is forced. The rows expect "xcb" where there are signs of
        // Wayland and neither a non-empty QT_QPA_PLATFORM nor a platform argument makes the
        // choice.
        const char *forced;
        // None is expected for offscreen and for a list such as "wayland;xcb", and then display
        // and source are both empty.
        Check check;
        const char *display;
        // Where the display name was looked for, not proof that one was found: with nothing set,
        // display is "" but source is still "DISPLAY".
        const char *source;
    };
    const Row rows[] = {
        {"X11 session",
         {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}},
         {},
         "",
         Check::X11,
         ":0",
         "DISPLAY"},
        {"nothing set", {}, {}, "", Check::X11, "", "DISPLAY"},
        {"Wayland with XWayland",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":1"}, {"XDG_SESSION_TYPE", "wayland"}},
         {},
         "xcb",
         Check::X11,
         ":1",
         "DISPLAY"},
        {"Wayland socket only",
         {{"WAYLAND_DISPLAY", "wayland-1"}},
         {},
         "xcb",
         Check::X11,
         "",
         "DISPLAY"},
        {"Wayland session type only",
         {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}},
         {},
         "xcb",
         Check::X11,
         ":0",
         "DISPLAY"},
        {"empty platform counts as unset",
         {{"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}},
         {},
         "xcb",
         Check::X11,
         ":0",
         "DISPLAY"},
        {"user chose wayland",
         {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-2"}, {"DISPLAY", ":0"}},
         {},
         "",
         Check::Wayland,
         "wayland-2",
         "WAYLAND_DISPLAY"},
        {"user chose wayland-egl without a socket name",
         {{"QT_QPA_PLATFORM", "wayland-egl"}},
         {},
         "",
         Check::Wayland,
         "",
         "WAYLAND_DISPLAY"},
        {"user chose xcb with options on Wayland",
         {{"QT_QPA_PLATFORM", "xcb:nograb"}, {"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":3"}},
         {},
         "",
         Check::X11,
         ":3",
         "DISPLAY"},
        {"offscreen is not checked",
         {{"QT_QPA_PLATFORM", "offscreen"}},
         {},
         "",
         Check::None,
         "",
         ""},
        {"a fallback list is left to Qt",
         {{"QT_QPA_PLATFORM", "wayland;xcb"}},
         {},
         "",
         Check::None,
         "",
         ""},
        {"-platform beats the variable",
         {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}},
         {"-platform", "xcb"},
         "",
         Check::X11,
         ":0",
         "DISPLAY"},
        {"--platform on Wayland is the user's choice",
         {{"WAYLAND_DISPLAY", "w"}},
         {"--platform", "offscreen"},
         "",
         Check::None,
         "",
         ""},
        {"-display beats DISPLAY",
         {{"DISPLAY", ":0"}},
         {"-display", ":7"},
         "",
         Check::X11,
         ":7",
         "-display"},
        {"a trailing -display without a value is ignored",
         {{"DISPLAY", ":0"}},
         {"-display"},
         "",
         Check::X11,
         ":0",
         "DISPLAY"},
    };
    // Expectations don't stop the loop, so one run reports every failing row, and the row name
    // tells which it was.
    for (const Row &row : rows) {
        const SessionPlan p = plan(row.env, row.args);
        EXPECT_EQ(p.forcePlatform, row.forced) << row.name;
        EXPECT_EQ(p.check, row.check) << row.name;
        EXPECT_EQ(p.display, row.display) << row.name;
        EXPECT_EQ(p.source, row.source) << row.name;
    }
}

// Each row goes through the planner first, so a change in planning can fail here even when the
// wording is untouched.
TEST(Session, the_message_names_the_display_tried_and_what_is_needed) {
    struct Row {
        const char *name;
        Env env;
        std::vector<const char *> args;
        // The whole message, compared exactly, so any change in punctuation or spacing needs the
        // same change here.
        const char *line;
    };
    // With only WAYLAND_DISPLAY set, the message speaks of an X display and adds the XWayland
    // hint, since the plan forces xcb there. With wayland chosen and no socket name, it names
    // "wayland-0" and says the variable is not set.
    const Row rows[] = {
        {"DISPLAY set",
         {{"DISPLAY", ":0"}},
         {},
         "zelmar: cannot reach the X display \":0\" (DISPLAY); zelmar needs a graphical session"},
        {"DISPLAY unset",
         {},
         {},
         "zelmar: cannot reach an X display (DISPLAY is not set); zelmar needs a graphical "
         "session"},
        {"-display",
         {},
         {"-display", "host:2"},
         "zelmar: cannot reach the X display \"host:2\" (-display); zelmar needs a graphical "
         "session"},
        {"Wayland without XWayland",
         {{"WAYLAND_DISPLAY", "wayland-0"}},
         {},
         "zelmar: cannot reach an X display (DISPLAY is not set); zelmar needs a graphical session "
         "(under Wayland, through XWayland)"},
        {"wayland chosen",
         {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-5"}},
         {},
         "zelmar: cannot reach the Wayland display \"wayland-5\" (WAYLAND_DISPLAY); zelmar needs a "
         "graphical session"},
        {"wayland chosen, no socket name",
         {{"QT_QPA_PLATFORM", "wayland"}},
         {},
         "zelmar: cannot reach the Wayland display \"wayland-0\" (WAYLAND_DISPLAY is not set); "
         "zelmar needs a graphical session"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(platform::unreachableDisplayMessage("zelmar", plan(row.env, row.args)), row.line)
            << row.name;
}
