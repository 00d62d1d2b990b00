#pragma once

// The wait window: one small non-modal window for the whole run, with a message, an optional
// progress bar and a clock, shown by long loops. The update routines process pending events, so
// user input and other timers run inside the caller's loop: callers must bear the re-entry in mind.
// A click on the window hides it; the loop's next update shows it again.

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QTimer;

namespace zel {

class TFormMessaggio : public QDialog {
    Q_OBJECT
public:
    explicit TFormMessaggio(QWidget* parent = nullptr);

    void FormShow();
    void FormClose();
    void Timer_CronoTimer();
    // "Attendere ... <now> - <time since the show>" in the title line.
    void ShowClockText();
    void FormClick();

    QLabel* LabelTitolo;
    QLabel* LabelMessaggio;
    QProgressBar* ProgressBar1;
    QTimer* Timer_Crono;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

void ShowWaitWindow(const QString& message, bool withProgress);
void ShowWaitMessage(const QString& message);
void ShowWaitMessageWithProgress(const QString& message, bool withProgress);
void ShowWaitMessageWithSuffix(const QString& message, const QString& suffix);
void ShowWaitMessageWithSuffixAndProgress(const QString& message, const QString& suffix);
void UpdateWaitProgress(const QString& message, int done, int total);
void UpdateWaitProgressOnly(int done, int total);
void SetWaitText(const QString& message);
void SetWaitTextTranslated(const QString& message);
void SetWaitTextTranslatedWithSuffix(const QString& message, const QString& suffix);
void HideWaitWindow();
void FreeWaitWindow();

// While it lives, a shown wait window is taken off the screen and the hourglass cursor put away,
// so that a question or form shown meanwhile is seen and answered with the mouse; both come back
// afterwards unless the wait ended meanwhile.
class WaitWindowAside {
public:
    WaitWindowAside();
    ~WaitWindowAside();
    WaitWindowAside(const WaitWindowAside&) = delete;
    WaitWindowAside& operator=(const WaitWindowAside&) = delete;

private:
    bool hidden_ = false;
    bool cursor_ = false;
};

// The window when it exists (null before the first show and after FreeWaitWindow).
TFormMessaggio* WaitWindowForm();
bool IsWaitWindowShown();

}  // namespace zel
