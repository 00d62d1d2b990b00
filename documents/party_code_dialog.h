#pragma once

// "Scelta del Cliente destinatario del documento" (TFormScCodInt): the party of a new document found
// by its code, used instead of the archive search when the kind's parameters ask for it.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zel {

class RadioGroupBox;
struct RecArchivio;

class TFormScCodInt : public QDialog {
public:
    TFormScCodInt();

    QLineEdit* Edit1 = nullptr;             // "Codice Cliente"
    RadioGroupBox* RadioGroup1 = nullptr;   // "Duplica il precedente doc.": "No", "Si"
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;

    void BitBtn1Click();
    void BitBtn2Click();
};

// True when an element of the archive has the typed code in its "CODICE" field; it is then the
// archive's cursor. On OK the duplicate request takes the "Si" answer, also when no party is found;
// on cancel it is left as it was.
bool ChooseCustomerForNewDocument(RecArchivio* archive, bool& duplicatePrevious);

}  // namespace zel
