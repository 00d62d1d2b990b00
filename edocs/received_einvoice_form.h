#pragma once

// "Dati relativi all’emissione e archiviazione del documento" for a received e-invoice
// (TFormAcqXml): the three phases of the current purchase document's archive record. One form for
// the whole run, prepared again at each opening.

#include <QDialog>
#include <QString>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace zel {

class TFormAcqXml : public QDialog {
public:
    TFormAcqXml();

    // The record into the fields and back.
    void ShowRecord();
    void ReadRecord();
    // Every field, flags included, joined: a change of any of them changes the text.
    QString Snapshot() const;
    // Each phase's fields are shown while its box is ticked; phase 3 only with preservation.
    void ArrangePhases();
    // Copy while both phase 3 values are filled, paste while both kept values are.
    void UpdateCopyPasteButtons();

    void Button_SalvaClick();
    void Button_ChiudiClick();
    void Button_CartellaClick();
    void Button_HelpClick();
    void Button_AggiornaClick();
    void Button_Sel2Click();
    void Button_Vis2Click();
    void Button_Sel3Click();
    void Button_Vis3Click();
    void Button_Data3Click();
    void Button_CopiaClick();
    void Button_IncollaClick();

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

    QFrame* Panel_Conservazione = nullptr;
    QCheckBox* CheckBox_Fase3 = nullptr;
    QFrame* Panel_Fase3 = nullptr;
    QLineEdit* Ed_File3 = nullptr;
    QPushButton* Button_Sel3 = nullptr;
    QPushButton* Button_Vis3 = nullptr;
    QLineEdit* Ed_Data3 = nullptr;
    QPushButton* Button_Data3 = nullptr;
    QPushButton* Button_Copia = nullptr;
    QPushButton* Button_Incolla = nullptr;

    QLineEdit* Ed_Cartella = nullptr;
    QPushButton* Button_Salva = nullptr;
    QPushButton* Button_Chiudi = nullptr;
    QPushButton* Button_Cartella = nullptr;
    QPushButton* Button_Help = nullptr;

    // "Salva" was pressed, or the question answered yes.
    bool Saved = false;
    QString OpeningSnapshot;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The one form, made on first use.
TFormAcqXml& ReceivedEInvoiceFormInstance();

// Shows the record of the current purchase document; true when it was saved.
bool EditReceivedEInvoiceArchiveRecord();

}  // namespace zel
