#pragma once

// The pieces the record forms of issued and received e-invoices lay out alike: the bold box that
// turns a phase on, the read-only fields and a captioned row of a phase's grid.

#include <QString>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace zel {

// The button bar at the top of a record form: "Salva", "Chiudi", "Cartella", "Help".
struct RecordFormButtons {
    QPushButton* save;
    QPushButton* close;
    QPushButton* folder;
    QPushButton* help;
};
RecordFormButtons AddRecordFormButtons(QVBoxLayout* layout);

QCheckBox* PhaseBox(const QString& caption);
QLineEdit* ReadOnlyEdit();
// Caption in column 0, the field in column 1 and up to three buttons after it; the caption label.
QLabel* AddPhaseRow(QGridLayout* grid, int row, const QString& caption, QWidget* field, QWidget* a = nullptr,
                    QWidget* b = nullptr, QWidget* c = nullptr);

}  // namespace zel
