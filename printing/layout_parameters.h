#pragma once

// The layout parameters form `TFormModPdP`, created by the program block at start (between the
// document header and detail editors) and kept for the whole run.

namespace zel {

void CreateLayoutParametersForm();

}  // namespace zel
