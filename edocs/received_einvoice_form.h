#pragma once

// "Dati relativi all’emissione e archiviazione del documento" for a received e-invoice
// (TFormAcqXml): the three phases of the current purchase document's archive record. One form for
// the whole run, prepared again at each opening.

#include "edocs/einvoice_record_form.h"

#include <QString>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace zel {

class TFormAcqXml : public EInvoiceRecordForm {
public:
    TFormAcqXml();

    void ShowRecord() override;
    void ReadRecord() override;
    // Every field, flags included, joined.
    QString Snapshot() const override;
    // Each phase's fields are shown while its box is ticked; phase 3 only with preservation.
    void ArrangePhases();

    void Button_AggiornaClick();
    void Button_Sel2Click();
    void Button_Vis2Click();
    void Button_Sel3Click();
    void Button_Vis3Click();
    void Button_Data3Click();

    QCheckBox* CheckBox_Fase1 = nullptr;
    QFrame* Panel_Fase1 = nullptr;
    QLineEdit* Ed_Protocollo = nullptr;
    QLineEdit* Ed_NumDoc = nullptr;
    QLineEdit* Ed_DataDoc = nullptr;
    QLineEdit* Ed_Fornitore = nullptr;
    QPushButton* Button_Aggiorna = nullptr;

    QCheckBox* CheckBox_Fase2 = nullptr;
    QFrame* Panel_Fase2 = nullptr;
    QLineEdit* Ed_File2 = nullptr;
    QPushButton* Button_Sel2 = nullptr;
    QPushButton* Button_Vis2 = nullptr;
    QCheckBox* CheckBox_Xml = nullptr;

    QCheckBox* CheckBox_Fase3 = nullptr;
    QFrame* Panel_Fase3 = nullptr;
    QLineEdit* Ed_File3 = nullptr;
    QPushButton* Button_Sel3 = nullptr;
    QPushButton* Button_Vis3 = nullptr;
    QLineEdit* Ed_Data3 = nullptr;
    QPushButton* Button_Data3 = nullptr;
};

// The one form, made on first use.
TFormAcqXml& ReceivedEInvoiceFormInstance();

// Shows the record of the current purchase document; true when it was saved.
bool EditReceivedEInvoiceArchiveRecord();

}  // namespace zel
