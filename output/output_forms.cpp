#include "output/output_forms.h"

namespace zel {

void CreateTextPreviewForm()
{
    // pending: the text preview TFormAnteprimaSt is built with the output services.
}

void CreateLetterEditor()
{
    // pending: the letter editor TEditorMainForm is built with the output services.
}

}  // namespace zel
