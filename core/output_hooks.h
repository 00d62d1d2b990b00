#pragma once

// The services of output and printing that core and archive call. See core/shell_hooks.h for how
// hooks are installed.

#include <QString>

#include <bitset>
#include <functional>

class QTableWidget;

namespace zel {

// Columns 0..255 whose cells line up on the left when printed; all others line up on the right.
using GridLeftAlignedColumns = std::bitset<256>;

// What a grid print hands to the graphic print form "Parametri di Stampa".
struct GridPrintRequest {
    QTableWidget* grid = nullptr;
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    QString title;
    QString settingsName;  // blank becomes "Default"
    QString mask;
    GridLeftAlignedColumns leftAligned;
    bool companyHeaderNote = false;  // note slot 1 holds the company header
    bool extraNote = false;          // note slot 2 holds the caller's note
};

struct OutputServiceHooks {
    // The graphic grid print form; it may switch the next print to text (PreviewInTextMode).
    // Default: nothing.
    std::function<void(GridPrintRequest& request)> ShowGridPrintDialog;
    // The text print parameters; on OK the settings are stored and the mask rewritten with one
    // "S"/"N" per grid column. Default: not confirmed.
    std::function<bool(QTableWidget* grid, int firstColumn, int lastColumn, bool showNextPrintChoice,
                       QString& mask)>
        ShowTextPrintParameters;
    // The e-mail composer with a recipient (may be empty) and a body; true after "Invia" or "Salta".
    // Default: nothing, false.
    std::function<bool(const QString& recipient, const QString& body)> ComposeEmailWithBody;
};

OutputServiceHooks& OutputServices();
void RestoreDefaultOutputServices();

}  // namespace zel
