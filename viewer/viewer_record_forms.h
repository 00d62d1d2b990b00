#pragma once

// The two record forms of the viewer, read-only: TFormConXml for an issued invoice with its five
// phases and the exchange system's notifications, TFormAcqXml for a purchase invoice with three
// phases. Each phase is a panel that shows its fields while its box is ticked; a help panel at the
// foot explains the control under the mouse.

#include "core/einvoice_record.h"

#include <QDialog>
#include <QHash>

#include <vector>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QTextEdit;
class QVBoxLayout;
class QWidget;

namespace zel::viewer {

// What the two forms share: the phase panels in their scroll box, the folder field, the help panel
// and the two buttons at the foot.
class ViewerRecordForm : public QDialog {
    Q_OBJECT
public:
    explicit ViewerRecordForm(QWidget* parent);

    // The help of a number in the panel: title, empty line, text; nothing for a number without help
    // or the one already shown.
    void ShowHelp(int number);
    int ShownHelp() const { return shownHelp_; }
    // Panels at their heights for their boxes, the scroll content their sum.
    void LayPhasesOut();
    void ApriCartellaClick();

    QScrollArea* ScrollBox = nullptr;
    QLineEdit* Ed_Cartella = nullptr;
    QTextEdit* RichEdit_Help = nullptr;
    QPushButton* BitBtn_Chiudi = nullptr;
    QPushButton* BitBtn_ApriCartella = nullptr;

protected:
    struct Phase {
        QFrame* panel = nullptr;
        QCheckBox* box = nullptr;
        QWidget* fields = nullptr;
        int openHeight = 90;
    };
    struct HelpEntry {
        QString title;
        QString text;
    };
    // A phase panel with its box; the caller fills phase.fields.
    Phase& AddPhase(const QString& caption, int helpNumber, int openHeight);
    void AddFolderGroup();
    void SetHelp(QWidget* widget, int number);
    virtual double PhaseHeightFactor() const { return 1.0; }
    bool eventFilter(QObject* watched, QEvent* event) override;

    QHash<int, HelpEntry> helps_;
    // The help a double click on the help panel shows; none at 0.
    int doubleClickHelp_ = 0;
    std::vector<Phase> phases_;

private:
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QWidget* folderGroup_ = nullptr;
    int shownHelp_ = -1;
};

class TFormConXml : public ViewerRecordForm {
    Q_OBJECT
public:
    explicit TFormConXml(QWidget* parent = nullptr);

    // Loads the record file of the working folder and shows the form modally.
    void ViewerOpenIssuedRecord(const QString& number, const QString& party, const QString& fileName);
    void ViewerLoadIssuedRecord(const QString& fileName);
    void ViewerSelectNotificationRow(int row, int column = 0);

    void Fs1VisualizzaClick();
    void Fs2VisualizzaClick();
    void Fs2EsportaClick();
    void Fs4VisualizzaClick();
    void Fs5VisualizzaClick();

    IssuedEInvoiceRecord Record;
    int NotificationKind = 0;

    QCheckBox* CheckBox_Fs1 = nullptr;
    QLineEdit* Ed_Fs1_NumDoc = nullptr;
    QLineEdit* Ed_Fs1_DatDoc = nullptr;
    QLineEdit* Ed_Fs1_FileXml = nullptr;
    QPushButton* BitBtn_Fs1_Vis = nullptr;
    QCheckBox* CheckBox_Fs2 = nullptr;
    QLineEdit* Ed_Fs2_FileFirm = nullptr;
    QLineEdit* Ed_Fs2_DataFirm = nullptr;
    QPushButton* BitBtn_Fs2_Vis = nullptr;
    QPushButton* BitBtn_Fs2_Esporta = nullptr;
    QCheckBox* CheckBox_Fs3 = nullptr;
    QLineEdit* Ed_Fs3_DataTras = nullptr;
    QLineEdit* Cb_Fs3_CanTra2 = nullptr;
    QCheckBox* CheckBox_Fs4 = nullptr;
    QTableWidget* StringGrid_Fs4 = nullptr;
    QLineEdit* Ed_Fs4_Num = nullptr;
    QLineEdit* Ed_Fs4_Data = nullptr;
    QLineEdit* Cb_Fs4_EsitoNot2 = nullptr;
    QLineEdit* Ed_Fs4_File = nullptr;
    QLineEdit* Ed_Fs4_Annot = nullptr;
    QPushButton* BitBtn_Fs4_Vis = nullptr;
    QCheckBox* CheckBox_Fs5 = nullptr;
    QLineEdit* Ed_Fs5_DataVal = nullptr;
    QLineEdit* Ed_Fs5_FileVal = nullptr;
    QPushButton* BitBtn_Fs5_Vis = nullptr;
};

class TFormAcqXml : public ViewerRecordForm {
    Q_OBJECT
public:
    explicit TFormAcqXml(QWidget* parent = nullptr);

    void ViewerOpenPurchaseRecord(const QString& fileName);
    void ViewerLoadPurchaseRecord(const QString& fileName);
    void ClearFields();

    void Fs2VisualizzaClick();
    void Fs2EsportaClick();
    void Fs3VisualizzaClick();

    QCheckBox* CheckBox_Fs1 = nullptr;
    QLineEdit* Ed_Fs1_Protocollo = nullptr;
    QLineEdit* Ed_Fs1_NumDoc = nullptr;
    QLineEdit* Ed_Fs1_DatDoc = nullptr;
    QLineEdit* Ed_Fs1_Fornitore = nullptr;
    QCheckBox* CheckBox_Fs2 = nullptr;
    QLineEdit* Ed_Fs2_FileFirm = nullptr;
    QPushButton* BitBtn_Fs2_Vis = nullptr;
    QPushButton* BitBtn_Fs2_Esporta = nullptr;
    QCheckBox* CheckBox_Fs3 = nullptr;
    QLineEdit* Ed_Fs3_DataVal = nullptr;
    QLineEdit* Ed_Fs3_FileVal = nullptr;
    QPushButton* BitBtn_Fs3_Vis = nullptr;
    QCheckBox* CheckBox_FileXml = nullptr;

protected:
    double PhaseHeightFactor() const override;
};

}  // namespace zel::viewer
