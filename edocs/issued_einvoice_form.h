#pragma once

// "Dati relativi all’emissione e archiviazione del documento" for an issued e-invoice
// (TFormConXml): the five phases of the current sales document's archive record with the
// notification table. One form for the whole run, prepared again at each opening.

#include "edocs/einvoice_record_form.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zel {

class TFormConXml : public EInvoiceRecordForm {
public:
    TFormConXml();

    void ShowRecord() override;
    void ReadRecord() override;
    // Every field and every table cell but the row numbers, joined.
    QString Snapshot() const override;
    // Each phase's fields are shown while its box is ticked; hidden phases by the preparation.
    void ArrangePhases();

    // The notification table: a row (1-based, below the titles) into the row fields and back.
    void LoadNotificationRow(int row);
    void StoreNotificationRow();
    void SetNotificationKind(int kind);

    void Button_AggiornaClick();
    void Button_SelXmlClick();
    void Button_VisXmlClick();
    void Button_SelFirmatoClick();
    void Button_VisFirmatoClick();
    void Button_DataFirmaClick();
    void Button_DataFirmaDocClick();
    void Button_DataTrasmClick();
    void Button_DataTrasmDocClick();
    void Button_AddRowClick();
    void Button_ClearRowClick();
    void Button_FitColumnsClick();
    void Button_NotDataClick();
    void Button_NotSelClick();
    void Button_NotVisClick();
    void Ed_NotAnnotazioniDblClick();
    void Button_SelMarcaClick();
    void Button_VisMarcaClick();
    void Button_DataMarcaClick();

    QCheckBox* CheckBox_Fase1 = nullptr;
    QFrame* Panel_Fase1 = nullptr;
    QLineEdit* Ed_Numero = nullptr;
    QLineEdit* Ed_Data = nullptr;
    QLabel* Label_FileXml = nullptr;
    QLineEdit* Ed_FileXml = nullptr;
    QPushButton* Button_SelXml = nullptr;
    QPushButton* Button_VisXml = nullptr;
    QPushButton* Button_Aggiorna = nullptr;

    QFrame* Panel_Firma = nullptr;
    QCheckBox* CheckBox_Fase2 = nullptr;
    QFrame* Panel_Fase2 = nullptr;
    QLineEdit* Ed_FileFirmato = nullptr;
    QPushButton* Button_SelFirmato = nullptr;
    QPushButton* Button_VisFirmato = nullptr;
    QLineEdit* Ed_DataFirma = nullptr;
    QPushButton* Button_DataFirma = nullptr;
    QPushButton* Button_DataFirmaDoc = nullptr;

    QFrame* Panel_Trasmissione = nullptr;
    QCheckBox* CheckBox_Fase3 = nullptr;
    QFrame* Panel_Fase3 = nullptr;
    QLineEdit* Ed_DataTrasm = nullptr;
    QPushButton* Button_DataTrasm = nullptr;
    QPushButton* Button_DataTrasmDoc = nullptr;
    QComboBox* ComboBox_Canale = nullptr;

    QCheckBox* CheckBox_Fase4 = nullptr;
    QFrame* Panel_Fase4 = nullptr;
    QTableWidget* Grid_Notifiche = nullptr;
    QPushButton* Button_AddRow = nullptr;
    QPushButton* Button_ClearRow = nullptr;
    QPushButton* Button_FitColumns = nullptr;
    QLineEdit* Ed_NotNumero = nullptr;
    QLineEdit* Ed_NotData = nullptr;
    QPushButton* Button_NotData = nullptr;
    QLabel* Label_NotFile = nullptr;
    QLineEdit* Ed_NotFile = nullptr;
    QPushButton* Button_NotSel = nullptr;
    QPushButton* Button_NotVis = nullptr;
    QComboBox* ComboBox_NotTipo = nullptr;
    QLineEdit* Ed_NotAnnotazioni = nullptr;

    QCheckBox* CheckBox_Fase5 = nullptr;
    QFrame* Panel_Fase5 = nullptr;
    QLineEdit* Ed_FileMarca = nullptr;
    QPushButton* Button_SelMarca = nullptr;
    QPushButton* Button_VisMarca = nullptr;
    QLineEdit* Ed_DataMarca = nullptr;
    QPushButton* Button_DataMarca = nullptr;

    // The table row the row fields show (1-based).
    int CurrentRow = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool showing_ = false;
};

TFormConXml& IssuedEInvoiceFormInstance();

// Shows the record of the current sales document; true when it was saved.
bool EditIssuedEInvoiceArchiveRecord();

}  // namespace zel
