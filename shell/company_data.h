#pragma once

// The company data (the company header lines and the electronic-invoice sender data): each company
// keeps its own set, or all share one while SameHeaderForAllCompanies is on.

namespace zel {

// Reads the company data of the current company from its store; a missing store leaves the data
// as it is.
void LoadCompanyData();

}  // namespace zel
