#pragma once

// Article import and price update ("Importa Dati Articoli", TFormImportaDati): the articles of a
// fixed-position price list that are not yet in the archive are inserted, or chosen fields (the
// prices, typically) of the searched articles are rewritten. Lines are matched to articles by code,
// supplier code or barcode; values are copied as text. The set-up is kept in an ".ida" file of the
// system folder.

#include "archive/field_writes.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zel {

class ArchiveAppendBatch;

struct ELEM;
struct RecArchivio;
class RadioGroupBox;

// Columns of the field grid.
inline constexpr int kArticleColumnNumber = 0;
inline constexpr int kArticleColumnName = 1;
inline constexpr int kArticleColumnPosition = 2;
inline constexpr int kArticleColumnLength = 3;
inline constexpr int kArticleColumnRead = 4;
inline constexpr int kArticleColumnInitialise = 5;
inline constexpr int kArticleColumnValue = 6;

// Key choices: the article code, the supplier codes, the barcode.
inline constexpr int kArticleKeyCode = 0;
inline constexpr int kArticleKeySupplierCode = 1;
inline constexpr int kArticleKeyBarcode = 2;

struct ArticleImportSetup {
    bool newArticles = true;  // false: update the searched articles
    QString dataFile;
    QString prefix;
    int keyChoice = kArticleKeySupplierCode;
    bool prefixOn = true;
    bool confirmEach = false;
    bool skipFirst = true;
    int skipLines = 1;
    // Rows 0 (captions) .. field count; columns 0..6 (an update uses 0..4).
    std::vector<std::array<QString, 7>> grid;

    int LastColumn() const { return newArticles ? kArticleColumnValue : kArticleColumnRead; }
};

// The grid as at opening: captions, numbers and names, the rest empty.
void InitialiseArticleImportGrid(const RecArchivio* archive, ArticleImportSetup& setup);
// The set name with "ida" as extension in the system folder.
// "n righe non importate perché il codice ...": the lines an import left out for a code too long for
// the code field or another article's, the first ten named; the text import says it the same way.
QString RefusedArticleCodesText(const QStringList& codes);
QString ArticleImportParameterPath(const QString& name);
// The set name kept in zeultima.dat.
QString& ArticleImportParameterName();
// Writes the ".ida" file; false when it could not be written (nothing is said).
bool SaveArticleImportParameters(const QString& path, const ArticleImportSetup& setup);
// Reads an ".ida" file over the set-up: false, with nothing changed, when it cannot be opened.
// Values past the end of the file read as empty; a line that should be a number and is not gives
// "Dati numerici errati -> " + the path.
bool LoadArticleImportParameters(const QString& path, ArticleImportSetup& setup);
// The lines of a file; 0 when it cannot be opened.
int ContaRighe(const QString& path);

// One run over the data file.
class ArticleImportRun {
public:
    ArticleImportRun(RecArchivio* archive, const ArticleImportSetup& setup);

    // False, after "Nell'apertura del file " + name, when the data file cannot be opened; also false
    // without a data file name.
    bool ImportaAggiorna();
    // Field f's value on the current line (position and length of its grid row); a bad position or
    // length asks whether to go on.
    QString ReadFieldValue(int f);

    int LinesWithKey() const { return linesWithKey_; }
    int Written() const { return written_; }
    // What the run could not store as the file says: lines left out (a code that would not fit
    // its field or that another article has) and values a field could not take whole, by field.
    // Empty when everything was stored.
    QString Report() const;
    bool Stopped() const { return stop_ || numericError_; }
    // Told of each line with a key (its count and text), for the dialog's current-line box.
    std::function<void(int count, const QString& line)> lineRead;

private:
    void Prepare();
    void IndexKeys(ELEM* element);
    ELEM* FindArticle(const QString& key);
    bool Confirm();
    void Insert(const QString& key);
    void Update(ELEM* article);
    void Store(QString& record, const QString& value, int f, const QString& element);
    // A question of the run: asked with the archive let go when the run holds it, taken again after.
    bool AskWithoutHold(const QString& text);

    RecArchivio* archive_;
    ArticleImportSetup setup_;
    QString line_;
    bool numericError_ = false;
    bool stop_ = false;
    int keyField_ = 0;               // the field the key is read from
    std::vector<int> matchFields_;   // the fields a key is looked for in, in turn
    // Per match field, each key's first article in list order; unused (empty) when the run rewrites
    // a match field, so that a changed key is never looked up under its old value.
    std::vector<QHash<QString, ELEM*>> index_;
    bool indexed_ = false;
    int prefixField_ = 0;
    int descriptionField_ = 0;
    std::vector<bool> read_;
    std::vector<bool> initialise_;
    QString record_;
    int linesWithKey_ = 0;
    int written_ = 0;
    // The article codes of the archive and of the articles this run added (trimmed, upper case), so
    // that no code is given twice.
    QSet<QString> codes_;
    QStringList refusedCodes_;
    std::map<int, FieldWriteLog> fieldWrites_;
    // While the run holds the archive open: the new articles' records, written together, and the
    // articles added whose records still wait.
    bool held_ = false;
    bool earlierRunNotOnDisk_ = false;  // the run's flush could not vouch for an earlier one's records
    ArchiveAppendBatch* appends_ = nullptr;
    std::vector<ELEM*> unwritten_;
    // Of those, the ones counted in the archive's element count when their code was taken.
    int waitingCounted_ = 0;
};

class TFormImportaDati : public QDialog {
    Q_OBJECT
public:
    TFormImportaDati(RecArchivio* archive, bool newArticles, QWidget* parent = nullptr);

    ArticleImportSetup Setup() const;
    void ShowSetup(const ArticleImportSetup& setup);
    void UpdateVisibility();
    void BitBtnScegliClick();
    void BitBtnCambiaClick();
    void BitBtnSalvaClick();
    void BitBtnImportaClick();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EditFileDati = nullptr;
    QPushButton* BitBtnScegli = nullptr;
    QLabel* LabelDaLeggere = nullptr;     // "Articoli da leggere " + count
    QLineEdit* EditParametri = nullptr;   // the set name, read-only
    QPushButton* BitBtnCambia = nullptr;
    QPushButton* BitBtnSalva = nullptr;
    RadioGroupBox* RadioGroupChiave = nullptr;  // " Controlla gli articoli utilizzando ... "
    QCheckBox* CheckBoxPrefisso = nullptr;
    QLabel* LabelPrefisso = nullptr;      // "eventuale prefisso da aggiungere"
    QLineEdit* EditPrefisso = nullptr;
    QCheckBox* CheckBoxConferma = nullptr;
    QCheckBox* CheckBoxSalta = nullptr;
    QSpinBox* SpinEditSalta = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QLineEdit* EditRigaCorrente = nullptr;
    QLabel* LabelLetti = nullptr;         // "Letta riga N. " + count
    QPushButton* BitBtnImporta = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QPushButton* BitBtnHelp = nullptr;

private:
    RecArchivio* archive_;
    bool newArticles_;
};

// mode 1 import new articles, 0 update the searched ones.
void ShowArticleImport(RecArchivio* articles, int mode);
// The search of an update: SearchArchiveElements unless a test puts its own.
extern std::function<bool(RecArchivio* archive, const QString& caption)> ArticleImportElementSearch;

}  // namespace zel
