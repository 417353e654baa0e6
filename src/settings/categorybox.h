#pragma once
// The goods-category box of the goods and special-points dialogs.

class QComboBox;
class QWidget;

// Lists every category as "code|name" carrying its code, with nothing chosen. A failed read shows
// the database's error over `parent` and answers false.
bool fillCategoryBox(QComboBox* box, QWidget* parent);
