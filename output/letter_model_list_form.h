#pragma once

// "Lettere/Documenti": the letter models of an archive in four binders; creates, edits and deletes
// them and merges the chosen one with the current record or, one letter each, the selected records.

#include "core/window_positions.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace zel {

class TypedDateEdit;

struct RecArchivio;
struct ELEM;

// Set when the last list closed after "Scegli testo x email"; the e-mail form reads it.
extern bool& LetterChosenForEmail;

inline const QString kNewModelEntry = QStringLiteral("<< Nuovo Modello >>");
// Personalisation line of the last binder.
inline constexpr int kLetterBinderLine = 377;

class TFormWriteDoc : public QDialog {
public:
    TFormWriteDoc(RecArchivio* archive, bool printMode, bool singleRecord, bool emailTextMode);

    std::array<QRadioButton*, 4> Binders{};
    QGroupBox* GroupModels = nullptr;
    QListWidget* ListModels = nullptr;
    QLabel* LabelData = nullptr;
    TypedDateEdit* EditData = nullptr;
    QSpinBox* SpinProgressivo = nullptr;
    QLineEdit* EditCerca = nullptr;
    QToolButton* ButtonClear = nullptr;
    QGroupBox* GroupPreview = nullptr;
    QRadioButton* PreviewOne = nullptr;
    QRadioButton* PreviewAll = nullptr;
    QPushButton* ButtonModel = nullptr;  // "Nuovo Modello" / "Modifica Modello"
    QPushButton* ButtonPreview = nullptr;
    QPushButton* ButtonEmail = nullptr;
    QPushButton* ButtonDelete = nullptr;
    QCheckBox* CheckConfirm = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonClose = nullptr;

    int BinderIndex() const;
    void SetBinderIndex(int index);
    void FillList();
    void UpdateButtons();
    // The model file of the selected entry; empty for "<< Nuovo Modello >>".
    QString SelectedModelPath() const;
    // The number of letters " Anteprima di " offers.
    int RecordCount() const { return recordCount_; }

    void OpenLettersForSelection(bool editModel, bool chooseForEmail);
    void OpenLetterForRecord(const ELEM* element, bool editModel, bool stepping, bool chooseForEmail);
    void ModelClick();
    void PreviewClick();
    void EmailClick();
    void DeleteClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    RecArchivio* archive_;
    bool printMode_;
    bool singleRecord_;
    bool emailTextMode_;
    int recordCount_ = 1;
    int binder_ = 0;
    KeptWindowPlacement placement_;
};

}  // namespace zel
