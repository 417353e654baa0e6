#pragma once
// The look of the whole program: one of nineteen style sheets or the plain look, with or without
// the glass ("Aero") variant.

#include <QString>

class QWidget;

namespace skin {

struct Entry {
    const char* caption;
    const char* base;  // file base name in skins/
};
// The nineteen skins; index 19 is "不使用皮肤".
const Entry& entry(int index);
constexpr int kNoSkin = 19;
constexpr int kCount = 20;

// The style sheet text of a skin (with the glass overlay when `aero`); "" for no skin.
QString styleSheet(int index, bool aero);

}  // namespace skin

// Applies Session::UiIndex and Session::AeroOn to every window of the program.
void SetSkin();
