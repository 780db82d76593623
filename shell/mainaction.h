#pragma once

// The menu window. TmainactionForm owns the six commands and the background click; each layout
// (Tmain1Form .. Tmain6Form) adds only its place, size, the places of its seven controls, its
// outline and, in one layout, its own background binding. A command hides the menu, shows its
// target modally and shows the menu again when the target closes.

#include "platform/controls.h"
#include "platform/form.h"

#include <QRect>

#include <array>
#include <cstdint>
#include <functional>

// A corner of an outline table, in window coordinates (frame and caption included).
struct OutlinePoint {
    std::uint16_t x;
    std::uint16_t y;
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

protected:
    // Gives the window its outline; each layout fills it with its own table.
    virtual void ApplyShape() = 0;

    // The frame every menu window has; the layouts restate it.
    void applyMenuFrame();

    // Places of the seven controls, in client coordinates.
    struct ControlPlaces {
        QRect Button1, Button2, Button3, Button4, Button5, Button6, BitBtn1;
    };
    // Creates a layout's seven controls with the captions, command bindings and tab order that
    // every layout shares.
    void createMenuControls(const ControlPlaces &places, platform::Button *&button1,
                            platform::Button *&button2, platform::Button *&button3,
                            platform::Button *&button4, platform::Button *&button5,
                            platform::Button *&button6, platform::BitBtn *&bitBtn1);

    // The outline from a table, widened point by point without sign.
    template <std::size_t N> void applyOutline(const OutlinePoint (&table)[N]) {
        applyOutline(table, N);
    }
    void applyOutline(const OutlinePoint *table, std::size_t count);

private:
    void runCommand(platform::Form *target);
};
