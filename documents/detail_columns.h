#pragma once

// The grid positions of the lettered columns of the detail grids (documents, retail counter, goods
// loading), from the user's column-order texts. Grid routines address a lettered column through its
// position, never through a fixed index.

#include <array>

namespace zel {

// The document-detail columns A..T: A code, B description, C quantity, D discount, E price, F amount,
// G VAT, H unit, I packages or delivered, J merchandise category, K..M categories of kinds 3..5,
// N cost, O..T the six extra columns.
inline constexpr int kDetailColumnCount = 20;
inline constexpr int kRetailColumnCount = 13;
inline constexpr int kGoodsLoadColumnCount = 12;

// Index 0 is column A. Two columns may share a position (a letter missing from the order text keeps
// its own number).
extern std::array<int, kDetailColumnCount>& DetailColumnPositions;
extern int& DetailColumnCount;
// The number of columns the counter or goods-loading grid assigned last.
extern int& CounterGridColumnCount;

// The position of detail column letter 1..20 (A..T).
int DetailColumnPosition(int letter);

// DetailColumnPositions from the document-detail column-order setting of the system settings.
void ResetDetailColumnOrder();
// The counter grid's positions of the letters A..M; highest is the highest allowed position.
void AssignRetailColumns(std::array<int, kRetailColumnCount>& positions, int highest);
// The goods-loading grid's positions of the letters A..L; the grid has no column N, so every "N" of the
// order text is dropped first.
void AssignGoodsLoadColumns(std::array<int, kGoodsLoadColumnCount>& positions, int highest);

}  // namespace zel
