#pragma once

// Pre-printed forms ("moduli"): the one form layout in memory, its ".mdl" file, the twenty named
// layouts of each archive family, the values of a form for one archive element (with the amount
// in figures and in words) and the drawing of a form page.

#include <QFont>
#include <QString>
#include <QStringList>

#include <array>

class QPainter;

namespace zel {

struct RecArchivio;
struct ELEM;

inline constexpr int kModuleEntryCount = 250;
inline constexpr int kModuleFirstBlockEntries = 90;
inline constexpr int kModuleSlotsPerFamily = 20;
inline constexpr int kModuleSlotCount = 80;

// One print position of an entry.
struct RecParModu {
    QString Cart1;   // font name
    int Lung1 = 0;   // box width; printed only above 0
    int Styl12 = 0;  // bold 1, italic 2, underline 4, strike-out 8
    int Tipo1 = 0;   // tens: letter spacing 0..2; units: alignment 0 left, 1 centred, 2 right
    int Size1 = 0;   // points
    int Colr1 = 0;   // Windows colour value
    double x1 = 0;   // left edge of the box
    double y1 = 0;   // vertical centre of the text line
    bool operator==(const RecParModu&) const = default;
};

// Entries are 1-based: index 0 is unused.
struct ModuleLayoutData {
    int ModulePageHeight = 288;
    int ModulePageWidth = 200;
    int ModuleTopSpace = 0;
    int ModuleLeftSpace = 0;
    int AmountWordsStyle = 0;
    QString BackgroundFile;
    bool BackgroundInsert = false;
    int BackgroundX1 = 0;
    int BackgroundX2 = 200;
    int BackgroundY1 = 0;
    int BackgroundY2 = 288;
    bool BackgroundHidden = false;
    bool AmountCommaRemoved = false;
    int LongTextLineLength = 60;
    std::array<QString, kModuleEntryCount + 1> ModuleConstants;
    std::array<QString, kModuleEntryCount + 1> ModuleValues;
    std::array<std::array<RecParModu, 3>, kModuleEntryCount + 1> ModulePositions;
    bool operator==(const ModuleLayoutData&) const = default;
};

extern ModuleLayoutData& ModuleLayout;
void ResetModuleLayout();

inline constexpr const char* kModuleFileHeader = "File modulo per Zel win";

// The layout folder's file of a base name: ArchiveRootFolder + name + ".mdl"; "" when the name is no
// file of that folder (core/folder_names.h).
QString ModuleLayoutPath(const QString& name);
// The file's bytes for a layout (lines ended by CR LF).
QByteArray ModuleLayoutBytes(const ModuleLayoutData& layout);
// Resets the layout, then reads the file (blank name or missing file: the reset layout, nothing
// reported). A wrong header reports "File parametri errato", numbers that do not parse "Dati numerici
// errati -> " + the name. False when nothing was read.
bool ReadModuleLayoutFile(const QString& name);
bool ReadModuleLayoutPath(const QString& path, ModuleLayoutData& layout);
// Through the write-temp-then-rename routine; a failure is reported and returns false.
bool WriteModuleLayoutFile(const QString& name);
bool WriteModuleLayoutPath(const QString& path, const ModuleLayoutData& layout);

// --- The named layouts (slots 1..80 of the program settings) -----------------------------------------

// The first slot of the archive's family minus one: articles 0, customers 20, others 40,
// personnel 60.
int ModuleSlotBase(const RecArchivio* archive);
QString& ModuleSlotName(int slot);
// Every name of the family reduced to its trimmed base name (written back); the 20 names.
QStringList NormaliseModuleSlotNames(const RecArchivio* archive);

// --- Values -----------------------------------------------------------------------------------------

struct ModuleFormValues {
    std::array<QString, kModuleEntryCount + 1> captions;
    std::array<QString, kModuleEntryCount + 1> values;
};

// The template of row 1 holds a merge token (both "[" and "]").
bool ModuleAmountIsMerged(const ModuleLayoutData& layout);
// Captions and merged values of every row for one element's record.
void ComputeModuleValues(const ModuleLayoutData& layout, const RecArchivio* archive, const QString& record,
                         ModuleFormValues& out);
// Value 1 the amount (the merged row 1 or the amount box, which then takes it), value 2 its words.
void UpdateModuleAmount(const ModuleLayoutData& layout, ModuleFormValues& form, QString& amountBox);
// Line length of the long-text tool: below 15 means 60.
int EffectiveLongTextLineLength(int length);
// The text cut at blanks into lines of at most `length` characters (a longer word is cut).
QStringList CutLongTextLines(const QString& text, int length);
// Writes the lines into row `row` and the following rows whose caption holds a double quote.
void SpreadLongTextLines(const QStringList& lines, int row, ModuleFormValues& form);

// --- Drawing ----------------------------------------------------------------------------------------

// Blanks after every character (the last included) for spacing 1 or 2 (tens of Tipo1).
QString SpaceModuleText(const QString& text, int tipo);

struct ModuleRenderTarget {
    double xScale = 1;  // device pixels per layout unit
    double yScale = 1;
    QFont baseFont;     // the window's own font
    bool outlineBoxes = false;
    bool printer = false;
};

int ModuleDeviceX(const ModuleLayoutData& layout, const ModuleRenderTarget& target, double x);
int ModuleDeviceY(const ModuleLayoutData& layout, const ModuleRenderTarget& target, double y);
// The scale of the preview: screen width (at most 1024) x 0.96 / page width, for both axes.
double ModulePreviewScale(const ModuleLayoutData& layout, int screenWidth);
// Background (when inserted and not hidden) and every entry; errors reported through the message family.
void RenderModulePage(QPainter& painter, const ModuleLayoutData& layout, const ModuleFormValues& form,
                      const ModuleRenderTarget& target);

}  // namespace zel
