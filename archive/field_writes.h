#pragma once

// Writes of field values that say what became of the value: SetArchiveFieldText (field_values.h)
// writes through StoreArchiveFieldText, and the runs that write one field of many records name at
// their end the elements whose value the field could not take whole.

#include <QString>
#include <QStringList>

namespace zel {

struct RecArchivio;

// What a write did with the value.
enum class FieldWrite {
    Stored,   // the whole value is in the field (or there is no such field)
    Cut,      // a text longer than the field: its beginning is stored, as the field takes it
    Refused,  // a number or a date that does not fit, or a number field given no finite number
              // ("inf", "nan", the formatter's error): the field keeps what it held
};
// Stores the value trimmed, without control characters, padded to the field. A number is never
// cut: "999.999.999.999" cut to twelve characters would be another number.
FieldWrite StoreArchiveFieldText(const RecArchivio* archive, QString& record, const QString& value, int n);
// Whether the text is a number as the program writes one (digits with sign, separators, blanks).
bool IsNumberText(const QString& text);

// The elements whose value a run could not store whole, named when the run reports its end.
class FieldWriteLog {
public:
    void Note(FieldWrite result, const QString& element);
    bool Clean() const { return refused_.isEmpty() && cut_.isEmpty(); }
    int RefusedCount() const { return static_cast<int>(refused_.size()); }
    int CutCount() const { return static_cast<int>(cut_.size()); }
    // Empty when clean; otherwise the field's name and, for the refused and the cut values, how many
    // elements and the first of them.
    QString Message(const QString& fieldName) const;

private:
    QStringList refused_;
    QStringList cut_;
};
// How a report names an element: its code, else its internal number.
QString ElementNameForReport(const RecArchivio* archive, const QString& record, int internalCode);

}  // namespace zel
