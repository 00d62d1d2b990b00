#pragma once

// The support-call panel of the record editor (customers): hot-line calls, their stopwatch and
// the note stamps.

#include <QDateTime>
#include <QLabel>
#include <QWidget>

class QPushButton;

namespace zel {

// Minutes of the call in progress; 0 when the editor is shown.
extern int& SupportCallMinutes;
// The time the call started: when the editor was shown, or the last double click on the stopwatch.
extern QDateTime& SupportCallStart;

// The stopwatch label: a double click starts the call again.
class TStopwatchLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The panel's controls, under the editor's help panel.
class TSupportCallPanel : public QWidget {
    Q_OBJECT
public:
    explicit TSupportCallPanel(QWidget* parent = nullptr);

    TStopwatchLabel* StopwatchLabel = nullptr;
    QPushButton* HotLineButton = nullptr;        // "&Hot-Line"
    QPushButton* RButton = nullptr;              // "R"
    QPushButton* SearchButton = nullptr;         // "Ricerca nell'Hot Line"
    QPushButton* DateStampButton = nullptr;      // "Inserisce la data e apre le note"
    QPushButton* MailStampButton = nullptr;      // the mail stamp
    QPushButton* DiscountStampButton = nullptr;  // the discounted mail stamp
    QPushButton* PassButton = nullptr;           // "Passa"
};

// On show: the panel's controls by archive and mode, the start time; the stopwatch runs.
void PrepareSupportCallPanel();
// The stopwatch tick (every second while the editor is showing).
void SupportCallTimerTick();

// The stamps.
enum SupportCallStamp { kStampDate = 0, kStampMail, kStampDiscountedMail };
// The stamp line: date and time, "-", the user's first letter and the kind's text; the discount's
// text only when it was confirmed.
QString SupportCallStampLine(int kind, bool discountConfirmed);

// "&Hot-Line" (true) and "R" (false).
void RegisterSupportCall(bool fromHotLine);
void SearchSupportCalls();
void StampNotes(int kind);
// "Passa": hands the call to another consultant through "_PassTelFil.dat".
void PassCall();
// Writes the support account summary of SupportCallTotals into the customer's fields.
void FillSupportCallSummary();

}  // namespace zel
