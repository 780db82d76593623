#pragma once

// The menu window. TmainactionForm owns the six commands, the background click and the seven
// controls with their captions and bindings; each layout (Tmain1Form .. Tmain6Form, shell/menus.h)
// is a constant table (shell/menulayouts.cpp) of its place, size, the places of its seven
// controls, its outline and, in one layout, its own background binding. A command hides the menu,
// shows its target modally and shows the menu again when the target closes.

#include "platform/controls.h"
#include "platform/form.h"

#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

// A corner of an outline table, in window coordinates (frame and caption included).
struct OutlinePoint {
    std::uint16_t x;
    std::uint16_t y;
};

// One layout of the menu window.
struct MenuLayout {
    int left;
    int top;
    int clientWidth;
    int clientHeight;
    // Places of Button1 .. Button6 and BitBtn1, in client coordinates.
    std::array<QRect, 7> places;
    std::span<const OutlinePoint> outline;
    // Whether the background opens the screen settings instead of the password lock.
    bool backgroundOpensScreenSettings = false;
};

class TmainactionForm : public platform::Form {
    Q_OBJECT
public:
    explicit TmainactionForm(QWidget *owner = nullptr);

    void FormCreate();
    void FormClick();
    void Action1Execute();
    void Action2Execute();
    void Action3Execute();
    void Action4Execute();
    void Action5Execute();
    void Action6Execute();

    // No control is linked to an action, so the captions are never shown; the layouts bind their
    // buttons to the handlers directly.
    struct Action {
        const char *name;
        const char *caption;
        void (TmainactionForm::*execute)();
    };
    static const std::array<Action, 6> ActionList1;

    platform::Button *Button1 = nullptr;
    platform::Button *Button2 = nullptr;
    platform::Button *Button3 = nullptr;
    platform::Button *Button4 = nullptr;
    platform::Button *Button5 = nullptr;
    platform::Button *Button6 = nullptr;
    platform::BitBtn *BitBtn1 = nullptr;

protected:
    // Gives the window its outline; each layout fills it with its own table.
    virtual void ApplyShape() = 0;

    // A layout's frame, place and size, and its seven controls with the captions, command
    // bindings and tab order that every layout shares.
    void applyLayout(const MenuLayout &layout);
    // The outline from a table, widened point by point without sign.
    void applyOutline(std::span<const OutlinePoint> table);

private:
    // The frame every menu window has; the layouts restate it.
    void applyMenuFrame();
    void createMenuControls(const std::array<QRect, 7> &places);
    void runCommand(platform::Form *target);
};

// A layout read from its table.
template <const MenuLayout &Layout> class MenuLayoutForm : public TmainactionForm {
public:
    explicit MenuLayoutForm(QWidget *owner = nullptr)
        : TmainactionForm(owner) {
        applyLayout(Layout);
    }

protected:
    void ApplyShape() override { applyOutline(Layout.outline); }
};
