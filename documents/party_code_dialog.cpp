/*
 * Builds a small modal dialog that asks for a customer code and a No/Si answer, then turns the
 * typed code into the archive's cursor once the dialog has closed with OK.
 */
#include "documents/party_code_dialog.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/window_colours.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

TFormScCodInt::TFormScCodInt()
{
    setObjectName(QStringLiteral("FormScCodInt"));
    setWindowTitle(QStringLiteral("Scelta del Cliente destinatario del documento"));
    auto* main = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Edit1 = new QLineEdit;
    form->addRow(new QLabel(QStringLiteral("Codice Cliente")), Edit1);
    main->addLayout(form);
    RadioGroup1 = new RadioGroupBox(QStringLiteral("Duplica il precedente doc."));
    RadioGroup1->setItems({QStringLiteral("No"), QStringLiteral("Si")});
    RadioGroup1->setColumns(2);
    // "No" is preselected, so duplicating takes a deliberate choice.
    RadioGroup1->setItemIndex(0);
    main->addWidget(RadioGroup1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    main->addLayout(buttons);
    // QDialog makes its buttons auto-default, so Enter would also click one of them besides firing
    // returnPressed below.
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // Enter in the code confirms.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { BitBtn1Click(); });
    ApplyWindowColours(this);
    Edit1->setFocus();
}

// Closes without checking the code; ChooseCustomerForNewDocument judges it afterwards, so a wrong
// code does not keep the dialog open.
void TFormScCodInt::BitBtn1Click()
{
    accept();
}

void TFormScCodInt::BitBtn2Click()
{
    reject();
}

bool ChooseCustomerForNewDocument(RecArchivio* archive, bool& duplicatePrevious)
{
    if (!archive)
        return false;
    TFormScCodInt form;
    // Cancelling returns before the archive's cursor is touched.
    if (ShowFormModal(form) != QDialog::Accepted)
        return false;
    const int code = ParseIntegerOrWarn(form.Edit1->text().trimmed());
    // Index 1 is "Si", by the order given to setItems.
    duplicatePrevious = form.RadioGroup1->itemIndex() == 1;
    // A code of 0 or below is not searched; clearing the cursor keeps an element selected earlier
    // from being returned as the match.
    if (code > 0)
        FindElementByNumberField(archive, code, FieldRole::PartyCode);
    else
        archive->PElemtr = nullptr;
    return archive->PElemtr != nullptr;
}

}  // namespace zel
