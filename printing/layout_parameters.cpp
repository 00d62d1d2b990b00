#include "printing/layout_parameters.h"

namespace zel {

void CreateLayoutParametersForm()
{
    // pending: the layout parameters form TFormModPdP is built with document layouts and printing.
}

}  // namespace zel
