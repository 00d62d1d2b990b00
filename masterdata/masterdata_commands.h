#pragma once

// Master-data routines the main window calls: quick modification, category
// tables, the structure editor and the table choice.

namespace zel {

struct RecArchivio;

// Changed whenever a category caption changes.
extern int& CategoryTablesVersion;
int GetCategoryTablesVersion();
// Sizes and colours are entered by grid.
extern bool& SizeColourEntryEnabled;

// mode 0 one search, 1 a series.
void ShowArchiveQuickModify(RecArchivio* archive, int mode);
// kind 0..6.
void ShowCategoryEditor(int kind);
// mode 1 lengths, 2 delete, 3 add, 4 move fields.
void ShowArchiveStructureEditor(RecArchivio* archive, int mode);
void ChooseFieldAndEditTable(RecArchivio* archive);
// The structure editor's choose-a-field mode: the chosen field's number, 0 when none was chosen.
int ChooseArchiveField(RecArchivio* archive);

}  // namespace zel
