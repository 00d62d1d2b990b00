#pragma once

// The options of an archive in their three files, the active-field maps of the record window and
// the search, the quick-search flags, the value-table check of the fields and the hiding of the
// purchase-cost fields from users without the right.
//
// - <archive>.DAT in the archive folder: the options every station shares, with the last automatic
//   barcode so that stations draw from one sequence; opened through the shared-file helper.
// - <archive><company suffix>_m.Dat in the SysFolder: the options each station keeps.
// - <archive><company suffix>_c.Dat in the SysFolder: the station's own active fields, used only in
//   multi-user mode with per-user field activation.

#include "archive/archive_model.h"

#include <QString>

#include <array>

namespace zel {

inline constexpr int kSharedOptionLineCount = 33;   // <archive>.DAT
inline constexpr int kStationOptionLineCount = 68;  // <archive>_m.Dat
inline constexpr double kFirstAutomaticBarcode = 21000000;

// 0 nothing hidden; 1 armed by a login; 2 the cost fields are hidden.
extern int& CostFieldHidingState;
// The cost roles of the articles catalogue, in the order they are hidden.
inline constexpr std::array<int, 12> kCostFieldRoles{15, 28, 29, 30, 31, 33, 41, 43, 44, 52, 60, 61};

QString GetSharedOptionsFileName(const RecArchivio* archive);
QString GetStationOptionsFileName(const RecArchivio* archive);
QString GetLocalFieldActivationFileName(const QString& archiveName);

void SetArchiveSharedOptionDefaults(RecArchivio* archive);
void ResetArchiveOptions(RecArchivio* archive);
void LoadDatiArchMulti(RecArchivio* archive);
void SaveDatiArchMulti(RecArchivio* archive);
// All options: defaults, <archive>.DAT and <archive>_m.Dat.
void LoadDatiArchMono(RecArchivio* archive);
// <archive>_m.Dat.
void SaveDatiArch(RecArchivio* archive);
void SaveArchiveOptions(RecArchivio* archive);

void LoadLocalFieldActivation(const QString& archiveName, int fieldCount, TINF_CAMPI& fields);
void SaveCorrispLoc(RecArchivio* archive);

// mode: kRecordWindowMode or kSearchMode.
void BuildActiveFieldMap(RecArchivio* archive, int mode);
void BuildActiveFieldMaps(RecArchivio* archive);

void UpdateQuickSearchEnabled(RecArchivio* archive);
// Quick search switches itself off while no element has a quick-search value.
void CheckQuickSearchFieldPresent(RecArchivio* archive);

bool CheckFieldTableExists(TINF_CAMPI& fields, int n);
void CheckAllFieldTablesExist(TINF_CAMPI& fields);
void SetDefaultFieldFileNames(RecArchivio* archive);
void ClearFieldDefinitions(TINF_CAMPI& fields);

void HideCostFieldsWithoutRight(RecArchivio* archive);

}  // namespace zel
