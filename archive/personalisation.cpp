/*
 * Keeps the program's personalisation settings and reads and writes them as two text files with
 * one setting per line, zeultima.dat and zeuMulti.dat. For each file a layout, built on first use,
 * ties every line number to its kind, its default and the variable that holds it: a named setting,
 * here or in another group, or a slot of a generic store. Defaults, loading, saving and the
 * accessors by line number all go through these layouts. Series counts stand in both files, so the
 * file loaded last decides them; a load applies the defaults before it reads.
 */
#include "archive/personalisation.h"

#include "archive/archive_model.h"
#include "archive/grid_export_options.h"
#include "archive/parameter_files.h"
#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/company_sender_data.h"
#include "core/date_interest_calculators.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/long_description_form.h"
#include "core/document_hooks.h"
#include "core/accounting_hooks.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/about_box.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <vector>

namespace zel {

namespace {

// The named settings that this group owns, from both files. Held in one object so that the reset
// can restore them all by assigning a fresh one.
struct PersonalisationSettings {
    std::array<std::array<QString, kSeriesPerSlot>, kDocumentKindSlotCount> SeriesNames;
    // Bound to lines of both files: 313, 315 and so on of zeultima.dat and 123 to 129 of
    // zeuMulti.dat.
    std::array<int, kDocumentKindSlotCount> SeriesCounts{};
    // Index of the proposed series within its slot; loading zeultima.dat sets it to 0 where the
    // slot has a single series.
    std::array<int, kDocumentKindSlotCount> ProposedSeriesIndexes{};
    // Loading zeuMulti.dat leaves this between 16 and 160, as it does the purchase length below.
    int SalesRowDescriptionMaxLength = 0;
    bool DecemberDueDateRuleOn = false;
    bool AugustDueDateRuleOn = false;
    int DecemberRuleFromDay = 0;
    int DecemberRuleTargetDay = 0;
    int AugustRuleFromDay = 0;
    int AugustRuleToDay = 0;
    int AugustRuleTargetDay = 0;
    int AugustRuleTargetMonth = 0;
    QString CarriedBalanceYears;
    bool DueDateHalfMonthIsFifteenDays = false;
    std::array<QString, 2> HeaderExpenseCaptions;
    int PurchaseRowDescriptionMaxLength = 0;
    std::array<int, 3> LastBackupDays{};
    QString SavedDocumentPostingDefaults;
    QString ActiveAccountNumber = QStringLiteral("01");
    QString ActiveAccountName = QStringLiteral("Cassa");
    bool SortMovementCodesByDescription = false;
    QString ActiveAccountType = QStringLiteral("C");
    QString RibaParameterSetName;
    bool RegisterMovementButtonShown = false;
    std::array<QString, kDocumentKindSlotCount> ImportParameterSetNames;
    // All areas are shown until a setting hides one: the defaults leave lines 569-576 alone.
    std::array<bool, kVisibleAreaCount> VisibleAreas{true, true, true, true, true, true, true, true, true, true};
};

PersonalisationSettings personalisationSettings;

}  // namespace

// Other code uses these names and the layouts hold the addresses of the same members. A reset must
// therefore assign into personalisationSettings and not move it elsewhere.
std::array<std::array<QString, kSeriesPerSlot>, kDocumentKindSlotCount>& SeriesNames = personalisationSettings.SeriesNames;
std::array<int, kDocumentKindSlotCount>& SeriesCounts = personalisationSettings.SeriesCounts;
std::array<int, kDocumentKindSlotCount>& ProposedSeriesIndexes = personalisationSettings.ProposedSeriesIndexes;
int& SalesRowDescriptionMaxLength = personalisationSettings.SalesRowDescriptionMaxLength;
bool& DecemberDueDateRuleOn = personalisationSettings.DecemberDueDateRuleOn;
bool& AugustDueDateRuleOn = personalisationSettings.AugustDueDateRuleOn;
int& DecemberRuleFromDay = personalisationSettings.DecemberRuleFromDay;
int& DecemberRuleTargetDay = personalisationSettings.DecemberRuleTargetDay;
int& AugustRuleFromDay = personalisationSettings.AugustRuleFromDay;
int& AugustRuleToDay = personalisationSettings.AugustRuleToDay;
int& AugustRuleTargetDay = personalisationSettings.AugustRuleTargetDay;
int& AugustRuleTargetMonth = personalisationSettings.AugustRuleTargetMonth;
QString& CarriedBalanceYears = personalisationSettings.CarriedBalanceYears;
bool& DueDateHalfMonthIsFifteenDays = personalisationSettings.DueDateHalfMonthIsFifteenDays;
std::array<QString, 2>& HeaderExpenseCaptions = personalisationSettings.HeaderExpenseCaptions;
int& PurchaseRowDescriptionMaxLength = personalisationSettings.PurchaseRowDescriptionMaxLength;
std::array<int, 3>& LastBackupDays = personalisationSettings.LastBackupDays;
QString& SavedDocumentPostingDefaults = personalisationSettings.SavedDocumentPostingDefaults;
QString& ActiveAccountNumber = personalisationSettings.ActiveAccountNumber;
QString& ActiveAccountName = personalisationSettings.ActiveAccountName;
bool& SortMovementCodesByDescription = personalisationSettings.SortMovementCodesByDescription;
QString& ActiveAccountType = personalisationSettings.ActiveAccountType;
QString& RibaParameterSetName = personalisationSettings.RibaParameterSetName;
bool& RegisterMovementButtonShown = personalisationSettings.RegisterMovementButtonShown;
std::array<QString, kDocumentKindSlotCount>& ImportParameterSetNames = personalisationSettings.ImportParameterSetNames;
std::array<bool, kVisibleAreaCount>& VisibleAreas = personalisationSettings.VisibleAreas;

namespace {

// --- Line tables ------------------------------------------------------------------------------

enum Kind : std::uint8_t { T, I, F, V, R, C };  // text, integer, flag, inverted flag, real, character
// Settled while the layout is built: Keep marks the line as having no default, Today and
// Production attach a function that sets the value, and Owner copies a start value through
// takeOwnerDefault.
enum Default : std::uint8_t {
    Keep,        // the defaults leave the setting as it is
    Set,         // the number (flags: 1 on) or the text
    Today,       // today's DateKey35
    Production,  // on when the production module is on
    Owner,       // the start value of the setting, kept by the group that owns it
};

// Describes lines first to last, both included, which share a kind and a default. A line that
// needs another default has to get a row of its own; the series pairs are the exception, handled
// where the layout is built.
struct Row {
    int first;
    int last;
    Kind kind;
    Default byDefault;
    double number;
    // Null leaves the default text empty.
    const char16_t* text;
};

// zeultima.dat, runs of like lines as one row.
constexpr Row kPersonalisationRows[] = {
    {1, 1, I, Keep, 0, nullptr},
    {2, 2, F, Owner, 0, nullptr},
    {3, 3, F, Set, 1, nullptr},
    {4, 13, T, Set, 0, nullptr},
    {14, 17, I, Set, 1, nullptr},
    {18, 18, T, Set, 0, u"Vendita al dettaglio"},
    {19, 22, T, Set, 0, nullptr},
    {23, 23, I, Owner, 0, nullptr},
    {24, 25, I, Set, 0, nullptr},
    {26, 29, I, Set, 1, nullptr},
    {30, 30, T, Set, 0, u"Carico Manuale"},
    {31, 34, T, Set, 0, nullptr},
    {35, 36, R, Set, 0.1, nullptr},
    {37, 37, F, Set, 0, nullptr},
    {38, 38, I, Set, 1, nullptr},
    {39, 39, F, Set, 1, nullptr},
    {40, 40, F, Set, 1, nullptr},
    {41, 41, T, Set, 0, u"0001"},
    {42, 42, T, Set, 0, u"Clienti"},
    {43, 43, T, Set, 0, u"01"},
    {44, 44, T, Set, 0, u"Cassa"},
    {45, 45, F, Set, 0, nullptr},
    {46, 46, C, Set, 0, u"C"},
    {47, 47, I, Set, 297, nullptr},
    {48, 48, F, Set, 0, nullptr},
    {49, 49, F, Set, 1, nullptr},
    {50, 50, F, Set, 0, nullptr},
    {51, 51, T, Set, 0, u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    {52, 52, R, Set, 0.0, nullptr},
    {53, 53, F, Set, 0, nullptr},
    {54, 54, I, Set, 2, nullptr},
    {55, 55, I, Set, 1, nullptr},
    {56, 56, I, Set, 15, nullptr},
    {57, 57, F, Set, 1, nullptr},
    {58, 58, I, Set, 10, nullptr},
    {59, 59, T, Set, 0, u"Incasso Fattura"},
    {60, 60, I, Set, 10, nullptr},
    {61, 61, F, Set, 0, nullptr},
    {62, 62, F, Set, 1, nullptr},
    {63, 63, F, Set, 0, nullptr},
    {64, 64, F, Set, 1, nullptr},
    {65, 65, F, Set, 1, nullptr},
    {66, 66, F, Set, 0, nullptr},
    {67, 67, I, Set, 8, nullptr},
    {68, 68, F, Set, 1, nullptr},
    {69, 69, T, Set, 0, nullptr},
    {70, 70, F, Set, 1, nullptr},
    {71, 71, F, Set, 1, nullptr},
    {72, 73, F, Set, 1, nullptr},
    {74, 74, F, Set, 0, nullptr},
    {75, 75, I, Set, 0, nullptr},
    {76, 76, F, Set, 1, nullptr},
    {77, 77, F, Set, 1, nullptr},
    {78, 78, F, Set, 1, nullptr},
    {79, 88, T, Set, 0, nullptr},
    {89, 89, T, Set, 0, u"F24"},
    {90, 98, T, Set, 0, nullptr},
    {99, 108, T, Set, 0, nullptr},
    {109, 109, T, Set, 0, nullptr},
    {110, 110, V, Set, 0, nullptr},
    {111, 111, T, Set, 0, nullptr},
    {112, 112, F, Set, 1, nullptr},
    {113, 113, T, Set, 0, nullptr},
    {114, 114, F, Set, 0, nullptr},
    {115, 115, T, Set, 0, nullptr},
    {116, 116, I, Set, 1, nullptr},
    {117, 117, T, Set, 0, nullptr},
    {118, 118, I, Set, 3, nullptr},
    {119, 119, T, Set, 0, nullptr},
    {120, 120, F, Set, 1, nullptr},
    {121, 121, T, Set, 0, nullptr},
    {122, 122, F, Set, 1, nullptr},
    {123, 123, F, Set, 1, nullptr},
    {124, 124, F, Set, 1, nullptr},
    {125, 125, I, Today, 0, nullptr},
    {126, 126, I, Today, 0, nullptr},
    {127, 127, I, Today, 0, nullptr},
    {128, 128, T, Set, 0, nullptr},
    {129, 129, F, Set, 1, nullptr},
    {130, 130, T, Set, 0, nullptr},
    {131, 131, F, Set, 1, nullptr},
    {132, 132, T, Set, 0, nullptr},
    {133, 133, I, Set, 45, nullptr},
    {134, 134, F, Set, 1, nullptr},
    {135, 135, F, Set, 1, nullptr},
    {136, 136, T, Set, 0, u"Pagamento Fattura"},
    {137, 137, T, Set, 0, nullptr},
    {138, 138, I, Set, 1, nullptr},
    {139, 139, T, Set, 0, nullptr},
    {140, 141, F, Set, 0, nullptr},
    {142, 142, F, Set, 0, nullptr},
    {143, 143, I, Set, 0, nullptr},
    {144, 144, F, Set, 0, nullptr},
    {145, 145, I, Set, 0, nullptr},
    {146, 146, F, Set, 1, nullptr},
    {147, 147, I, Set, 3, nullptr},
    {148, 148, I, Set, 21, nullptr},
    {149, 149, I, Set, 2, nullptr},
    {150, 150, R, Set, 0.0, nullptr},
    {151, 151, F, Set, 0, nullptr},
    {152, 152, F, Set, 1, nullptr},
    {153, 153, F, Set, 0, nullptr},
    {154, 154, I, Set, 2, nullptr},
    {155, 155, I, Set, 210, nullptr},
    {156, 157, T, Set, 0, nullptr},
    {158, 169, T, Keep, 0, nullptr},
    {170, 170, F, Set, 0, nullptr},
    {171, 171, I, Set, 1, nullptr},
    {172, 172, I, Set, 16, nullptr},
    {173, 173, F, Set, 0, nullptr},
    {174, 175, F, Set, 1, nullptr},
    {176, 176, F, Set, 0, nullptr},
    {177, 177, F, Set, 1, nullptr},
    {178, 178, I, Keep, 0, nullptr},
    {179, 180, I, Set, 1, nullptr},
    {181, 182, T, Keep, 0, nullptr},
    {183, 183, I, Set, 0, nullptr},
    {184, 184, I, Set, 2, nullptr},
    {185, 186, F, Set, 1, nullptr},
    {187, 187, I, Set, 0, nullptr},
    {188, 188, I, Set, 1, nullptr},
    {189, 189, F, Set, 0, nullptr},
    {190, 190, F, Set, 1, nullptr},
    {191, 191, F, Set, 1, nullptr},
    {192, 192, F, Set, 0, nullptr},
    {193, 193, I, Set, 1, nullptr},
    {194, 194, F, Set, 0, nullptr},
    {195, 204, T, Set, 0, nullptr},
    {205, 214, T, Set, 0, nullptr},
    {215, 224, T, Set, 0, nullptr},
    {225, 225, V, Set, 0, nullptr},
    {226, 227, F, Set, 0, nullptr},
    {228, 228, I, Set, 1, nullptr},
    {229, 229, F, Set, 0, nullptr},
    {230, 230, F, Owner, 0, nullptr},
    {231, 231, F, Set, 0, nullptr},
    {232, 232, F, Set, 1, nullptr},
    {233, 233, T, Set, 0, nullptr},
    {234, 234, T, Set, 0, u"Buono1"},
    {235, 236, T, Set, 0, nullptr},
    {237, 237, I, Set, 0, nullptr},
    {238, 238, F, Set, 1, nullptr},
    {239, 240, F, Set, 0, nullptr},
    {241, 241, F, Set, 1, nullptr},
    {242, 242, F, Set, 0, nullptr},
    {243, 243, F, Set, 0, nullptr},
    {244, 244, F, Set, 0, nullptr},
    {245, 245, I, Set, 8, nullptr},
    {246, 246, T, Set, 0, nullptr},
    {247, 247, F, Set, 0, nullptr},
    {248, 248, I, Set, 8, nullptr},
    {249, 249, T, Set, 0, nullptr},
    {250, 250, T, Set, 0, u"-> "},
    {251, 251, I, Set, 150, nullptr},
    {252, 252, T, Set, 0, u"RiBaCost"},
    {253, 253, I, Set, 115, nullptr},
    {254, 256, I, Set, 1, nullptr},
    {257, 257, F, Set, 0, nullptr},
    {258, 258, V, Set, 1, nullptr},
    {259, 260, F, Set, 1, nullptr},
    {261, 261, I, Set, 0, nullptr},
    {262, 262, T, Set, 0, u"ParamImporta"},
    {263, 263, F, Set, 0, nullptr},
    {264, 264, T, Set, 0, nullptr},
    {265, 265, F, Set, 1, nullptr},
    {266, 266, V, Set, 0, nullptr},
    {267, 267, I, Set, 1, nullptr},
    {268, 268, T, Set, 0, u"DatiImportaArt"},
    {269, 269, F, Set, 1, nullptr},
    {270, 270, I, Set, 0, nullptr},
    {271, 271, I, Set, 0, nullptr},
    {272, 272, I, Set, 0, nullptr},
    {273, 273, R, Set, 0.0, nullptr},
    {274, 275, T, Set, 0, nullptr},
    {276, 276, T, Set, 0, nullptr},
    {277, 278, F, Set, 0, nullptr},
    {279, 279, T, Set, 0, nullptr},
    {280, 280, F, Set, 0, nullptr},
    {281, 281, T, Set, 0, nullptr},
    {282, 282, F, Set, 0, nullptr},
    {283, 283, T, Keep, 0, nullptr},
    {284, 284, T, Keep, 0, nullptr},
    {285, 285, T, Keep, 0, nullptr},
    {286, 286, T, Set, 0, u"SSSSSSNNN"},
    {287, 287, T, Keep, 0, nullptr},
    {288, 288, T, Keep, 0, nullptr},
    {289, 289, T, Keep, 0, nullptr},
    {290, 290, T, Keep, 0, nullptr},
    {291, 291, T, Keep, 0, nullptr},
    {292, 294, T, Keep, 0, nullptr},
    {295, 296, T, Keep, 0, nullptr},
    {297, 299, T, Set, 0, nullptr},
    {300, 300, T, Keep, 0, nullptr},
    {301, 301, T, Keep, 0, nullptr},
    {302, 302, T, Keep, 0, nullptr},
    {303, 303, T, Keep, 0, nullptr},
    {304, 308, T, Keep, 0, nullptr},
    {309, 309, T, Set, 0, nullptr},
    {310, 310, T, Set, 0, u"DatiImportaFor"},
    {311, 311, T, Set, 0, u"DatiImportaCli"},
    {312, 312, T, Set, 0, nullptr},
    {313, 326, I, Set, 1, nullptr},
    {327, 327, T, Owner, 0, nullptr},
    {328, 328, T, Set, 0, nullptr},
    {329, 348, T, Set, 0, nullptr},
    {349, 349, I, Keep, 0, nullptr},
    {350, 350, T, Set, 0, nullptr},
    {351, 351, I, Set, 1, nullptr},
    {352, 352, T, Set, 0, nullptr},
    {353, 353, T, Owner, 0, nullptr},
    {354, 355, F, Owner, 0, nullptr},
    {356, 356, I, Owner, 0, nullptr},
    {357, 357, I, Owner, 0, nullptr},
    {358, 358, T, Owner, 0, nullptr},
    {359, 360, T, Keep, 0, nullptr},
    {361, 361, T, Keep, 0, nullptr},
    {362, 362, V, Set, 1, nullptr},
    {363, 363, V, Production, 0, nullptr},
    {364, 364, V, Set, 0, nullptr},
    {365, 365, V, Set, 1, nullptr},
    {366, 367, V, Set, 1, nullptr},
    {368, 368, I, Set, 0, nullptr},
    {369, 369, I, Set, 2, nullptr},
    {370, 370, V, Set, 1, nullptr},
    {371, 372, T, Keep, 0, nullptr},
    {373, 373, R, Set, 0.1, nullptr},
    {374, 374, T, Owner, 0, nullptr},
    {375, 375, F, Owner, 0, nullptr},
    {376, 376, T, Keep, 0, nullptr},
    {377, 377, I, Set, 0, nullptr},
    {378, 379, V, Set, 1, nullptr},
    {380, 380, T, Set, 0, nullptr},
    {381, 381, F, Set, 0, nullptr},
    {382, 382, F, Set, 0, nullptr},
    {383, 383, F, Set, 0, nullptr},
    {384, 385, T, Set, 0, nullptr},
    {386, 386, I, Set, 0, nullptr},
    {387, 387, T, Set, 0, nullptr},
    {388, 388, F, Set, 0, nullptr},
    {389, 390, V, Set, 1, nullptr},
    {391, 391, V, Set, 1, nullptr},
    {392, 392, F, Set, 0, nullptr},
    {393, 393, I, Set, 2, nullptr},
    {394, 394, I, Set, 12, nullptr},
    {395, 395, F, Set, 0, nullptr},
    {396, 396, F, Set, 0, nullptr},
    {397, 397, T, Keep, 0, nullptr},
    {398, 398, F, Set, 0, nullptr},
    {399, 399, I, Set, 0, nullptr},
    {400, 400, T, Set, 0, nullptr},
    {401, 401, F, Set, 1, nullptr},
    {402, 402, I, Owner, 0, nullptr},
    {403, 406, I, Keep, 0, nullptr},
    {407, 407, T, Set, 0, u"Scarico merce invendibile"},
    {408, 408, F, Set, 1, nullptr},
    {409, 409, I, Set, 0, nullptr},
    {410, 410, I, Set, 0, nullptr},
    {411, 411, F, Set, 0, nullptr},
    {412, 412, I, Set, 1, nullptr},
    {413, 413, V, Set, 1, nullptr},
    {414, 414, V, Set, 1, nullptr},
    {415, 415, V, Set, 1, nullptr},
    {416, 416, T, Set, 0, u"0,01"},
    {417, 417, T, Keep, 0, nullptr},
    {418, 419, F, Set, 0, nullptr},
    {420, 421, F, Set, 0, nullptr},
    {422, 422, F, Set, 0, nullptr},
    {423, 423, I, Set, 0, nullptr},
    {424, 425, V, Set, 1, nullptr},
    {426, 426, F, Set, 0, nullptr},
    {427, 428, I, Set, 0, nullptr},
    {429, 429, T, Set, 0, u"DatiImportaPrs"},
    {430, 430, V, Set, 1, nullptr},
    {431, 431, F, Set, 1, nullptr},
    {432, 432, T, Set, 0, nullptr},
    {433, 433, V, Set, 1, nullptr},
    {434, 434, I, Set, 0, nullptr},
    {435, 435, V, Set, 1, nullptr},
    {436, 437, F, Set, 0, nullptr},
    {438, 438, T, Keep, 0, nullptr},
    {439, 439, F, Set, 0, nullptr},
    {440, 440, T, Keep, 0, nullptr},
    {441, 441, T, Set, 0, nullptr},
    {442, 442, V, Set, 0, nullptr},
    {443, 444, I, Set, 0, nullptr},
    {445, 446, I, Set, 1, nullptr},
    {447, 447, T, Keep, 0, nullptr},
    {448, 448, V, Set, 1, nullptr},
    {449, 450, T, Keep, 0, nullptr},
    {451, 451, V, Owner, 0, nullptr},
    {452, 452, R, Owner, 0, nullptr},
    {453, 454, V, Set, 1, nullptr},
    {455, 459, F, Set, 0, nullptr},
    {460, 460, R, Set, 1, nullptr},
    {461, 461, F, Set, 0, nullptr},
    {462, 462, T, Set, 0, nullptr},
    {463, 463, F, Set, 0, nullptr},
    {464, 464, F, Set, 0, nullptr},
    {465, 467, F, Set, 1, nullptr},
    {468, 468, V, Set, 1, nullptr},
    {469, 469, V, Owner, 0, nullptr},
    {470, 470, F, Owner, 0, nullptr},
    {471, 472, F, Set, 0, nullptr},
    {473, 473, F, Set, 0, nullptr},
    {474, 474, I, Set, 0, nullptr},
    {475, 475, F, Set, 0, nullptr},
    {476, 476, I, Set, 0, nullptr},
    {477, 477, F, Set, 0, nullptr},
    {478, 479, I, Set, 0, nullptr},
    {480, 480, I, Owner, 0, nullptr},
    {481, 481, F, Owner, 0, nullptr},
    {482, 482, F, Set, 1, nullptr},
    {483, 483, F, Set, 0, nullptr},
    {484, 484, T, Keep, 0, nullptr},
    {485, 486, I, Set, 4, nullptr},
    {487, 490, I, Set, 1, nullptr},
    {491, 491, V, Set, 1, nullptr},
    {492, 492, I, Owner, 0, nullptr},
    {493, 493, I, Owner, 0, nullptr},
    {494, 494, F, Set, 1, nullptr},
    {495, 495, V, Set, 1, nullptr},
    {496, 496, T, Set, 0, nullptr},
    {497, 497, T, Set, 0, nullptr},
    {498, 499, I, Keep, 0, nullptr},
    {500, 500, R, Keep, 0, nullptr},
    {501, 501, R, Keep, 0, nullptr},
    {502, 503, F, Keep, 0, nullptr},
    {504, 504, V, Set, 0, nullptr},
    {505, 505, V, Set, 1, nullptr},
    {506, 506, F, Set, 1, nullptr},
    {507, 507, V, Set, 1, nullptr},
    {508, 508, V, Set, 1, nullptr},
    {509, 509, V, Set, 1, nullptr},
    {510, 510, I, Set, 0, nullptr},
    {511, 511, V, Set, 0, nullptr},
    {512, 512, F, Set, 0, nullptr},
    {513, 513, I, Set, 0, nullptr},
    {514, 514, T, Set, 0, nullptr},
    {515, 515, I, Set, 0, nullptr},
    {516, 516, I, Set, 1, nullptr},
    {517, 517, I, Set, 0, nullptr},
    {518, 518, F, Set, 0, nullptr},
    {519, 519, T, Keep, 0, nullptr},
    {520, 520, F, Set, 0, nullptr},
    {521, 521, T, Owner, 0, nullptr},
    {522, 522, V, Set, 1, nullptr},
    {523, 524, T, Keep, 0, nullptr},
    {525, 525, I, Set, 1, nullptr},
    {526, 526, T, Set, 0, nullptr},
    {527, 533, I, Set, 0, nullptr},
    {534, 534, I, Owner, 0, nullptr},
    {535, 535, F, Set, 0, nullptr},
    {536, 540, F, Keep, 0, nullptr},
    {541, 543, F, Keep, 0, nullptr},
    {544, 544, F, Keep, 0, nullptr},
    {545, 545, I, Set, 13, nullptr},
    {546, 546, I, Set, 30, nullptr},
    {547, 552, I, Keep, 0, nullptr},
    {553, 553, F, Owner, 0, nullptr},
    {554, 554, F, Set, 1, nullptr},
    {555, 555, F, Set, 0, nullptr},
    {556, 556, F, Set, 0, nullptr},
    {557, 557, F, Set, 0, nullptr},
    {558, 558, F, Set, 1, nullptr},
    {559, 559, V, Set, 1, nullptr},
    {560, 560, F, Set, 0, nullptr},
    {561, 562, I, Set, 0, nullptr},
    {563, 564, F, Set, 0, nullptr},
    {565, 566, F, Set, 0, nullptr},
    {567, 567, F, Owner, 0, nullptr},
    {568, 568, I, Owner, 0, nullptr},
    {569, 569, V, Keep, 0, nullptr},
    {570, 570, V, Keep, 0, nullptr},
    {571, 571, V, Keep, 0, nullptr},
    {572, 572, V, Keep, 0, nullptr},
    {573, 573, V, Keep, 0, nullptr},
    {574, 574, V, Keep, 0, nullptr},
    {575, 575, V, Keep, 0, nullptr},
    {576, 576, V, Keep, 0, nullptr},
    {577, 578, I, Set, 0, nullptr},
    {579, 579, V, Set, 1, nullptr},
    {580, 580, V, Set, 1, nullptr},
    {581, 585, T, Set, 0, nullptr},
    {586, 589, I, Set, 0, nullptr},
    {590, 590, T, Keep, 0, nullptr},
    {591, 591, I, Set, 0, nullptr},
    {592, 598, T, Set, 0, nullptr},
    {599, 599, F, Set, 0, nullptr},
    {600, 600, F, Set, 1, nullptr},
    {601, 605, V, Set, 1, nullptr},
    {606, 606, T, Set, 0, nullptr},
    {607, 607, F, Set, 0, nullptr},
    {608, 608, F, Set, 0, nullptr},
    {609, 609, T, Set, 0, nullptr},
    {610, 611, F, Set, 0, nullptr},
    {612, 612, I, Set, 2, nullptr},
    {613, 613, I, Set, 0, nullptr},
    {614, 615, T, Set, 0, nullptr},
    {616, 616, F, Set, 0, nullptr},
    {617, 617, T, Set, 0, u"Dichiarazione di conformita"},
    {618, 618, F, Set, 0, nullptr},
    {619, 619, V, Set, 1, nullptr},
    {620, 621, I, Set, 0, nullptr},
    {622, 622, V, Set, 0, nullptr},
    {623, 623, I, Set, 0, nullptr},
    {624, 628, T, Set, 0, nullptr},
    {629, 632, I, Set, 0, nullptr},
    {633, 633, I, Set, 0, nullptr},
    {634, 634, V, Set, 1, nullptr},
    {635, 635, I, Set, 0, nullptr},
    {636, 637, I, Set, 0, nullptr},
    {638, 638, V, Set, 1, nullptr},
    {639, 639, I, Set, 0, nullptr},
    {640, 640, I, Set, 0, nullptr},
    {641, 641, F, Set, 0, nullptr},
};

constexpr int kRiBaLine = 252;
// Loading stops in front of this line to see whether the file goes on, so the two read calls
// around it must keep meeting here.
constexpr int kRememberLastUserLine = 559;
constexpr int kLoggedUserLine = 139;
// Read and written by hand between two runs of ordinary lines, because it is kept to one
// character.
constexpr int kCharacterLine = 46;
// From here two lines per document slot: the count, then the proposed index.
constexpr int kFirstSeriesPairLine = 313;
constexpr int kFirstImportSetLine = 592;

// The generic store of one file: each line uses the member of its kind.
template <int N>
struct LineStore {
    // One element more than there are lines, so that a line number is used as the index without an
    // offset; element 0 stays unused. A line has a place in all four arrays but uses the one of
    // its kind, and none if it is bound to a named setting.
    std::array<QString, N + 1> text;
    std::array<int, N + 1> integer{};
    std::array<bool, N + 1> flag{};
    std::array<double, N + 1> real{};

    // Clears in place. The layouts hold pointers to these elements, which stay good because the
    // arrays are never replaced.
    void clear()
    {
        for (QString& t : text)
            t.clear();
        integer.fill(0);
        flag.fill(false);
        real.fill(0);
    }
};

LineStore<kPersonalisationLineCount> personalisationStore;
LineStore<kSharedPersonalisationLineCount> sharedStore;

// Text and character lines are the same thing to the file routines. The difference survives in
// Layout::kinds, where lineValue looks it up.
ParameterLineKind parameterKind(Kind kind)
{
    switch (kind) {
    case I: return ParameterLineKind::Integer;
    case F: return ParameterLineKind::Flag;
    case V: return ParameterLineKind::InvertedFlag;
    case R: return ParameterLineKind::Real;
    case T:
    case C: break;
    }
    return ParameterLineKind::Text;
}

// One file's lines, index line - 1, with the kind each line was declared with.
struct Layout {
    std::vector<ParameterLine> lines;
    std::vector<Kind> kinds;
};

// The pointer type in the result follows the kind, so it agrees with the way the line is read.
// Plain and inverted flags share the flag array: the inversion concerns the file, not the value in
// memory.
template <int N>
ParameterTarget storeTarget(LineStore<N>& store, Kind kind, int line)
{
    switch (kind) {
    case T:
    case C: return &store.text[line];
    case I: return &store.integer[line];
    case F:
    case V: return &store.flag[line];
    case R: return &store.real[line];
    }
    // Reached by none of the declared kinds; the empty target satisfies the return type.
    return {};
}

void setTodayBackupDay1() { LastBackupDays[0] = MakeDateKey35(TodayDay, TodayMonth, TodayYear); }
void setTodayBackupDay2() { LastBackupDays[1] = MakeDateKey35(TodayDay, TodayMonth, TodayYear); }
void setTodayBackupDay3() { LastBackupDays[2] = MakeDateKey35(TodayDay, TodayMonth, TodayYear); }
void setProductionLine() { personalisationStore.flag[363] = ProductionModuleOn; }

// The line of each grid export option.
ParameterTarget gridExportOptionLine(GridExportSettings& o, int line)
{
    switch (line) {
    case 353: return &o.FileName;
    case 354: return &o.FieldNames;
    case 355: return &o.SameFileName;
    case 356: return &o.Delimiter;
    case 357: return &o.Qualifier;
    case 358: return &o.Folder;
    case 374: return &o.ColumnMask;
    case 375: return &o.FixedWidth;
    case 534: return &o.NumberTransform;
    case 553: return &o.StandardExport;
    default: return {};
    }
}

// The named settings of zeultima.dat; every other line stays in the store.
ParameterTarget personalisationBinding(int line)
{
    if (line >= 125 && line <= 127)
        return &LastBackupDays[line - 125];
    if (line == 109)
        return &SavedDocumentPostingDefaults;
    if (line == 43)
        return &ActiveAccountNumber;
    if (line == 44)
        return &ActiveAccountName;
    if (line == 45)
        return &SortMovementCodesByDescription;
    if (line == kCharacterLine)
        return &ActiveAccountType;
    if (line == kLoggedUserLine)
        return &LoggedUserName;
    // Settings of the core's shared names: the detail-row import and the batch code.
    if (line == 402)
        return &DetailImportFormat;
    if (line == 521)
        return &DetailImportFieldOrder;
    if (line == 480)
        return &LotCodeFormat;
    if (line == 481)
        return &LotPrefixOn;
    if (line == 567)
        return &LotDateShiftOn;
    if (line == 568)
        return &LotDateShiftDays;
    if (line == kRiBaLine)
        return &RibaParameterSetName;
    // The calculators' settings.
    if (line == 2)
        return &CalculatorScientificKeys;
    if (line == 23)
        return &CalculatorDecimalsChoice;
    if (line == 451)
        return &InterestCompoundSetting;
    if (line == 452)
        return &InterestRateSetting;
    if (line == 492)
        return &DateCalculatorUnit;
    if (line == 493)
        return &DateCalculatorQuickAmount;
    if (line >= kFirstSeriesPairLine && line < kFirstSeriesPairLine + 2 * kDocumentKindSlotCount) {
        const int slot = (line - kFirstSeriesPairLine) / 2;
        return (line - kFirstSeriesPairLine) % 2 == 0 ? &SeriesCounts[slot] : &ProposedSeriesIndexes[slot];
    }
    if (line == 327)
        return &UserArchiveName;
    // The version window's start switch and the graphic/text letter of each print preview slot.
    if (line == 230)
        return &ShowAboutAtStart;
    if (line == 276)
        return &PreviewModeFlags;
    if (line == kRememberLastUserLine)
        return &RememberLastUser;
    // The long-description editor's "Apertura auto".
    if (line == 391)
        return &LongDescriptionAutoOpen;
    if (line == 388)
        return &RegisterMovementButtonShown;
    // The sections of the company's sender data page.
    if (line == 469)
        return &ShowSenderPersonalData;
    if (line == 470)
        return &ShowSenderAdditionalData;
    // The grid export's remembered options.
    if (ParameterTarget option = gridExportOptionLine(GridExportOptions, line);
        !std::holds_alternative<std::monostate>(option))
        return option;
    if (line >= 569 && line <= 576)
        return &VisibleAreas[line - 569];
    if (line == 579 || line == 580)
        return &VisibleAreas[line - 579 + 8];
    if (line >= kFirstImportSetLine && line < kFirstImportSetLine + kDocumentKindSlotCount)
        return &ImportParameterSetNames[line - kFirstImportSetLine];
    return {};
}

// The defaults of the lines bound to settings of other groups: those groups' start values.
void takeOwnerDefault(int line, ParameterLine& entry)
{
    const CalculatorSettings calculator;
    const InterestCalculatorSettings interest;
    const DateCalculatorSettings dateCalculator;
    const AboutBoxSettings aboutBox;
    const SharedNameSettings names;
    const SenderPageSettings senderPage;
    switch (line) {
    case 2: entry.numberDefault = calculator.CalculatorScientificKeys; break;
    case 23: entry.numberDefault = calculator.CalculatorDecimalsChoice; break;
    case 230: entry.numberDefault = aboutBox.ShowAboutAtStart; break;
    case 327: entry.textDefault = QString::fromLatin1(kDefaultUserArchiveName); break;
    case 402: entry.numberDefault = names.DetailImportFormat; break;
    case 451: entry.numberDefault = interest.InterestCompoundSetting; break;
    case 452: entry.numberDefault = interest.InterestRateSetting; break;
    case 480: entry.numberDefault = names.LotCodeFormat; break;
    case 481: entry.numberDefault = names.LotPrefixOn; break;
    case 492: entry.numberDefault = dateCalculator.DateCalculatorUnit; break;
    case 493: entry.numberDefault = dateCalculator.DateCalculatorQuickAmount; break;
    case 521: entry.textDefault = names.DetailImportFieldOrder; break;
    case 567: entry.numberDefault = names.LotDateShiftOn; break;
    case 568: entry.numberDefault = names.LotDateShiftDays; break;
    case 469: entry.numberDefault = senderPage.ShowSenderPersonalData; break;
    case 470: entry.numberDefault = senderPage.ShowSenderAdditionalData; break;
    default: {
        // Lines without a case of their own are looked up among the export options of a fresh
        // object. The value is copied out at once, because the pointer leads into a local that
        // ends with this block.
        GridExportSettings start;
        const ParameterTarget option = gridExportOptionLine(start, line);
        if (auto* text = std::get_if<QString*>(&option))
            entry.textDefault = **text;
        else if (auto* number = std::get_if<int*>(&option))
            entry.numberDefault = **number;
        else if (auto* flag = std::get_if<bool*>(&option))
            entry.numberDefault = **flag ? 1 : 0;
        else
            throw std::logic_error("personalisation line without an owner default");
    }
    }
}

// Built at the first call and shared from then on; a changed table therefore shows up at the next
// program start. An Owner row without a start value makes that first call throw.
const Layout& personalisationLayout()
{
    static const Layout layout = [] {
        Layout built;
        // Sized up front because the rows are written by line number: line n goes to index n - 1,
        // whatever the order of the rows.
        built.lines.resize(kPersonalisationLineCount);
        built.kinds.resize(kPersonalisationLineCount);
        for (const Row& row : kPersonalisationRows) {
            for (int line = row.first; line <= row.last; ++line) {
                ParameterLine& entry = built.lines[line - 1];
                entry.kind = parameterKind(row.kind);
                ParameterTarget bound = personalisationBinding(line);
                // A named setting wins over the store. The element of the store for such a line
                // stays unused, so code must not read the store directly for a bound line.
                entry.target = std::holds_alternative<std::monostate>(bound)
                                   ? storeTarget(personalisationStore, row.kind, line)
                                   : bound;
                // Defaults pass over these lines, so a value already held survives when the
                // defaults are set again.
                entry.noDefault = row.byDefault == Keep;
                if (row.text)
                    entry.textDefault = QString::fromUtf16(row.text);
                entry.numberDefault = row.number;
                // The pairs 313-326: a count 1, then the proposed index 0.
                if (line >= kFirstSeriesPairLine && line < kFirstSeriesPairLine + 2 * kDocumentKindSlotCount &&
                    (line - kFirstSeriesPairLine) % 2 == 1)
                    entry.numberDefault = 0;
                if (row.byDefault == Today)
                    entry.setDefault = line == 125 ? setTodayBackupDay1
                                       : line == 126 ? setTodayBackupDay2
                                                     : setTodayBackupDay3;
                if (row.byDefault == Production)
                    entry.setDefault = setProductionLine;
                if (row.byDefault == Owner)
                    takeOwnerDefault(line, entry);
                built.kinds[line - 1] = row.kind;
            }
        }
        return built;
    }();
    return layout;
}

// zeuMulti.dat.
ParameterLine sharedLine(int line, Kind kind, double number = 0, const QString& text = {})
{
    ParameterLine entry;
    entry.kind = parameterKind(kind);
    entry.target = storeTarget(sharedStore, kind, line);
    entry.numberDefault = number;
    entry.textDefault = text;
    return entry;
}

// The entry points to the name itself in SeriesNames. Slot 2 gets four default names for its
// series 0 to 3; the other names start empty.
ParameterLine seriesNameLine(int slot, int seriesIndex)
{
    ParameterLine entry = TextLine(&SeriesNames[slot][seriesIndex]);
    // Only the sales invoices have names of their own by default.
    static const char16_t* const invoiceNames[] = {u"Fatture", u"Note di Credito", u"con Rit. d\u2019Acconto",
                                                   u"Fatture Elettroniche"};
    if (slot == 2 && seriesIndex < 4)
        entry.textDefault = QString::fromUtf16(invoiceNames[seriesIndex]);
    return entry;
}

// Here an entry's position is its line number, with no number written in the code. Adding or
// removing an entry moves all the lines after it and makes existing files read wrongly; new lines
// belong at the end.
const Layout& sharedLayout()
{
    static const Layout layout = [] {
        Layout built;
        auto& lines = built.lines;
        auto& kinds = built.kinds;
        // Adds to both vectors in one step, so that lines and kinds cannot get out of step.
        auto add = [&](ParameterLine entry, Kind kind) {
            lines.push_back(std::move(entry));
            kinds.push_back(kind);
        };
        auto addStore = [&](Kind kind, double number = 0) {
            add(sharedLine(static_cast<int>(lines.size()) + 1, kind, number), kind);
        };
        for (int slot = 0; slot <= 3; ++slot)                   // 1-24
            for (int s = 0; s < 6; ++s)
                add(seriesNameLine(slot, s), T);
        add(FlagLine(&SharedAccessControlOn, false), F);       // 25
        addStore(F);                                           // 26: reserved, written back as read
        add(IntegerLine(&SalesRowDescriptionMaxLength, 60), I);  // 27
        add(FlagLine(&DecemberDueDateRuleOn, false), F);       // 28
        add(FlagLine(&AugustDueDateRuleOn, false), F);         // 29
        add(IntegerLine(&DecemberRuleFromDay, 23), I);         // 30
        add(IntegerLine(&DecemberRuleTargetDay, 10), I);       // 31
        add(IntegerLine(&AugustRuleFromDay, 10), I);           // 32
        add(IntegerLine(&AugustRuleToDay, 31), I);             // 33
        add(IntegerLine(&AugustRuleTargetDay, 10), I);         // 34
        add(IntegerLine(&AugustRuleTargetMonth, 1), I);        // 35
        add(TextLine(&CarriedBalanceYears), T);                // 36
        add(ReservedLine(ParameterLineKind::Flag), F);         // 37: read into nothing, written off
        for (int slot = 4; slot <= 6; ++slot)                   // 38-55
            for (int s = 0; s < 6; ++s)
                add(seriesNameLine(slot, s), T);
        addStore(I);                                           // 56
        addStore(T);                                           // 57
        addStore(T);                                           // 58
        addStore(I);                                           // 59
        addStore(T);                                           // 60
        addStore(T);                                           // 61
        addStore(F);                                           // 62
        add(FlagLine(&DueDateHalfMonthIsFifteenDays, false), F);  // 63
        for (int line = 64; line <= 67; ++line)
            addStore(T);
        addStore(V, 1);                                        // 68
        addStore(I, 3);                                        // 69
        addStore(V, 1);                                        // 70
        add(TextLine(&HeaderExpenseCaptions[0]), T);           // 71
        add(TextLine(&HeaderExpenseCaptions[1]), T);           // 72
        add(IntegerLine(&PurchaseRowDescriptionMaxLength, 60), I);  // 73
        addStore(F, 1);                                        // 74
        for (int slot = 0; slot <= 6; ++slot)                   // 75-116
            for (int s = 6; s < 12; ++s)
                add(seriesNameLine(slot, s), T);
        addStore(I, 100);                                      // 117
        for (int line = 118; line <= 120; ++line)
            addStore(T);
        addStore(V, 1);                                        // 121
        addStore(V, 1);                                        // 122
        for (int slot = 0; slot < kDocumentKindSlotCount; ++slot) {  // 123-129
            // The counts' defaults belong to zeultima.dat: a zeuMulti.dat without counts keeps them.
            ParameterLine entry = IntegerLine(&SeriesCounts[slot], 1);
            entry.noDefault = true;
            add(entry, I);
        }
        for (int line = 130; line <= kSharedPersonalisationLineCount; ++line)
            addStore(T);
        return built;
    }();
    return layout;
}

template <typename Value>
Value& lineValue(const Layout& layout, int line, std::initializer_list<Kind> accepted)
{
    if (line < 1 || line > static_cast<int>(layout.lines.size()))
        throw std::logic_error("personalisation line out of range");
    const Kind kind = layout.kinds[line - 1];
    bool ok = false;
    for (Kind k : accepted)
        ok = ok || k == kind;
    // The layout is constant but the pointers in it lead to variables that can be changed, which
    // is why a constant layout can still give a writable reference.
    Value* const* target = std::get_if<Value*>(&layout.lines[line - 1].target);
    if (!ok || !target)
        throw std::logic_error("personalisation line of another kind");
    return **target;
}

// Both ends are included: 2 to 45 gives 44 entries from index 1. The bounds are not checked, so
// first must be at least 1 and last no more than the line count. The result is a view into the
// static layout and stays valid.
std::span<const ParameterLine> linesBetween(const Layout& layout, int first, int last)
{
    return std::span<const ParameterLine>(layout.lines).subspan(first - 1, last - first + 1);
}

void resetPersonalisationState()
{
    // Program start: every setting 0, off or empty; the defaults come with the first load.
    personalisationStore.clear();
    sharedStore.clear();
    // Members with a start value get it back here: account "01", "Cassa", type "C" and all areas
    // shown. Settings bound from other groups, such as the calculators', are not touched by this
    // function.
    personalisationSettings = PersonalisationSettings();
}

// Registers the function during static initialisation, before any file is loaded.
const StateResetRegistration resetPersonalisation(resetPersonalisationState);

}  // namespace

// For a bound line the result is the named setting itself: PersonalisationText(43) and
// ActiveAccountNumber are the same string. Text and character lines are both accepted, and plain
// and inverted flags likewise by the flag accessor.
QString& PersonalisationText(int line) { return lineValue<QString>(personalisationLayout(), line, {T, C}); }
int& PersonalisationInteger(int line) { return lineValue<int>(personalisationLayout(), line, {I}); }
bool& PersonalisationFlag(int line) { return lineValue<bool>(personalisationLayout(), line, {F, V}); }
double& PersonalisationReal(int line) { return lineValue<double>(personalisationLayout(), line, {R}); }

QString& SharedPersonalisationText(int line) { return lineValue<QString>(sharedLayout(), line, {T}); }
int& SharedPersonalisationInteger(int line) { return lineValue<int>(sharedLayout(), line, {I}); }
bool& SharedPersonalisationFlag(int line) { return lineValue<bool>(sharedLayout(), line, {F, V}); }
double& SharedPersonalisationReal(int line) { return lineValue<double>(sharedLayout(), line, {R}); }

QString PersonalisationFilePath() { return JoinSysFolder(QStringLiteral("zeultima.dat")); }

QString SharedPersonalisationFilePath()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("zeuMulti.dat"));
}

// Takes a number counted from 1: slot 0 gets "DatiImportaXml1".
QString GetImportParameterSetName(int n) { return QStringLiteral("DatiImportaXml") + QString::number(n); }

// Fills blank names only, so names read from the file are kept and a second call changes nothing.
void SetDefaultImportParameterSetNames()
{
    for (int i = 0; i < kDocumentKindSlotCount; ++i)
        if (IsBlank(ImportParameterSetNames[i]))
            ImportParameterSetNames[i] = GetImportParameterSetName(i + 1);
}

void SetPersonalisationDefaults()
{
    const Layout& layout = personalisationLayout();
    // Line 1 is the format number: no setting behind it.
    SetParameterLineDefaults(linesBetween(layout, 2, kPersonalisationLineCount));
}

// A blank path means the standard file; another path reads a file of the same layout into the same
// settings. The defaults go in first, so they stand when no file can be opened. The checks after
// the read block run in both cases.
void LoadPersonalisationFile(const QString& path)
{
    SetPersonalisationDefaults();
    const Layout& layout = personalisationLayout();
    const bool defaultFile = IsBlank(path);
    ParameterFile file;
    bool found = false;
    if (OpenParameterFileForRead(file, found, defaultFile ? PersonalisationFilePath() : path, defaultFile)) {
        bool numericError = false;
        // This line still has to be read: without it each setting would take the value of the line
        // before its own.
        file.readLine();  // the format number is never interpreted
        ReadParameterLines(file, linesBetween(layout, 2, kCharacterLine - 1), numericError);
        ActiveAccountType = file.readLine().left(1);
        ReadParameterLines(file, linesBetween(layout, kCharacterLine + 1, kRememberLastUserLine - 1),
                           numericError);
        // A file of an older version that ends before the remember switch forgets the user,
        // although a missing inverted flag otherwise reads as on.
        const bool endsBeforeRememberSwitch = file.atEndIgnoringBlanks();
        ReadParameterLines(file, linesBetween(layout, kRememberLastUserLine, kPersonalisationLineCount),
                           numericError);
        if (endsBeforeRememberSwitch)
            RememberLastUser = false;

        PersonalisationFlag(40) = true;
        PersonalisationFlag(45) = true;
        PersonalisationFlag(190) = true;
        // Cuts the active account number to five characters.
        PersonalisationText(43) = PersonalisationText(43).left(5);
        // A count of 0 in the file becomes 6. Without a file this does not run and the default
        // count of 1 stands.
        for (int& count : SeriesCounts)
            if (count == 0)
                count = 6;
        AccountingServices().SetDefaultDueDateBook(PersonalisationText(41), PersonalisationText(42));
        ApplyDefaultViewOrder();
        file.close();
        // The numeric error is reported for the standard file only; with another path it is
        // dropped without a message.
        if (defaultFile)
            ReportNumericError(numericError, QStringLiteral("zeultima.dat"));

        // A file may hold a blank here, which would replace the default set at the start; the name
        // is therefore filled in again after reading.
        if (IsBlank(RibaParameterSetName))
            RibaParameterSetName = QStringLiteral("RiBaCost");
        SetDefaultImportParameterSetNames();
    }
    // Remembered for SavePersonalisationFile, which passes it on when it opens the file for
    // writing.
    PersonalisationFound = found;

    // Outside the read block, so it also holds when no file was opened.
    if (!RememberLastUser)
        LoggedUserName.clear();
    const int first = PersonalisationInteger(561);
    const int second = PersonalisationInteger(562);
    if (first < 0 || second < 0 || (first == 0 && second == 0))
        PersonalisationFlag(560) = false;
    // With a single series the only valid index is 0, so an index left from a time with more
    // series is dropped.
    for (int slot = 0; slot < kDocumentKindSlotCount; ++slot)
        if (SeriesCounts[slot] == 1)
            ProposedSeriesIndexes[slot] = 0;
}

// Writes the lines in the order in which LoadPersonalisationFile reads them: the format number, 2
// to 45, the account type, then 47 to the end. A change to one of the two functions needs the same
// change in the other.
void SavePersonalisationFile()
{
    const Layout& layout = personalisationLayout();
    ParameterFile file;
    // Returns before anything is changed, so after a failed open the held copy of the posting
    // defaults is still the old one.
    if (!OpenParameterFileForWrite(file, PersonalisationFound, PersonalisationFilePath()))
        return;
    // Line 109 keeps the posting defaults as last saved; it is read back into the held copy.
    SavedDocumentPostingDefaults = DocumentPostingDefaults;
    WriteIntegerLine(file, kPersonalisationFormatNumber);
    WriteParameterLines(file, linesBetween(layout, 2, kCharacterLine - 1));
    WriteTextLine(file, ActiveAccountType);
    WriteParameterLines(file, linesBetween(layout, kCharacterLine + 1, kPersonalisationLineCount));
    file.close();
}

// Leaves the series counts alone, since their lines are marked as having no default; the counts
// that zeultima.dat supplied survive this call.
void SetSharedPersonalisationDefaults()
{
    SetParameterLineDefaults(sharedLayout().lines);
}

// Belongs after LoadPersonalisationFile: that function sets and reads the series counts too, and
// would overwrite the ones taken from here.
void LoadSharedPersonalisationFile()
{
    SetSharedPersonalisationDefaults();
    // When the program is about to end, the defaults are in place but no file is opened and the
    // found mark keeps its value.
    if (ExitRequested)
        return;
    ParameterFile file;
    bool found = false;
    if (OpenSharedParameterFileForRead(file, found, SharedPersonalisationFilePath())) {
        bool numericError = false;
        // Kept because reading overwrites the counts even when the file has none to give.
        const auto countsBefore = SeriesCounts;
        ReadParameterLines(file, sharedLayout().lines, numericError);
        bool anyCount = false;
        for (int count : SeriesCounts)
            anyCount = anyCount || count > 0;
        // One count above 0 is enough to accept all seven as read. If there is none, as in a file
        // without these lines, the counts from before the read come back.
        if (!anyCount)
            SeriesCounts = countsBefore;
        file.close();
        ReportNumericError(numericError, QStringLiteral("zeuMulti.dat"));
    }
    SharedPersonalisationFound = found;

    // Lengths from 16 to 160 are kept, anything else becomes 160: 15 and 200 both turn into 160,
    // while the default 60 stays. This also runs when no file was opened.
    for (int* length : {&SalesRowDescriptionMaxLength, &PurchaseRowDescriptionMaxLength})
        if (*length <= 15 || *length > 160)
            *length = 160;
}

// Writes all lines in layout order, the order in which they are read. The series counts go into
// this file as well as into zeultima.dat, so both should be saved after a change to them.
void SaveSharedPersonalisationFile()
{
    if (ExitRequested)
        return;
    ParameterFile file;
    if (!OpenSharedParameterFileForWrite(file, SharedPersonalisationFound, SharedPersonalisationFilePath()))
        return;
    WriteParameterLines(file, sharedLayout().lines);
    file.close();
}

}  // namespace zel
