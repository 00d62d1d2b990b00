#include "output/output_forms.h"

namespace zel {

void CreateLetterEditor()
{
    // pending: the letter editor TEditorMainForm is built with the output services.
}

}  // namespace zel
