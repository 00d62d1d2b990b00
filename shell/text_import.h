#pragma once

// Text import of master data ("Importa Dati", TFormImpTxt): new elements or updates of the searched
// ones read from a delimited or fixed-width text file, each archive field mapped to a column or a
// character range; the set-up is kept in an ".fpi" parameter file.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <set>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zel {

struct ELEM;
struct RecArchivio;
class ArchiveAppendBatch;
class RadioGroupBox;

// Columns of the field grid.
inline constexpr int kImportColumnNumber = 0;
inline constexpr int kImportColumnName = 1;
inline constexpr int kImportColumnFieldLength = 2;
inline constexpr int kImportColumnPosition = 3;
inline constexpr int kImportColumnLength = 4;
inline constexpr int kImportColumnRead = 5;
inline constexpr int kImportColumnInitialise = 6;
inline constexpr int kImportColumnValue = 7;

inline constexpr int kLargeImportLines = 3000;
inline constexpr int kVeryLargeImportLines = 10000;
inline constexpr int kDelimiterInvio = 11;
inline constexpr int kImportPositionColumns = 300;

// The delimiter of an index (0 none, 1 ",", 2 tab, ..., 10 "*"; 11 "invio" is a tab between the
// joined lines).
QString ImportDelimiter(int index);
// The qualifier of an index: 0 none, 1 double quote, 2 single quote.
QString ImportQualifier(int index);
// Field n (from 1) of a delimited line.
QString DelimitedField(const QString& line, int n, const QString& delimiter, const QString& qualifier);

// The whole set-up of the dialog.
struct TextImportSetup {
    bool newElements = true;  // false: update the searched elements
    QString dataFile;
    int importAll = 0;        // "Importare:" 0 "solo i nuovi", 1 "tutti"
    int keyChoice = 0;        // " Ricerca gli elementi per: "
    int fixedWidth = 0;       // 0 delimited, 1 fixed width
    int delimiter = 2;
    int skipLines = 0;
    int linesPerRecord = 1;
    bool confirmEach = false;
    bool skipFirst = false;
    bool preview = false;
    bool namesOnFirstLine = false;
    bool metel = false;
    bool multiply = false;
    QString multiplier;
    bool automatic = false;
    bool inSuccession = false;
    int qualifier = 0;
    bool divisor = false;
    QString divisorPosition;
    QString divisorLength;
    bool cleanPrices = false;
    bool phraseFilter = false;
    QString phrase;
    bool range = false;
    int rangeFrom = 1;
    int rangeTo = 1;
    // Field grid rows 0 (captions) .. field count, columns 0..7 (update set-ups use 0..5).
    std::vector<std::array<QString, 8>> grid;

    int LastColumn() const { return newElements ? kImportColumnValue : kImportColumnRead; }
};

// The grid as at opening: numbers, names, lengths, read lengths (field length, + 100 when
// delimited) and "S".
void InitialiseImportGrid(const RecArchivio* archive, TextImportSetup& setup);
// The set-up's file: the name with "fpi" as extension, in the archive root unless it holds a "\".
QString ImportParameterPath(const QString& name);
// The parameter-set name of an archive kind in zeultima.dat.
QString& TextImportParameterName(const RecArchivio* archive);
// Writes and reads the ".fpi" file. Load: true when the file was opened; messages as the program's.
bool SaveParImp(const QString& name, const TextImportSetup& setup);
bool LoadParImp(const QString& name, TextImportSetup& setup);
// The METEL price-list preset of an article archive.
void ApplyMetelPreset(const RecArchivio* archive, TextImportSetup& setup);

// The price fields of an article archive (roles 6-10, 28-31, 36, 41, 52).
std::set<int> ImportPriceFields(const RecArchivio* archive);

// One run of the import or update. The results go to the lines; the elements written are counted.
class TextImportRun {
public:
    TextImportRun(RecArchivio* archive, const TextImportSetup& setup);

    // Reads the data file and writes; false when the file could not be opened.
    bool ImportaAggiorna();
    // The table preview: one row per line that would be read ("N." and the value of each field),
    // at most 1000 with the limit; the captions carry the length report of the read fields and the
    // warning lists the fields whose values are longer than the field. Nothing is written.
    struct Preview {
        QStringList captions;
        std::vector<QStringList> rows;
        QString warning;
    };
    Preview PreviewTable(bool limitTo1000);
    // Field f's value of the current line; raw for the key and the name.
    QString ReadImportFieldValue(int f, bool raw);

    const QStringList& Results() const { return results_; }
    // The lines left out because their article code would not fit its field or is another
    // article's, named; empty when there were none.
    QString RefusedCodesReport() const;
    int LinesRead() const { return linesRead_; }
    int ElementsWritten() const { return written_; }
    bool Stopped() const { return stop_; }
    bool NumericError() const { return numericError_; }
    void SetCurrentLine(const QString& line) { line_ = line; }

    // Told of each line read (its count and text), for the dialog's monitor.
    std::function<void(int linesRead, const QString& line)> lineRead;
    // The file's line count decides large runs; a test may pretend a larger file.
    int lineCount = -1;

private:
    void Prepare();
    ELEM* FindByKey(const QString& key);
    bool ConfirmLine();
    void Insert();
    void Update(ELEM* element);
    QString ResultLine() const;
    // Writes the new records that wait for the file.
    void FlushAppends();
    // A question of the run: asked with the archive let go when the run holds it, taken again after.
    bool AskWithoutHold(const QString& text);

    RecArchivio* archive_;
    TextImportSetup setup_;
    QString delimiter_;
    QString qualifier_;
    QString line_;
    bool numericError_ = false;
    bool continueSilently_ = false;
    bool stop_ = false;
    QString errorContext_;
    int previewRow_ = 0;  // the table preview's row being filled, 0 in a run
    std::vector<bool> read_;
    std::vector<bool> initialise_;
    std::set<int> priceFields_;
    int lastRead_ = 0;
    int lastReadOrInitialise_ = 0;
    int keyField_ = 0;
    int nameField_ = 1;
    double multiplier_ = 0;
    int divisorPosition_ = 0;
    int divisorLength_ = 0;
    int linesRead_ = 0;
    int written_ = 0;
    bool large_ = false;
    bool veryLarge_ = false;
    QString record_;
    std::set<QString> insertedKeys_;
    int codeField_ = 0;            // the article code of new articles, 0 for other archives
    std::set<QString> codes_;      // the article codes given (trimmed, upper case)
    QStringList refusedCodes_;
    QStringList results_;
    // While the run holds the archive open, the new records wait here and go a block at a time;
    // the elements kept in memory whose records still wait, how many new records wait, and how many
    // of those the archive's element count holds.
    bool held_ = false;
    ArchiveAppendBatch* appends_ = nullptr;
    std::vector<ELEM*> unwritten_;
    int waiting_ = 0;
    int waitingCounted_ = 0;
};

class TFormImpTxt : public QDialog {
    Q_OBJECT
public:
    TFormImpTxt(RecArchivio* archive, bool newElements, QWidget* parent = nullptr);

    // The dialog's controls into a set-up and back.
    TextImportSetup Setup() const;
    void ShowSetup(const TextImportSetup& setup);
    void UpdateVisibility();
    void BitBtnImportaClick();
    void BitBtnSalvaClick();
    void BitBtnLeggiParametriClick();
    // "Modifica" unlocks the parameter name and its controls; "Inizializza" names the set after the
    // archive's file; the chooser loads a parameter file.
    void BitBtnModificaClick();
    void BitBtnInizializzaNomeClick();
    void BitBtnSfogliaParametriClick();
    void BitBtnMetelClick();
    void BitBtnSNClick();
    // "Inizializza la tabella ": the grid as at opening; "Inizializza le Lunghezze e i nomi dei campi":
    // numbers, names, field lengths and read lengths only, the mapping kept.
    void BitBtnInizializzaTabellaClick();
    void BitBtnInizializzaLunghezzeClick();
    void BitBtnTabellaClick();
    void ReloadPreview();
    // The data file in the text-file window; the preview is reloaded when it is confirmed there.
    void BitBtnApriFileClick();
    // The positions grid of delimited files: names from the first non-blank line, contents from a
    // later one, "<" after the column numbers some field reads.
    void BitBtnLeggiNomiClick();
    void BitBtnRicavaPosizioneClick();
    void MarkUsedColumns();
    // Enter or Tab in the field grid: "+" copies the cell above, numbers and flags are normalised.
    void StringGrid1KeyEnter(int row, int column);

    QLineEdit* EditFileDati = nullptr;
    QPushButton* BitBtnSfogliaDati = nullptr;
    QLineEdit* EditParametri = nullptr;
    QPushButton* BitBtnSalva = nullptr;
    QPushButton* BitBtnLeggiParametri = nullptr;
    QPushButton* BitBtnModifica = nullptr;
    QPushButton* BitBtnInizializzaNome = nullptr;  // "Inizializza"
    QPushButton* BitBtnSfogliaParametri = nullptr;
    QCheckBox* CheckBoxAnchePercorso = nullptr;    // "Anche percorso"
    QCheckBox* CheckBoxAutomatico = nullptr;  // "Carica e salva i parametri in modo automatico"
    RadioGroupBox* RadioGroupImportare = nullptr;  // "Importare:"
    RadioGroupBox* RadioGroupChiave = nullptr;     // " Ricerca gli elementi per: "
    RadioGroupBox* RadioGroupTipoRiga = nullptr;   // delimited or fixed width
    QComboBox* ComboDelimitatore = nullptr;
    QComboBox* ComboQualificatore = nullptr;
    QSpinBox* SpinEditRigheRecord = nullptr;  // "Numero di campi che compongono un record su disco"
    QCheckBox* CheckBoxSalta = nullptr;       // "Salta le prime"
    QSpinBox* SpinEditSalta = nullptr;
    QCheckBox* CheckBoxConferma = nullptr;    // "Chiedere conferma per ogni elemento"
    QCheckBox* CheckBoxAnteprima = nullptr;   // "Anteprima file txt"
    QCheckBox* CheckBoxNomiPrimaRiga = nullptr;  // "Nome campi sulla prima riga"
    QCheckBox* CheckBoxMetel = nullptr;       // "Importazione listini METEL°"
    QPushButton* BitBtnMetel = nullptr;       // "Listini   METEL°"
    QCheckBox* CheckBoxMoltiplica = nullptr;  // "Moltiplicare i prezzi per"
    QLineEdit* EditMoltiplica = nullptr;
    QCheckBox* CheckBoxDivisore = nullptr;    // "Divisore prezzi"
    QLineEdit* EditDivisorePos = nullptr;
    QLineEdit* EditDivisoreLung = nullptr;
    QCheckBox* CheckBoxPulisciPrezzi = nullptr;  // "Elimina caratteri non numerici dai prezzi"
    QCheckBox* CheckBoxFrase = nullptr;       // "Leggi solo le righe con"
    QLineEdit* EditFrase = nullptr;
    QCheckBox* CheckBoxIntervallo = nullptr;  // "Per l'importazione utilizza solo le righe dalla"
    QSpinBox* SpinEditDa = nullptr;
    QSpinBox* SpinEditA = nullptr;
    QCheckBox* CheckBoxSuccessione = nullptr; // "Importa in successione"
    QLabel* LabelDaLeggere = nullptr;
    QTableWidget* StringGrid1 = nullptr;      // the field grid
    QTableWidget* StringGridPosizioni = nullptr;  // "Pos.", "Nome campo", "Contenuto"
    QPushButton* BitBtnLeggiNomi = nullptr;       // "Leggi"
    QPushButton* BitBtnRicavaPosizione = nullptr; // "Ricava posizione"
    QWidget* PositionsPanel = nullptr;            // the positions grid and its buttons
    QPlainTextEdit* MemoAnteprima = nullptr;  // the preview, then " Risultati "
    QPushButton* BitBtnApriFile = nullptr;    // the data file in the text-file window
    QCheckBox* CheckBoxMonitora = nullptr;    // "Monitorare il risultato"
    QLabel* LabelLetti = nullptr;             // lines read, while confirming or monitoring
    QLineEdit* EditRigaCorrente = nullptr;    // the line being read, while confirming
    QPushButton* BitBtnTabella = nullptr;     // "Visualizza in tabella"
    QCheckBox* CheckBoxPrimi1000 = nullptr;   // "Visualizza solo i primi 1000"
    QTableWidget* StringGridAnteprima = nullptr;
    QPushButton* BitBtnSN = nullptr;
    QPushButton* BitBtnInizializzaTabella = nullptr;
    QPushButton* BitBtnInizializzaLunghezze = nullptr;
    QPushButton* BitBtnLarghezzaColonne = nullptr;
    QPushButton* BitBtnImporta = nullptr;     // "Importa" or "Aggiorna"
    QPushButton* BitBtnChiudi = nullptr;
    QPushButton* BitBtnHelp = nullptr;

    RecArchivio* archive() const { return archive_; }
    bool newElements() const { return newElements_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RecArchivio* archive_;
    bool newElements_;
};

// mode 1 import new elements, 0 update the searched ones.
void ShowTextImport(RecArchivio* archive, int mode);
// The search of an update: SearchArchiveElements unless a test puts its own.
extern std::function<bool(RecArchivio* archive, const QString& caption)> TextImportElementSearch;

}  // namespace zel
