#pragma once

// "Manuale programma": a rich-text document (a form's help page, update notes, error lists) shown,
// printed, enlarged and, when editable, saved.

#include "core/window_positions.h"

#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;

namespace zel {

class TFormVisMan : public QDialog {
    Q_OBJECT
public:
    explicit TFormVisMan(QWidget* parent = nullptr);

    void BitBtn1Click();  // "Chiudi"
    void BitBtn2Click();  // "Stampa"
    void BitBtn3Click();  // " Word"
    void Button_RidcClick();
    void Button_IngrClick();
    void Button_savClick();
    int ZoomPercent() const { return zoom_; }

    QTextEdit* NuovoRichEdit;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* Button_Ridc;
    QPushButton* Button_Ingr;
    QPushButton* Button_sav;
    QString FileName;
    bool Saved = false;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int code) override;

private:
    void ApplyZoom();

    int zoom_ = 100;
    double baseFontSize_ = 0;
    KeptWindowPlacement placement_;
};

// The document window "Manuale programma"; true when the text was saved.
bool ShowRtfDocumentWindow(const QString& caption, const QString& file, bool withPrint, bool withWord,
                           bool editable);
// The inline help page a form showed last, enlarged in the document window; nothing when none is
// remembered.
void ShowCurrentHelpText();
// " Word": the manual ZelwMan.rtf of the program folder in the user's word processor.
void OpenManualInWordProcessor();

}  // namespace zel
