/*
 * Carries the analysis windows' choices between controls, personalisation entries and plain text
 * files of one value per line. Saving turns the registered controls into typed lines, which the
 * writer renders as text. Loading builds empty lines of the same kinds and sizes, lets the reader
 * fill them, and then sets the controls from them. The lines carry no names, so position alone
 * ties a value to its control, and changing the registration order changes the file layout. The
 * shared settings go another way, through personalisation entries addressed by fixed line numbers.
 */
#include "analyses/analysis_settings.h"

#include "archive/named_configurations.h"
#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/text_utils.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace zel {

// --- Shared settings ------------------------------------------------------------------------------

namespace {

// Lines of zeultima.dat.
constexpr int kDivisorLine = 52;
constexpr int kDivideLine = 53;
constexpr int kJournalLabelModeLine = 54;
constexpr int kLedgerLabelModeLine = 55;
constexpr int kLabelLengthLine = 56;

// Load and store both pick the entry here, so they agree for an owner. The other three settings
// use one entry for both owners, so a store from either changes what the other loads.
int LabelModeLine(AnalysisLabelModeOwner owner)
{
    return owner == AnalysisLabelModeOwner::Journal ? kJournalLabelModeLine : kLedgerLabelModeLine;
}

// The C++ remainder keeps the sign of the dividend, hence the added count: -1 with 3 gives -1,
// then 2. The count must be above zero.
int Modulo(int value, int count)
{
    return ((value % count) + count) % count;
}

}  // namespace

int AnalysisLabelModeItemCount(AnalysisLabelModeOwner owner)
{
    return owner == AnalysisLabelModeOwner::Journal ? 3 : 2;
}

AnalysisSharedSettings LoadAnalysisSharedSettings(AnalysisLabelModeOwner owner)
{
    AnalysisSharedSettings s;
    s.labelLength = PersonalisationInteger(kLabelLengthLine);
    // A stored mode is wrapped, not clamped, so the index fits the owner's list: -1 selects the
    // last item, and 3 gives 0 for the journal but 1 for the others.
    s.labelMode = Modulo(PersonalisationInteger(LabelModeLine(owner)), AnalysisLabelModeItemCount(owner));
    s.divide = PersonalisationFlag(kDivideLine);
    s.divisor = PersonalisationReal(kDivisorLine);
    return s;
}

AnalysisSharedSettings StoreAnalysisSharedSettings(AnalysisLabelModeOwner owner, int labelLength, int labelMode,
                                                   bool divide, const QString& divisorText)
{
    PersonalisationInteger(kLabelLengthLine) = labelLength;
    PersonalisationInteger(LabelModeLine(owner)) = labelMode;
    PersonalisationFlag(kDivideLine) = divide;
    PersonalisationReal(kDivisorLine) = ParseNumberOrWarn(divisorText, 10);
    return LoadAnalysisSharedSettings(owner);
}

QString AnalysisDivisorText(double divisor)
{
    return FormatNumber(10, true, divisor);
}

// --- Saved configurations -------------------------------------------------------------------------

QString SettingsLineText(const SettingsLine& line)
{
    switch (line.kind) {
    case SettingsLineKind::Flag:
        // An unset flag is an empty line, which is also how a missing line reads, so a file that
        // ends early leaves its remaining flags off.
        return line.flag ? QStringLiteral("1") : QString();
    case SettingsLineKind::Integer:
        return QString::number(line.integer);
    case SettingsLineKind::Text:
        // A line break left inside the text would split it over two lines and shift the values
        // after it.
        return TrimAndRemoveControlChars(line.text);
    case SettingsLineKind::FlagList: {
        // The letters follow item order without separators: on, off, on gives "SNS".
        QString text;
        for (const bool on : line.flags)
            text += on ? QLatin1Char('S') : QLatin1Char('N');
        return text;
    }
    }
    return {};
}

bool WriteAnalysisSettingsFile(const QString& path, const std::vector<SettingsLine>& lines, int emptyLines)
{
    if (IsBlank(path))
        return false;
    SettingsBlockWriter writer;
    if (!writer.Open(path))
        return false;
    for (const SettingsLine& line : lines)
        writer.WriteText(SettingsLineText(line));
    writer.EndBlock(emptyLines);
    try {
        // A failure can still surface while closing, so success is reported only once this call
        // has returned.
        writer.Close();
    } catch (const IoError&) {
        CheckWriteIOResult(QStringLiteral("SalvaIn"));
        return false;
    }
    return true;
}

bool ReadAnalysisSettingsFile(const QString& path, std::vector<SettingsLine>& lines)
{
    if (IsBlank(path))
        return false;
    SettingsBlockReader reader;
    if (!reader.Open(path))
        return false;
    // One flag spans the whole file, so several unreadable integers give a single message after
    // the close. The result is still true, and the caller goes on with zeros in those places.
    bool numericError = false;
    for (SettingsLine& line : lines) {
        switch (line.kind) {
        case SettingsLineKind::Flag:
            line.flag = reader.ReadText() == QLatin1String("1");
            break;
        case SettingsLineKind::Integer:
            line.integer = ParseIntegerFlag(reader.ReadText(), numericError);
            break;
        case SettingsLineKind::Text:
            line.text = TrimAndRemoveControlChars(reader.ReadText());
            break;
        case SettingsLineKind::FlagList:
            line.flags = reader.ReadChoices(int(line.flags.size()));
            break;
        }
    }
    reader.Close();
    ReportNumericError(numericError, path);
    return true;
}

// --- Controls -------------------------------------------------------------------------------------

namespace {

SettingsLineKind KindOf(const QWidget* control)
{
    // No control counts as text because an empty text writes an empty line, where an integer would
    // write 0.
    if (!control)
        return SettingsLineKind::Text;
    if (qobject_cast<const QAbstractButton*>(control))
        return SettingsLineKind::Flag;
    if (qobject_cast<const QLineEdit*>(control))
        return SettingsLineKind::Text;
    if (qobject_cast<const QListWidget*>(control))
        return SettingsLineKind::FlagList;
    return SettingsLineKind::Integer;
}

// 30 December 1899 is day 0 of the saved dates.
const QDate kDayZero(1899, 12, 30);

}  // namespace

// Only the pointer is kept, without ownership, so the control must outlive the use of this object.
void AnalysisSettingsControls::Add(QWidget* control)
{
    controls_.push_back(control);
}

// List sizes are taken at the moment of the call, so a check list needs its items before a load,
// or its flags have nowhere to go.
std::vector<SettingsLine> AnalysisSettingsControls::EmptyLines() const
{
    std::vector<SettingsLine> lines;
    for (QWidget* control : controls_) {
        SettingsLine line;
        line.kind = KindOf(control);
        if (auto* list = qobject_cast<QListWidget*>(control))
            line.flags.assign(std::size_t(list->count()), false);
        lines.push_back(line);
    }
    return lines;
}

std::vector<SettingsLine> AnalysisSettingsControls::Capture() const
{
    // Starting from the empty lines keeps line i with control i and gives the flag lists their
    // size, which the indexed writes below rely on.
    std::vector<SettingsLine> lines = EmptyLines();
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        QWidget* control = controls_[i];
        SettingsLine& line = lines[i];
        if (!control)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            line.flag = button->isChecked();
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            line.text = edit->text();
        } else if (auto* list = qobject_cast<QListWidget*>(control)) {
            for (int k = 0; k < list->count(); ++k)
                line.flags[std::size_t(k)] = list->item(k)->checkState() == Qt::Checked;
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            line.integer = combo->currentIndex();
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            line.integer = spin->value();
        } else if (auto* date = qobject_cast<QDateEdit*>(control)) {
            // 1 January 1900 is saved as 2, and a date before day 0 as a negative number.
            line.integer = int(kDayZero.daysTo(date->date()));
        } else if (auto* group = qobject_cast<RadioGroupBox*>(control)) {
            line.integer = group->itemIndex();
        }
    }
    return lines;
}

// Controls are set in registration order and handlers run in between, so a handler sees the later
// controls with their old values. What it changes in a later control is replaced when that
// control's own line is applied.
void AnalysisSettingsControls::Apply(const std::vector<SettingsLine>& lines) const
{
    for (std::size_t i = 0; i < controls_.size() && i < lines.size(); ++i) {
        QWidget* control = controls_[i];
        const SettingsLine& line = lines[i];
        if (!control)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            // A button already in the wanted state is skipped and its click handler stays silent.
            // This happens to a radio button whose exclusive neighbour was checked earlier in the
            // loop and so unchecked it.
            if (button->isChecked() == line.flag)
                continue;
            // A radio button of a group is unchecked only with its group's exclusion lifted.
            const bool exclusive = button->autoExclusive();
            if (!line.flag && exclusive)
                button->setAutoExclusive(false);
            button->setChecked(line.flag);
            // Without restoring the exclusion the radio button would drop out of its group for
            // later clicks.
            button->setAutoExclusive(exclusive);
            // The control changed as by a click: its click handler runs.
            emit button->clicked(line.flag);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(line.text);
        } else if (auto* list = qobject_cast<QListWidget*>(control)) {
            for (int k = 0; k < list->count(); ++k)
                list->item(k)->setCheckState(std::size_t(k) < line.flags.size() && line.flags[std::size_t(k)]
                                                 ? Qt::Checked
                                                 : Qt::Unchecked);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // With 5 items a saved 7 selects nothing when unclamped and item 4 when clamped. An
            // empty list is left alone in the clamped case, since std::clamp needs an upper bound
            // not below the lower one.
            if (!clamped_)
                combo->setCurrentIndex(line.integer >= 0 && line.integer < combo->count() ? line.integer : -1);
            else if (combo->count() > 0)
                combo->setCurrentIndex(std::clamp(line.integer, 0, combo->count() - 1));
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            spin->setValue(line.integer);
        } else if (auto* date = qobject_cast<QDateEdit*>(control)) {
            date->setDate(kDayZero.addDays(line.integer));
        } else if (auto* group = qobject_cast<RadioGroupBox*>(control)) {
            if (!clamped_) {
                const int index = line.integer >= 0 && line.integer < group->count() ? line.integer : -1;
                // The click signal goes out only for a real change to an existing item; clearing
                // the choice with -1 emits none here.
                if (index != group->itemIndex()) {
                    group->setItemIndex(index);
                    if (index >= 0)
                        emit group->itemClicked(index);
                }
                continue;
            }
            const int index = group->count() > 0 ? std::clamp(line.integer, 0, group->count() - 1) : -1;
            if (index >= 0 && index != group->itemIndex()) {
                group->setItemIndex(index);
                emit group->itemClicked(index);
            }
        }
    }
}

bool AnalysisSettingsControls::SaveTo(const QString& path, int emptyLines) const
{
    return WriteAnalysisSettingsFile(path, Capture(), emptyLines);
}

bool AnalysisSettingsControls::LoadFrom(const QString& path) const
{
    // When the file does not open, these lines are dropped before reaching the controls, which
    // keep their state.
    std::vector<SettingsLine> lines = EmptyLines();
    if (!ReadAnalysisSettingsFile(path, lines))
        return false;
    Apply(lines);
    return true;
}

}  // namespace zel
