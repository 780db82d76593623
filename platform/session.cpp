#include "platform/session.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

std::string valueOf(const EnvLookup &env, const char *name) {
    const char *value = env(name);
    return value ? std::string(value) : std::string();
}

// The value of a Qt option such as "-platform NAME"; Qt takes "--platform" alike.
const char *optionValue(int argc, const char *const *argv, std::string_view option) {
    const char *found = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.substr(0, 2) == "--")
            arg.remove_prefix(1);
        if (arg == option)
            found = argv[++i];
    }
    return found;
}

bool probeX11(const SessionPlan &plan) {
    // The library Qt's xcb plugin opens its display with; without it Qt fails on its own terms.
    void *xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return true;
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool reached = true;
    if (connect && hasError && disconnect) {
        // Null lets libxcb read DISPLAY itself, as Qt does without "-display".
        const char *name = plan.source == "-display" ? plan.display.c_str() : nullptr;
        void *connection = connect(name, nullptr);
        reached = hasError(connection) == 0;
        if (reached) {
            // Kept open for the process's life: an X server that resets when its last client
            // leaves would otherwise reset between this check and Qt's own connection and drop
            // Qt's (seen on a bare Xvfb where the program is the only client).
            return true;
        }
        disconnect(connection);
    }
    dlclose(xcb);
    return reached;
}

bool probeWayland(const SessionPlan &plan, const EnvLookup &env) {
    if (env("WAYLAND_SOCKET"))
        return true; // a socket handed over by the compositor: nothing to connect to
    std::string path = plan.display.empty() ? "wayland-0" : plan.display; // libwayland's default
    if (path.front() != '/') {
        const std::string runtime = valueOf(env, "XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    const bool reached = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return reached;
}

} // namespace

SessionPlan planSession(const EnvLookup &env, int argc, const char *const *argv) {
    SessionPlan plan;
    plan.waylandSession =
        !valueOf(env, "WAYLAND_DISPLAY").empty() || valueOf(env, "XDG_SESSION_TYPE") == "wayland";

    std::string chosen;
    if (const char *arg = optionValue(argc, argv, "-platform"))
        chosen = arg;
    else
        chosen = valueOf(env, "QT_QPA_PLATFORM");

    // "name:options"; a ";" list is tried in turn by Qt, so no single display is known.
    std::string name = chosen.substr(0, chosen.find(':'));
    if (chosen.find(';') != std::string::npos)
        return plan;
    if (chosen.empty()) {
        name = "xcb";
        if (plan.waylandSession)
            plan.forcePlatform = "xcb";
    }

    if (name == "xcb") {
        plan.check = SessionPlan::Check::X11;
        if (const char *arg = optionValue(argc, argv, "-display")) {
            plan.display = arg;
            plan.source = "-display";
        } else {
            plan.display = valueOf(env, "DISPLAY");
            plan.source = "DISPLAY";
        }
    } else if (name.rfind("wayland", 0) == 0) {
        plan.check = SessionPlan::Check::Wayland;
        plan.display = valueOf(env, "WAYLAND_DISPLAY");
        plan.source = "WAYLAND_DISPLAY";
    }
    return plan;
}

std::string unreachableDisplayMessage(const std::string &program, const SessionPlan &plan) {
    std::string line = program + ": cannot reach ";
    if (plan.check == SessionPlan::Check::Wayland) {
        if (plan.display.empty())
            line += "the Wayland display \"wayland-0\" (" + plan.source + " is not set)";
        else
            line += "the Wayland display \"" + plan.display + "\" (" + plan.source + ")";
    } else if (plan.display.empty()) {
        line += "an X display (" + plan.source + " is not set)";
    } else {
        line += "the X display \"" + plan.display + "\" (" + plan.source + ")";
    }
    line += "; " + program + " needs a graphical session";
    if (!plan.forcePlatform.empty())
        line += " (under Wayland, through XWayland)";
    return line;
}

bool openSession(const char *program, int argc, char **argv) {
    const EnvLookup env = [](const char *name) { return std::getenv(name); };
    const SessionPlan plan = planSession(env, argc, argv);
    if (!plan.forcePlatform.empty())
        setenv("QT_QPA_PLATFORM", plan.forcePlatform.c_str(), 1);

    bool reached = true;
    if (plan.check == SessionPlan::Check::X11)
        reached = probeX11(plan);
    else if (plan.check == SessionPlan::Check::Wayland)
        reached = probeWayland(plan, env);
    if (!reached)
        std::fprintf(stderr, "%s\n", unreachableDisplayMessage(program, plan).c_str());
    return reached;
}

} // namespace platform
