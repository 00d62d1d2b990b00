#pragma once

// TFormTrasfD, the dialog of one transfer, duplication or copy run: where the documents come from
// (books, year, number or date range, parties, state), where they go (book, first number, date)
// and the run options; it starts the transfer engine. Its defaults per operation live in the
// settings file "TrasfDupl_" + operation + company suffix + ".dat".

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace zel {

class RadioGroupBox;
struct TransferRunOptions;

// --- Texts by operation ----------------------------------------------------------------------------

// "Trasferimento", "Duplicazione" or "Copia".
QString TransferFormCaption(int operation, bool copyWhole);
// "Preventivi  -->  Ordini", "Ordini a Fornitori" ...
QString TransferOperationLabel(int operation);
QString TransferHelpPage(int operation);
// The caption of the partial / trial box.
QString TransferPartialCaption(int operation);

// --- The settings file -----------------------------------------------------------------------------

struct TransferFormSettings {
    bool NumberRange = true;
    bool DateRange = false;
    bool Partial = false;
    bool ZeroPriceCheck = false;
    bool Grouping = false;
    bool SelectOnly = false;
    bool MergeEqualArticles = false;
    bool Alphabetical = false;
    bool AddToDocument = false;
    bool OpenAfterCreation = false;
    bool BookLetters = false;
    bool CopyWhole = false;
    bool AllowChange = false;
    bool ChangeParameters = false;
    bool SeveralBooks = false;
    bool SamePaymentCode = false;
    bool SameDestination = false;
    int SourceBook = 0;
    int TargetBook = 0;
    int ReferencesMode = 1;
    int ExtraDataMode = 0;
    int ReferencesRow = 1;
    std::vector<bool> Books;  // ticked source books in list order
};

inline constexpr int kTransferSettingsLines = 84;

QString TransferSettingsFileName(int operation);
// The 84 lines as written: flags "1" or empty, integers, the books as "S"/"N", the marker last.
std::vector<QString> TransferSettingsLines(const TransferFormSettings& settings);
// True when a number did not read (the values read are kept).
bool ReadTransferSettingsLines(const std::vector<QString>& lines, TransferFormSettings& settings);
// False when the file is missing; "Dati numerici errati" with the file name for a bad number.
bool LoadTransferSettings(const QString& path, TransferFormSettings& settings);
// Written whole or not at all.
bool SaveTransferSettings(const QString& path, const TransferFormSettings& settings);

// --- The form --------------------------------------------------------------------------------------

class TFormTrasfD : public QDialog {
    Q_OBJECT
public:
    explicit TFormTrasfD(int operation, QWidget* parent = nullptr);

    // Books, defaults, the settings file, the range and the first number (before showing).
    void SetUp();
    // The controls shown and enabled by the current state.
    void UpdateControls();
    // Source range: several books or dates over two years take the whole range; else 1 .. last.
    void RefreshSourceRange();
    // The next free number of the target and the name of a document already stored there.
    void RefreshFirstNumber();
    // The run options from the controls (hidden controls count as off).
    TransferRunOptions RunOptions() const;
    TransferFormSettings CurrentSettings() const;
    void ApplySettings(const TransferFormSettings& settings);
    // The run confirmation text.
    QString ConfirmationText() const;
    // The dates of the period combo's entry, from the year of the from date.
    void ApplyPeriod(int index);

    void ButtonEseguiClick();
    void ButtonSelezionaDocClick();
    void ButtonSelezionaCliClick();
    void ButtonDefaultClick();
    void ButtonCancellaDefaultClick();
    void ButtonRilevaClick();
    void ButtonHelpClick();
    void QuickRangeClick(int n);

    int Operation() const { return operation_; }
    bool Ready() const { return ready_; }
    void SetReady(bool ready) { ready_ = ready; }

    QLabel* LabelTitolo = nullptr;
    RadioGroupBox* RadioBollOrig = nullptr;   // " dal Bollettario "
    QGroupBox* GroupBollOrig = nullptr;       // " dai Bollettari "
    QListWidget* CheckListBoll = nullptr;
    QCheckBox* CheckPiuBoll = nullptr;        // "Trasferisci da più bollettari"
    QLabel* LabelAnno = nullptr;
    QSpinBox* SpinAnno = nullptr;
    QCheckBox* CheckDalNumero = nullptr;
    QSpinBox* SpinDa = nullptr;
    QSpinBox* SpinA = nullptr;
    std::vector<QPushButton*> QuickRanges;    // "  5  " .. " 100 "
    QPushButton* ButtonUnSolo = nullptr;      // "Seleziona un solo documento"
    QCheckBox* CheckDaData = nullptr;
    QDateEdit* DateDa = nullptr;
    QDateEdit* DateA = nullptr;
    QComboBox* ComboPeriodo = nullptr;
    QPushButton* ButtonOggi = nullptr;
    QPushButton* ButtonMese = nullptr;
    QPushButton* ButtonAnnoCorrente = nullptr;
    RadioGroupBox* RadioTrasferire = nullptr; // " Trasferire: "
    RadioGroupBox* RadioPer = nullptr;        // " Per .."
    QPushButton* ButtonSelezionaCli = nullptr;
    QListWidget* ListParties = nullptr;
    RadioGroupBox* RadioBollDest = nullptr;   // " al Bollettario "
    QLabel* LabelNumero = nullptr;
    QSpinBox* SpinNumero = nullptr;
    QLabel* LabelNomeDoc = nullptr;
    QLabel* LabelData = nullptr;
    QDateEdit* DateDest = nullptr;
    QCheckBox* CheckConsenti = nullptr;
    QPushButton* ButtonRileva = nullptr;
    QCheckBox* CheckAggiungi = nullptr;
    QCheckBox* CheckParziale = nullptr;
    QCheckBox* CheckRaggruppa = nullptr;
    QCheckBox* CheckStessoCodScad = nullptr;
    QCheckBox* CheckStessaDest = nullptr;
    QCheckBox* CheckCopia = nullptr;
    QCheckBox* CheckLettere = nullptr;
    QCheckBox* CheckPrezziZero = nullptr;
    QCheckBox* CheckApri = nullptr;
    QCheckBox* CheckAlfabetico = nullptr;
    QCheckBox* CheckSoloSeleziona = nullptr;
    QCheckBox* CheckCambiaParametri = nullptr;
    QGroupBox* GroupParametri = nullptr;      // " Parametri trasferimento "
    QComboBox* ComboRiferimenti = nullptr;
    QSpinBox* SpinRiga = nullptr;
    QComboBox* ComboDatiTestata = nullptr;
    QCheckBox* CheckRaggArticoli = nullptr;
    QLabel* LabelAnniDiversi = nullptr;
    QPushButton* ButtonEsegui = nullptr;
    QPushButton* ButtonSelezionaDoc = nullptr;
    QPushButton* ButtonDefault = nullptr;
    QPushButton* ButtonCancellaDefault = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonAnnulla = nullptr;

private:
    void refreshTexts();
    void loadParametersIntoGroup();
    int sourceBook() const;
    std::vector<int> tickedBooks() const;
    int formYear() const;
    bool targetDateShown() const;

    int operation_;
    bool transfer_;
    int sourceKind_;
    int targetKind_;
    bool sourceSingleBook_ = true;
    bool targetSingleBook_ = true;
    bool ready_ = false;
};

// Opens the transfer form of the operation, or with a preset (1 transfer, 2 duplicate, 3 partial
// transfer of the one document number of the year and book) runs it without showing it.
bool StartDocumentTransfer(int operation, int preset, int number, int year, int targetBook, int sourceBook);

}  // namespace zel
