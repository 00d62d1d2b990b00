#pragma once

// Combo boxes, radio groups and check lists filled from archive data: the document series, the
// category entries of a kind and the warehouses.

#include <QString>

class QComboBox;
class QGroupBox;
class QListWidget;

namespace zel {

class RadioGroupBox;

// --- Fillers ---------------------------------------------------------------------------------------

void FillComboWithBooks(QComboBox* combo);
void FillRadioGroupWithBooks(RadioGroupBox* group, int availableHeight, bool resize);
void FillBookCheckList(QGroupBox* group, QListWidget* checkList);
bool IsHiddenCategoryName(const QString& name);
// Returns whether the box is visible.
bool FillComboWithCategoryEntries(QComboBox* combo, int kind, int numberMode, bool hide, bool includeHidden);
// The category entry n of kind 5, else the name of the articles field n places after the field of
// the current quantity (role 22).
void GetWarehouseName(int n, int numberMode, QString& name);
// GetWarehouseName(n, 1) for n = 1 .. NumMagazzini of the articles archive.
void FillComboWithWarehouses(QComboBox* combo);

}  // namespace zel
