#pragma once

// "Importa documento" (TFormImpDoc): one or more files imported as new documents of a kind and
// series: own exchange files, EDI INVOIC files or FatturaPA invoices (plain or signed). Each file is
// read into the current document, its party settled (found, inserted through the record editor or
// left unknown), numbered, dated and stored; duplicates are looked for, the document is opened or
// announced, an imported electronic invoice is registered in the archive records, and the file is
// deleted or moved as chosen. Files may also be dropped on the dialog.

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace zel {

class RadioGroupBox;
struct RecArchivio;

// Formats of the file to import.
inline constexpr int kImportOwnFormat = 0;
inline constexpr int kImportEdiInvoic = 1;
inline constexpr int kImportEInvoice = 2;

// The dialog's kept settings (personalisation lines 424-426, 513-515).
struct DocumentImportSettings {
    bool CheckDuplicates = true;   // "Controlla documenti duplicati"
    bool OpenAfterImport = true;   // "Visualizza il documento dopo l'importazione"
    bool ImportInSequence = false; // "Importa più documenti in successione"
    int Format = kImportOwnFormat;
    QString Folder;
    int DeleteMode = 0;  // 0 no, 1 yes, 2 ask, 3 move into "Archivio Storico"
};
DocumentImportSettings LoadDocumentImportSettings();
void SaveDocumentImportSettings(const DocumentImportSettings& settings);

class TFormImpDoc : public QDialog {
public:
    // The current kind is the kind to import into.
    TFormImpDoc(const QString& helpPage, bool eInvoiceMode);

    QTabWidget* PageControl1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;              // year
    RadioGroupBox* RadioGroup1 = nullptr;       // series
    RadioGroupBox* RadioGroup2 = nullptr;       // " Data e numero del documento "
    QDateEdit* DateTimePicker1 = nullptr;
    RadioGroupBox* RadioGroup_DaDoc = nullptr;  // " Importa dai documenti ... "
    RadioGroupBox* RadioGroup_EDI = nullptr;    // " Formato del file da importare "
    QCheckBox* CheckBox_Arch = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    RadioGroupBox* RadioGroup3 = nullptr;       // " Cancellare il file dopo l’importazione "
    QLineEdit* Edit2 = nullptr;                 // import folder
    QPushButton* Button2 = nullptr;             // folder choice
    QLabel* Label_FatturePA = nullptr;
    QTreeWidget* JvTreeView1 = nullptr;         // page "XML"
    QLabel* Panel3 = nullptr;                   // the path of the tree's file
    QPushButton* BitBtn1 = nullptr;             // "Leggi e Importa"
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnClose = nullptr;

    bool EInvoiceMode = false;
    QString HelpPage;
    int ImportKind = 0;

    void FillControls(const DocumentImportSettings& settings);
    DocumentImportSettings KeptSettings() const;
    int ImportFormat() const;
    // The open dialog's filter for the format.
    QString ImportFileFilter() const;
    // Edit2, or the format's default folder when blank.
    QString ImportFolder() const;
    QString DefaultImportFolder() const;
    // A run: the given files (dropped), or the files chosen in the open dialog.
    void RunImport(const QStringList& dropped = {});
    // One file read, stored and handled; false when nothing was stored.
    bool InsertImportedDocument(const QString& path);
    bool ImportDocumentFile(RecArchivio* partyArchive, bool& newParty, const QString& path, int format,
                            QString& partyRecord);
    void Button2Click();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormatChanged();
    void FindSimilarImportedDocument();
    void HandleImportedFile(const QString& path);
    void RegisterImportedEInvoice(const QString& xmlPath, const QString& importedPath);
    // The invoice XML read from the file being imported, archived once its document is stored.
    QString ReadEInvoiceXml;
};

// The invoice XML of any FatturaPA file: a plain XML file is itself the result, the invoice of a
// signed one, its envelope read whole by OpenSSL, is written to "NomeFileVis.xml" of the Help folder.
// False when none could be taken out, envelope then saying why (an envelope that cannot be read);
// with an invoice taken out, envelope names a signature that does not match it, empty when all is
// well.
bool UnwrapSignedInvoice(const QString& path, QString& resultPath, QString* envelope = nullptr);

}  // namespace zel
