#include "batch/output.h"

#include "batch/csv.h"

namespace batch {

void ResultWriter::header()
{
    if (m_format != Format::Csv) return;
    m_line.clear();
    for (auto name : kOutputColumns) {
        if (!m_line.empty()) m_line.push_back(',');
        m_line += name;
    }
    m_line.push_back('\n');
    m_out << m_line;
}

void ResultWriter::write(const RowResult& r)
{
    const std::array<const std::string*, 11> values = {&r.tag, &r.status, &r.flow, &r.kv, &r.kv_standard, &r.dn,
                                                        &r.dp_actual, &r.dp_unit, &r.valve_body, &r.actuator, &r.message};
    m_line.clear();
    if (m_format == Format::Csv) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) m_line.push_back(',');
            m_line += csvField(*values[i]);
        }
    } else {
        m_line.push_back('{');
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) m_line.push_back(',');
            m_line += jsonString(kOutputColumns[i]);
            m_line.push_back(':');
            m_line += jsonString(*values[i]);
        }
        m_line.push_back('}');
    }
    m_line.push_back('\n');
    m_out << m_line;
}

} // namespace batch
