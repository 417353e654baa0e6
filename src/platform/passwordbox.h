#pragma once
// Password boxes show "*" for each character typed, whatever mark the style would draw.

class QLineEdit;

void PasswordBox(QLineEdit* box);
