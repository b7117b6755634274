#pragma once
// Sizes schedule rows with the window's own sizing core and result texts:
// each row is sized as in a freshly opened window with the row's entries made.

#include "batch/checks.h"
#include "batch/output.h"
#include "batch/schedule.h"
#include "catalogue/catalogue.h"

namespace batch {

class RowSizer {
public:
    explicit RowSizer(catalogue::Catalogue& catalogue, CheckLimits limits = {})
        : m_catalogue(catalogue), m_limits(limits)
    {
    }

    RowResult size(const Entries& entries);
    static RowResult invalid(const InvalidRow& row);

private:
    catalogue::Catalogue& m_catalogue;
    CheckLimits m_limits;
};

} // namespace batch
