#pragma once

// "Aggiornamenti": a text file shown, and rewritten when editable, with its print; the logs of batch
// operations shown through it.

#include "core/window_positions.h"

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace zel {

class GradientWidget;

class TFormAgg : public QDialog {
    Q_OBJECT
public:
    explicit TFormAgg(QWidget* parent = nullptr);

    void BitBtn1Click();  // "Chiudi"
    void BitBtn2Click();  // "OK"
    void BitBtn4Click();  // "Stampa"

    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn4;
    GradientWidget* Panel1;
    bool OkPressed = false;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int code) override;

private:
    KeptWindowPlacement placement_;
};

// The text file in "Aggiornamenti"; true when OK was pressed (an editable file is then rewritten).
bool ShowTextFileWindow(const QString& caption, const QString& path, bool editable, bool noWrap, bool keepFont,
                        bool withPrint);
// A batch operation's log of the archive folder, read-only.
void ShowRecordHistory(const QString& title, const QString& logFileName);

}  // namespace zel
