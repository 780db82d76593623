#include "shell/menus.h"

// The six layouts of the menu window. Places are Button1 .. Button6, then BitBtn1; in every
// layout a button starts the command its caption names.

namespace {

// A strip along the top: the left part of the title bar and the row of buttons; the close
// button begins at client x 480, so only its left end lies inside.
constexpr OutlinePoint kOutline1[] = {{0, 0}, {500, 0}, {500, 60}, {0, 60}};

// Three separate spots, joined by edges of zero width that add no area.
constexpr OutlinePoint kOutline2[] = {{0, 0},     {150, 0},   {150, 100}, {300, 100}, {300, 130},
                                      {450, 130}, {450, 100}, {100, 100}, {150, 100}, {150, 250},
                                      {300, 250}, {300, 300}, {150, 300}, {150, 70},  {0, 70}};

// An arrow pointing down.
constexpr OutlinePoint kOutline3[] = {{0, 0}, {200, 0}, {200, 100}, {100, 150}, {0, 100}};

// A hand-drawn five-pointed star within 300 x 300.
constexpr OutlinePoint kOutline4[] = {{0, 90},   {90, 90},   {150, 0},   {210, 90},
                                      {300, 90}, {240, 150}, {300, 300}, {240, 270},
                                      {60, 270}, {0, 300},   {60, 150}};

// A strip 200 x 30 joined at (200,30) to the top tip of a star of size 200. The side arms'
// outer tips (390,165) and (10,165) are raised 3 pixels above the star formula's, level with
// the inner points beside them, so that the arms' upper edges are horizontal.
constexpr OutlinePoint kOutline5[] = {{0, 0},     {200, 0},   {200, 30},  {247, 165}, {390, 165},
                                      {276, 255}, {318, 392}, {200, 310}, {82, 392},  {124, 255},
                                      {10, 165},  {153, 165}, {200, 30},  {0, 30}};

// A strip 500 x 30 joined at (500,30) to the top tip of a star of size 500.
constexpr OutlinePoint kOutline6[] = {{0, 0},     {500, 0},   {500, 30},  {618, 368}, {976, 375},
                                      {690, 592}, {794, 935}, {500, 730}, {206, 935}, {310, 592},
                                      {24, 375},  {382, 368}, {500, 30},  {0, 30}};

} // namespace

const MenuLayout kMain1Layout = {
    .left = 203,
    .top = 124,
    .clientWidth = 877,
    .clientHeight = 76,
    .places = {{QRect(56, 0, 75, 25), QRect(128, 0, 75, 25), QRect(200, 0, 97, 25),
                QRect(1, 0, 56, 25), QRect(296, 0, 105, 25), QRect(400, 0, 75, 25),
                QRect(480, 0, 75, 25)}},
    .outline = kOutline1,
};

const MenuLayout kMain2Layout = {
    .left = 216,
    .top = 117,
    .clientWidth = 513,
    .clientHeight = 462,
    .places = {{QRect(144, 240, 75, 25), QRect(216, 240, 75, 25), QRect(344, 72, 97, 25),
                QRect(0, 0, 75, 17), QRect(24, 24, 97, 17), QRect(272, 72, 75, 25),
                QRect(72, 0, 75, 25)}},
    .outline = kOutline2,
    // Here the background opens the screen settings, not the password lock.
    .backgroundOpensScreenSettings = true,
};

const MenuLayout kMain3Layout = {
    .left = 191,
    .top = 111,
    .clientWidth = 513,
    .clientHeight = 462,
    .places = {{QRect(24, 48, 75, 25), QRect(96, 48, 75, 25), QRect(48, 24, 97, 25),
                QRect(64, 0, 75, 25), QRect(56, 96, 97, 25), QRect(96, 72, 75, 25),
                QRect(24, 72, 75, 25)}},
    .outline = kOutline3,
};

const MenuLayout kMain4Layout = {
    .left = 191,
    .top = 111,
    .clientWidth = 550,
    .clientHeight = 465,
    .places = {{QRect(32, 62, 75, 25), QRect(184, 62, 75, 25), QRect(184, 213, 97, 25),
                QRect(121, 16, 56, 25), QRect(96, 120, 105, 25), QRect(104, 96, 75, 25),
                QRect(32, 213, 75, 25)}},
    .outline = kOutline4,
};

const MenuLayout kMain5Layout = {
    .left = 191,
    .top = 111,
    .clientWidth = 550,
    .clientHeight = 465,
    .places = {{QRect(40, 142, 75, 25), QRect(280, 142, 75, 25), QRect(192, 253, 97, 25),
                QRect(169, 48, 56, 25), QRect(160, 136, 97, 25), QRect(160, 168, 75, 25),
                QRect(104, 269, 75, 25)}},
    .outline = kOutline5,
};

const MenuLayout kMain6Layout = {
    .left = 180,
    .top = 112,
    .clientWidth = 1068,
    .clientHeight = 963,
    .places = {{QRect(144, 366, 75, 25), QRect(728, 374, 75, 25), QRect(576, 741, 97, 25),
                QRect(473, 88, 56, 25), QRect(440, 368, 145, 25), QRect(456, 400, 75, 25),
                QRect(280, 749, 75, 25)}},
    .outline = kOutline6,
};
