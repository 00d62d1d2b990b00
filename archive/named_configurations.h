#pragma once

// Named configurations and saved-settings blocks.
//
// Forms keep their state (the choices of an export, a print, a layout ...) in settings files made
// of blocks: the values one per line, a fixed number of empty reserve lines, then an end marker.
// A newer reader that expects more values than an older file holds reads them from the reserve
// lines (empty, 0, off); an older reader skips values added later by searching the marker. The
// writer and reader below carry that convention for every form.
//
// The user names, picks and deletes such files in the dialog "Gestione configurazioni".

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zel {

class GradientWidget;
class ParameterFile;

// --- Saved-settings blocks ------------------------------------------------------------------------

inline const QString kSettingsBlockEndMarker = QStringLiteral("ScNfilVx9Ukj");
// The default e-mail texts of the document kinds use a marker of their own.
inline const QString kMailTextBlockEndMarker = QStringLiteral("ScNf349ilVx9Ukj");

// The reserve of each block is fixed by its writer; the sizes in use.
inline constexpr int kBlockReserveSizes[] = {6, 10, 12, 15, 20, 30, 60, 90, 120};

// The skip to the marker reads at most this many lines.
inline constexpr int kBlockMarkerSearchLimit = 1001;
// A memo block holds at most this many lines.
inline constexpr int kMemoBlockLineLimit = 300;

// Writes one settings file: blocks of values, each closed by EndBlock.
class SettingsBlockWriter {
public:
    SettingsBlockWriter();
    ~SettingsBlockWriter();
    SettingsBlockWriter(const SettingsBlockWriter&) = delete;
    SettingsBlockWriter& operator=(const SettingsBlockWriter&) = delete;

    // Creates or empties the file; the write check "SalvaIn". False: nothing will be written.
    bool Open(const QString& path);
    bool IsOpen() const;

    // Text trimmed and without control characters.
    void WriteText(const QString& value);
    // 0 as an empty line.
    void WriteInteger(int value);
    // "1" or an empty line.
    void WriteFlag(bool value);
    void WriteReal(double value);
    // One "S" or "N" per item.
    void WriteChoices(const std::vector<bool>& choices);
    // reserveLines empty lines, then the marker line.
    void EndBlock(int reserveLines, const QString& marker = kSettingsBlockEndMarker);
    // A memo: its lines, then the marker, without reserve.
    void WriteMemo(const QStringList& lines, const QString& marker = kSettingsBlockEndMarker);

    // Ends the file; a failed write throws IoError.
    void Close();

private:
    std::unique_ptr<ParameterFile> file_;
};

// Reads one settings file block by block. Numeric lines that do not parse read 0; one error
// "Dati numerici errati -> path" is shown when the reader is closed.
class SettingsBlockReader {
public:
    SettingsBlockReader();
    ~SettingsBlockReader();
    SettingsBlockReader(const SettingsBlockReader&) = delete;
    SettingsBlockReader& operator=(const SettingsBlockReader&) = delete;

    // The read check "CaricaDa". False: the caller leaves its form unchanged.
    bool Open(const QString& path);
    bool IsOpen() const;

    // Past the end of the file every value reads empty, 0 or off.
    QString ReadText();
    int ReadInteger();
    bool ReadFlag();
    double ReadReal();
    // count choices, item i on when character i is "S".
    std::vector<bool> ReadChoices(int count);
    // Skips the rest of the block: lines up to and including the marker, at most 1001 lines.
    void SkipToEndMarker(const QString& marker = kSettingsBlockEndMarker);
    // The lines of a memo block up to the marker, at most 300; empty when every line was empty.
    QStringList ReadMemo(const QString& marker = kSettingsBlockEndMarker);

    // Reports a numeric error once.
    void Close();

private:
    std::unique_ptr<ParameterFile> file_;
    QString path_;
    bool numericError_ = false;
};

// --- Named configurations -------------------------------------------------------------------------

// Set by the owner around one call to memorise over an existing name without asking.
extern bool& ConfirmConfigurationOverwrite;
// The last name memorised or chosen and its extension, kept for the run.
extern QString& LastConfigurationName;
extern QString& LastConfigurationExtension;
// The result of the last ShowConfigurationDialog.
extern QString& ChosenConfigurationPath;

// What the caller gives the dialog.
struct ConfigurationRequest {
    QString caption;            // empty: "Gestione configurazioni"
    QString initialName;
    QString folder;             // empty: the DataFolder
    QString extension;          // "~01", "pfc" ...
    QString filter;             // of the platform's open dialog; empty: "File  |*." + extension
    QString prefix;             // only names beginning with it
    QString relatedExtensions;  // "|" list of extensions deleted together with a name
    bool saveMode = false;      // memorise a new or existing name; off: select an existing one
    bool withOpenButton = false;
    bool allowDelete = false;
    QString confirmCaption;     // empty: "Memorizza" or "Seleziona"
};

// The file name of a typed name: blanks, "-", "_", digits and ASCII letters only, then with the
// lower-case switch every word lower case but its initial.
QString CleanConfigurationName(const QString& typed, bool lowerCaseExceptInitials);

// The names of the files of folder that begin with prefix and have the extension, without folder
// and extension, sorted.
QStringList ListConfigurationNames(const QString& folder, const QString& prefix, const QString& extension);

// The dialog; true when a file was chosen, its path in ChosenConfigurationPath.
bool ShowConfigurationDialog(const ConfigurationRequest& request);
// The same with the result as the path, empty when cancelled.
QString ChooseConfigurationFile(const QString& caption, const QString& initialName, const QString& folder,
                                const QString& extension, const QString& filter, const QString& prefix,
                                const QString& relatedExtensions, bool saveMode, bool withOpenButton,
                                bool allowDelete);

// "Gestione configurazioni".
class TFormScNfil : public QDialog {
    Q_OBJECT
public:
    explicit TFormScNfil(const ConfigurationRequest& request, QWidget* parent = nullptr);
    ~TFormScNfil() override;

    // Steps 2-4: the list, the layout and the enabling.
    void FillList();
    void ApplyLayout();
    void UpdateButtons();

    void NameListClick();
    void NameListDblClick();
    void NameEditChange();
    void SearchEditChange();
    void PasteLastButtonClick();
    void FontUpButtonClick();
    void FontDownButtonClick();
    void DeleteButtonClick();
    void DeletePrecedingBoxClick();
    void ConfirmButtonClick();
    void CancelButtonClick();
    void OpenButtonClick();
    void FormShow();

    // The folder the names live in (the DataFolder when none was given).
    QString Folder() const;
    // The path chosen ("" when nothing was).
    const QString& ResultPath() const { return result_; }
    // The height the list asks for, step 3.
    int FittedHeight(int screenHeight) const;

    QGroupBox* NameGroup;
    QLineEdit* NameEdit;
    QLabel* NameLabel;
    QPushButton* PasteLastButton;
    QLineEdit* SearchEdit;
    QListWidget* NameList;
    QPushButton* FontUpButton;
    QPushButton* FontDownButton;
    QCheckBox* LowerCaseBox;        // "Trasformare i nomi in minuscolo tranne le iniziali"
    QCheckBox* ConfirmDeleteBox;    // "chiedere conferma ad ogni cancellazione"
    QCheckBox* DeletePrecedingBox;  // "Cancellare la riga evidenziata e tutte le righe precedenti"
    GradientWidget* ButtonPanel;
    QPushButton* ConfirmButton;
    QPushButton* DeleteButton;
    QPushButton* OpenButton;
    QPushButton* CancelButton;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetListFontSize(int size);
    void DeleteName(const QString& name);
    void StoreLowerCaseSetting();

    ConfigurationRequest request_;
    QString result_;
};

}  // namespace zel
