#pragma once
// Two result sinks fed as one, so that a run writes its results and its
// calculation sheet from the same rows.

#include "batch/result_sink.h"

#include <utility>

namespace batch {

class SinkPair final : public ResultSink {
public:
    SinkPair(ResultSink& first, ResultSink& second) : m_first(first), m_second(second) {}
    void above(const std::vector<std::string>& fields) override
    {
        m_first.above(fields);
        m_second.above(fields);
    }
    void begin(const ScheduleColumns& columns) override
    {
        m_first.begin(columns);
        m_second.begin(columns);
    }
    void write(const std::vector<std::string>& input, const RowResult& result) override
    {
        m_first.write(input, result);
        if (m_first.good()) m_second.write(input, result);
    }
    void formats(std::vector<FormattedCell> cells) override
    {
        m_second.formats(cells);
        m_first.formats(std::move(cells));
    }
    // The words and the names are the results' own; the second follows them.
    bool chinese() const override { return m_first.chinese(); }
    std::string renamed() const override { return m_first.renamed(); }
    bool good() const override { return m_first.good() && m_second.good(); }
    // The results first: a sheet is only worth writing beside complete results.
    bool finish() override { return m_first.finish() && m_second.finish(); }
    void flush() override
    {
        m_first.flush();
        m_second.flush();
    }
    text::Message fault() const override { return m_first.good() ? m_second.fault() : m_first.fault(); }

private:
    ResultSink& m_first;
    ResultSink& m_second;
};

} // namespace batch
