#pragma once

// "Analisi dati campo" of the search window: the figures of the result column of the chosen field.

namespace zel {

class TFormRicer;

// Works on slot 1's chosen field; nothing when all fields are chosen.
void AnalyseSearchColumn(TFormRicer& form);

}  // namespace zel
