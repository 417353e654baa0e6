#pragma once
// The main window's way into the settings window.

class QWidget;

// The tabs of the settings window, in order.
enum SettingsTab { TabBasic = 0, TabLevels = 1, TabCzk = 2, TabJck = 3, TabGifts = 4 };

// Opens the settings window on a tab (the menu has tested the right), and reads the settings
// again once it closes, saved or not.
void openSettings(QWidget* parent, int tab);
