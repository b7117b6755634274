#pragma once
// Sizes schedule rows with the window's own sizing core and result texts:
// each row is sized as in a freshly opened window with the row's entries made.

#include "batch/checks.h"
#include "batch/iec_check.h"
#include "batch/model_table.h"
#include "batch/output.h"
#include "batch/schedule.h"
#include "catalogue/catalogue.h"
#include "text/messages.h"

#include <string>

namespace batch {

class RowSizer {
public:
    // The catalogue is read once for all the rows this sizer sizes.
    // chinese: the checks in Chinese (batch/checks.h).
    explicit RowSizer(catalogue::Catalogue& catalogue, CheckLimits limits = {}, bool chinese = false)
        : m_models(catalogue), m_limits(limits), m_chinese(chinese)
    {
    }

    // The row's result, valid until the next row is sized: the sizer keeps
    // one result for all its rows. An ok row's message says how a figure in
    // a unit the window has no entry for was sized (Entries::sizedAs).
    const RowResult& size(const Entries& entries);
    // The same for a row that cannot be sized, its message said in the row
    // messages' language.
    const RowResult& invalidRow(const InvalidRow& row);
    // Whether the results have the catalogue's own DN (ModelTable::hasDn).
    bool catalogueHasDn() { return m_models.hasDn(); }
    void checksInChinese(bool chinese) { m_chinese = chinese; }
    // The catalogue the row messages (why a row is invalid or rejected) are
    // said from; none: English. It outlives the sizer's rows.
    void rowMessagesFrom(const text::Messages* messages) { m_rowMessages = messages; }
    // The catalogue a row not sized has its message said from once more, as
    // RowResult::shownMessage; none: not said again.
    void rowMessagesShownFrom(const text::Messages* messages) { m_shownMessages = messages; }
    static RowResult invalid(const InvalidRow& row);

private:
    void clear();
    const text::Messages& said() const { return m_rowMessages ? *m_rowMessages : m_english; }

    RowResult m_row;
    ModelTable m_models;
    CheckLimits m_limits;
    bool m_chinese;
    UnitNames m_unitNames;  // for the IEC check's pressure units, made once
    IecMemo m_iecMemo;
    const text::Messages* m_rowMessages = nullptr;
    const text::Messages* m_shownMessages = nullptr;
    text::Messages m_english;
};

} // namespace batch
