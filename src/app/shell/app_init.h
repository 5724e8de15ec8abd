// Start-up and shutdown, as far as the entry needs them: the data tree, the scene manager's rates, input
// and the key configuration, the window's place, the user's lists and options.
#pragma once

#include "platform/messages.h"

// 1 in a window, 0 full screen.
extern int bWindowed;

// The run-time settings the window procedure reads (System.ini; its defaults until it is read).
int SettingWindowMode();
int SettingEnglish();
int SettingShowFps();

bool AppInit();
void AppExit();
