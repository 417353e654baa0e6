#pragma once
// The four journals that the record views browse: their table, key, time column and the columns
// of their list, with how each cell is shown.

#include <QString>
#include <QStringList>
#include <vector>

class PackedRow;

namespace journals {

enum class Journal { Rectb, Extb, JckCz, Jttb };

// How a cell shows its column: a whole number, a number as its shortest decimal text, a stored
// date-time in the shop's general form, text as stored, or the direction of a goods movement.
enum class Cell { Whole, Number, Stamp, Text, Direction };

struct Column {
    const char* header;
    const char* sql;  // an expression over the journal's row, aliased t
    Cell cell;
};

struct Spec {
    const char* table;
    const char* key;
    const char* time;
    std::vector<Column> columns;  // the key first
};

const Spec& spec(Journal j);
QStringList headers(Journal j);

// The cells of a journal row, as kept packed, as its list shows them; a NULL value shows as an
// empty cell.
QStringList cells(Journal j, const PackedRow& r);

}  // namespace journals
