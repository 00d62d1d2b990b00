#pragma once

// What the analysis windows keep: the four settings they share in the personalisation file (label
// length, label mode, divide flag and divisor) and the saved configurations, one text file per
// configuration with the window's id as extension ("~06" ...), one value per line of four kinds,
// then the window's empty lines and the end marker.

#include <QString>

#include <vector>

class QWidget;

namespace zel {

// --- Shared settings (zeultima.dat) ---------------------------------------------------------------

// Whose label mode: the journal window has its own (3 items, default 2); the stock-ledger and
// document windows share one (2 items, default 1). Both defaults mean "le descrizioni con
// lunghezza max".
enum class AnalysisLabelModeOwner { Journal, LedgerAndDocuments };
int AnalysisLabelModeItemCount(AnalysisLabelModeOwner owner);

struct AnalysisSharedSettings {
    int labelLength = 15;
    int labelMode = 0;  // the item index, read modulo the owner's item count
    bool divide = false;
    double divisor = 0;
};

AnalysisSharedSettings LoadAnalysisSharedSettings(AnalysisLabelModeOwner owner);
// Stores the window's values; the divisor text is read with format code 10, and a text that is
// not a number shows "Valore numerico errato (" + text + ")" and stores 0. Returns what was stored.
AnalysisSharedSettings StoreAnalysisSharedSettings(AnalysisLabelModeOwner owner, int labelLength, int labelMode,
                                                   bool divide, const QString& divisorText);
// The divisor as the value edit shows it: format code 10, blank when zero.
QString AnalysisDivisorText(double divisor);

// --- Saved configurations -------------------------------------------------------------------------

enum class SettingsLineKind { Flag, Integer, Text, FlagList };

struct SettingsLine {
    SettingsLineKind kind = SettingsLineKind::Text;
    bool flag = false;
    int integer = 0;
    QString text;
    std::vector<bool> flags;  // a flag list; on reading its size is the item count
};

// Lines of one value, for the windows' own file layouts.
inline SettingsLine FlagLine(bool flag)
{
    SettingsLine line;
    line.kind = SettingsLineKind::Flag;
    line.flag = flag;
    return line;
}
inline SettingsLine IntegerLine(int value)
{
    SettingsLine line;
    line.kind = SettingsLineKind::Integer;
    line.integer = value;
    return line;
}
inline SettingsLine TextLine(const QString& text)
{
    SettingsLine line;
    line.kind = SettingsLineKind::Text;
    line.text = text;
    return line;
}

// The text of a line as written: "1" or empty, decimal, the text trimmed without control
// characters, one "S"/"N" per item.
QString SettingsLineText(const SettingsLine& line);

// SalvaIn: nothing for a blank path; the file rewritten whole with the lines, emptyLines empty lines
// and "ScNfilVx9Ukj". A file that cannot be written is traced under "SalvaIn"; false then.
bool WriteAnalysisSettingsFile(const QString& path, const std::vector<SettingsLine>& lines, int emptyLines);
// CaricaDa: nothing for a blank path; reads exactly the given lines in order (their kinds and flag
// list sizes set by the caller), missing lines as empty ones. A file that cannot be opened is traced
// under "CaricaDa" and the lines keep their values; an integer that does not read becomes 0 and is
// reported once with the path.
bool ReadAnalysisSettingsFile(const QString& path, std::vector<SettingsLine>& lines);

// The controls of a window in the order of its file: check boxes and radio buttons (flag), combo
// boxes, spin boxes, radio groups and date pickers (integer; a date as the whole days since
// 30 December 1899), line edits (text) and check lists (flag list).
class AnalysisSettingsControls {
public:
    void Add(QWidget* control);
    // A line of no control: written empty, read and ignored.
    void AddEmptyLine() { controls_.push_back(nullptr); }
    // List and radio group indexes set as read (one outside the list leaves it without a choice)
    // instead of kept within their lists.
    void SetIndexesClamped(bool clamped) { clamped_ = clamped; }
    int size() const { return int(controls_.size()); }

    // The controls' values as lines, and back: loading sets the controls (their handlers run as they
    // change); indexes are kept within their lists.
    std::vector<SettingsLine> Capture() const;
    void Apply(const std::vector<SettingsLine>& lines) const;
    // The lines the file holds for these controls, kinds and sizes set, values empty.
    std::vector<SettingsLine> EmptyLines() const;

    bool SaveTo(const QString& path, int emptyLines) const;
    bool LoadFrom(const QString& path) const;

private:
    std::vector<QWidget*> controls_;
    bool clamped_ = true;
};

}  // namespace zel
