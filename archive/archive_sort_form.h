#pragma once

// The dialog "Ordina Archivio": two sort fields chosen among the fields active in the record window,
// the direction, and whether case counts.

#include "archive/archive_model.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace zel {

class GradientWidget;

class TFormArOrdi : public QDialog {
public:
    explicit TFormArOrdi(RecArchivio* archive, QWidget* parent = nullptr);

    // Fills the two lists and the initial choices from the archive and its options.
    void FillFromArchive();
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    // The field number chosen in a list: its item's first three characters are the position among
    // the active fields (position 1 when out of range).
    int FieldOfItem(const QComboBox* combo) const;

    RecArchivio* Archive() const { return archive_; }

    QLabel* Label1;
    QLabel* Label2;
    QComboBox* ComboBox1;
    QLabel* Label3;
    QComboBox* ComboBox2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QLabel* Label4;
    QProgressBar* ProgressBar1;
    GradientWidget* Panel1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;

protected:
    void showEvent(QShowEvent* event) override;

private:
    RecArchivio* archive_;
};

}  // namespace zel
