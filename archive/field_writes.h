#pragma once

// Writes of field values that say what became of the value: SetArchiveFieldText (field_values.h)
// writes through StoreArchiveFieldText, and the runs that write one field of many records name at
// their end the elements whose value the field could not take whole.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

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
// While it lives, what SetArchiveFieldText could not store whole (a number that does not fit, which
// keeps the field's value; a text cut to the field) is gathered here by field, so that the run that
// wrote it names it in its closing message. Reports nest: the innermost one gathers. Outside any
// report a number that does not fit still keeps the field's value, and the session log says so.
class FieldWriteReport {
public:
    FieldWriteReport();
    ~FieldWriteReport();
    FieldWriteReport(const FieldWriteReport&) = delete;
    FieldWriteReport& operator=(const FieldWriteReport&) = delete;

    static FieldWriteReport* Current();
    void Note(const RecArchivio* archive, int field, FieldWrite result, const QString& element);
    bool Clean() const;
    // Empty when clean; otherwise one paragraph per field (FieldWriteLog::Message).
    QString Message() const;
    // The closing text of a run: `done` alone when clean, else followed by the message.
    QString Closing(const QString& done) const;
    // The run's closing message: `done` as information when clean, else the closing text as a warning.
    void ShowClosing(const QString& done) const;
    // For a run that shows no closing message: what it could not store goes to the session log.
    void LogUnstored(const QString& run) const;

private:
    struct Entry {
        QString fieldName;
        FieldWriteLog log;
    };
    std::vector<Entry> entries_;
    FieldWriteReport* outer_ = nullptr;
};

// A routine that writes figures on its own, outside any run's report (an article's committed
// quantity, a party's turnover, a production cost): what it could not store is told when it ends,
// in a warning over the window that ran it, after what the routine was doing. Declared before the
// routine takes its files, so that they are released before the warning shows. Within a run's
// report, the run names it at its end instead.
class FieldWriteWarning {
public:
    explicit FieldWriteWarning(QString doing);
    ~FieldWriteWarning();
    FieldWriteWarning(const FieldWriteWarning&) = delete;
    FieldWriteWarning& operator=(const FieldWriteWarning&) = delete;

private:
    QString doing_;
    std::optional<FieldWriteReport> own_;
};

// How a report names an element: its code, else its internal number.
QString ElementNameForReport(const RecArchivio* archive, const QString& record, int internalCode);

}  // namespace zel
