#pragma once

// Detail rows read from a text file written by another program: one field per line or all fields of
// a row on one line with a separator, the missing values completed from the articles archive. Used
// by the document detail editor, the retail counter, production and goods loading.

#include <QString>

#include <array>

namespace zel {

// The fields of a row, in the order of the column list.
enum TextImportField { kImportCode = 0, kImportDescription, kImportQuantity, kImportPrice, kImportVat, kImportUnit };
inline constexpr int kTextImportFieldCount = 6;

// The import settings, kept in the personalisation file.
struct DetailImportSettings {
    QString fileName;
    bool askEachTime = true;
    int format = 0;  // 0 one field per line, 1 CSV
    QString separator;  // empty: the tab
    bool fillEmpty = false;
    int deleteAfter = 0;  // 0 no, 1 yes, 2 asking first
    int skipLines = 0;
    // The file column of each field, 0 none.
    std::array<int, kTextImportFieldCount> columns{};
};
DetailImportSettings LoadDetailImportSettings();
void StoreDetailImportSettings(const DetailImportSettings& settings);
// Six "|"-terminated integers; missing or bad ones read as 0.
std::array<int, kTextImportFieldCount> ParseImportColumnList(const QString& text);
QString FormatImportColumnList(const std::array<int, kTextImportFieldCount>& columns);

// One CSV field as the import reads it: a leading double quote or apostrophe removes every such
// character, then the value is trimmed and kept to the characters 32..122.
QString CleanImportedValue(const QString& field);

// Appends the rows of the file to the current document's rows (format non-zero: one row per line),
// then offers the file for deletion.
void ImportDetailRowsFromText(const QString& path, const QString& separator, int format, double headerDiscount1,
                              int priceList, int headerDiscount2, int headerDiscount3, int effectiveDiscountMode,
                              int discountMode, bool salesSide, bool addHeaderDiscounts);
void ImportRowsFromTextFile(const QString& path, const QString& separator, int format, double headerDiscount1,
                            int priceList, int headerDiscount2, int headerDiscount3, int effectiveDiscountMode,
                            int discountMode, bool salesSide, bool addHeaderDiscounts);
// By the delete-after setting: nothing, delete, or delete after "Cancello il file importato: ".
void DeleteImportedFile(const QString& path);
// The file to import: the open dialog when asked each time or no name is stored. A name gives a short
// beep and true.
bool AskDetailImportFileName(QString& path);

}  // namespace zel
