/*
 * Defines the menu window globals, null until createForms assigns them.
 */
#include "shell/menus.h"

Tmain1Form *main1Form = nullptr;
Tmain2Form *main2Form = nullptr;
Tmain3Form *main3Form = nullptr;
Tmain4Form *main4Form = nullptr;
Tmain5Form *main5Form = nullptr;
Tmain6Form *main6Form = nullptr;
