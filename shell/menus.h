#pragma once

// The six layouts of the menu window, each read from its table in shell/menulayouts.cpp; the
// stored entry kind chooses which one opens (main1Form for 0, main2Form for 1, and so on).

#include "shell/mainaction.h"

extern const MenuLayout kMain1Layout;
extern const MenuLayout kMain2Layout;
extern const MenuLayout kMain3Layout;
extern const MenuLayout kMain4Layout;
extern const MenuLayout kMain5Layout;
extern const MenuLayout kMain6Layout;

class Tmain1Form : public MenuLayoutForm<kMain1Layout> {
    Q_OBJECT
public:
    using MenuLayoutForm::MenuLayoutForm;
};

class Tmain2Form : public MenuLayoutForm<kMain2Layout> {
    Q_OBJECT
public:
    using MenuLayoutForm::MenuLayoutForm;
};

class Tmain3Form : public MenuLayoutForm<kMain3Layout> {
    Q_OBJECT
public:
    using MenuLayoutForm::MenuLayoutForm;
};

class Tmain4Form : public MenuLayoutForm<kMain4Layout> {
    Q_OBJECT
public:
    using MenuLayoutForm::MenuLayoutForm;
};

class Tmain5Form : public MenuLayoutForm<kMain5Layout> {
    Q_OBJECT
public:
    using MenuLayoutForm::MenuLayoutForm;
};

class Tmain6Form : public MenuLayoutForm<kMain6Layout> {
    Q_OBJECT
public:
    using MenuLayoutForm::MenuLayoutForm;
};

extern Tmain1Form *main1Form;
extern Tmain2Form *main2Form;
extern Tmain3Form *main3Form;
extern Tmain4Form *main4Form;
extern Tmain5Form *main5Form;
extern Tmain6Form *main6Form;
