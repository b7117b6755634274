#pragma once
// One result line per schedule row, as CSV or as a JSON object.

#include "batch/result_sink.h"
#include "batch/row_working.h"
#include "text/messages.h"

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace batch {

enum class HeaderLanguage { English, Chinese };

// What the IEC check's calculation read, for JSON: named figures, made into
// text only when a JSON line is written.
struct IecInputs {
    std::array<std::pair<std::string_view, double>, 12> figures{};
    std::size_t count = 0;
    std::optional<bool> saturated;  // steam

    void add(std::string_view key, double value) { figures[count++] = {key, value}; }
    bool empty() const { return count == 0; }
};

struct RowResult {
    std::string tag, status, flow, kv, kv_standard, dn, dp_actual, dp_unit, valve_body, actuator, message;
    std::string checks, authority;  // the engineering checks (batch/checks.h)
    // The catalogue's own DN of the valve found, where it has a DN column:
    // the output's column catalogue_dn, after dn, only then.
    std::string catalogue_dn;
    // The IEC 60534-2-1 check's (batch/iec_check.h); iec_inputs empty when
    // the check did not run.
    std::string iec_kv, iec_regime, iec_kvs;
    IecInputs iec_inputs;
    // For an ok row: what its figures were worked from, for the calculation sheet.
    std::optional<RowWorking> working;
    // A row not sized: its message in Chinese where the results are not
    // (RunSettings::chineseRowMessages), for a window to show; else empty.
    // Never written.
    std::string shownMessage;
};

// The column of the catalogue's DN, and its Chinese name.
inline constexpr std::string_view kCatalogueDnColumn = "catalogue_dn";
inline constexpr std::string_view kCatalogueDnChinese = "样本阀径";

// The output columns, in order, and a row's values in the same order: every
// output form writes these two.
inline constexpr std::array<std::string_view, 13> kOutputColumns = {
    "tag",      "status",  "flow", "kv", "kv_standard", "dn", "dp_actual", "dp_unit", "valve_body", "actuator",
    "message", "checks", "authority"};

// The IEC 60534-2-1 check's columns, after those when the schedule has any
// of the check's columns (ScheduleColumns::iec), and their Chinese names.
inline constexpr std::array<std::string_view, 3> kIecOutputColumns = {"iec_kv", "iec_regime", "iec_kvs"};
inline constexpr std::array<std::string_view, 3> kIecChineseHeaders = {"IEC计算Kv", "IEC流态", "IEC阀Kv"};
inline constexpr std::string_view kIecInputsKey = "iec_inputs";
inline std::array<const std::string*, kIecOutputColumns.size()> iecValues(const RowResult& r)
{
    return {&r.iec_kv, &r.iec_regime, &r.iec_kvs};
}
const std::array<std::string_view, kIecOutputColumns.size()>& iecHeaders(HeaderLanguage language);

// The names the output's header gives them (batch/output_headers.cpp): in
// English, the names JSON keys always have, or in Chinese.
const std::array<std::string_view, kOutputColumns.size()>& outputHeaders(HeaderLanguage language);
// "zh" or "en", as --headers takes them.
std::optional<HeaderLanguage> headerLanguageNamed(std::string_view name);
// The language names are written in: Chinese when more of them hold a
// Chinese character than not.
HeaderLanguage headerLanguageOf(const std::vector<std::string>& names);
// The language a schedule's header is written in: that of the names of the
// columns it knows, so that the schedule's own columns (备注 in an English
// schedule, DN in a Chinese one) do not decide.
HeaderLanguage headerLanguageOf(const ScheduleColumns& columns);

// A status as the output writes it: Chinese beside Chinese headers (完成,
// 输入有误, 无效, 出错), else the English word; a row passed over has none.
std::string_view statusWord(std::string_view status, HeaderLanguage language);
// The list of the own columns that names give another name than their own:
// "\"status\" as \"status (schedule)\"", empty when none.
std::string renamedColumns(const std::vector<std::string>& names, const std::vector<std::string>& written);
// The name a schedule's own column is written back under: its own, or, where
// it is the name of a result column of the output (status, 状态), that name
// marked as the schedule's ("status (schedule)", "状态（原表）"), so that no
// output holds two columns of one name.
std::string ownColumnName(std::string_view name, HeaderLanguage language);
// The same beside the result columns `results`, as a workbook names them.
std::string ownColumnName(std::string_view name, HeaderLanguage language, const std::vector<std::string>& results);

inline std::array<const std::string*, kOutputColumns.size()> columnValues(const RowResult& r)
{
    return {&r.tag,     &r.status,     &r.flow,     &r.kv,      &r.kv_standard, &r.dn,       &r.dp_actual,
            &r.dp_unit, &r.valve_body, &r.actuator, &r.message, &r.checks,      &r.authority};
}

enum class Format { Csv, Json };

// A JSON string literal, with the text's UTF-8 kept and control characters escaped.
std::string jsonString(std::string_view text);
// The same, added to the end of out.
void appendJsonString(std::string& out, std::string_view text);

// "cannot write NAME: " and the reason of errno error, or "a write failed"
// when the failure set none.
text::Message cannotWrite(const std::string& name, int error);

class ResultWriter final : public ResultSink {
public:
    // A terminal gets control characters in the data shown as escapes
    // (text::forTerminal); anything else gets the data byte for byte, but for
    // the apostrophe that keeps a CSV cell from being run as a formula
    // (sheets/formula_guard.h). bom: CSV starts with a UTF-8 byte-order mark, for
    // Excel to take it as UTF-8. name: the output as messages call it.
    // headers: the language of the CSV header's names, or nothing for the
    // language of the schedule's own header.
    ResultWriter(std::ostream& out, Format format, bool terminal = false, bool bom = false,
                 std::string name = "standard output", std::optional<HeaderLanguage> headers = {})
        : m_out(out), m_format(format), m_terminal(terminal), m_bom(bom), m_name(std::move(name)), m_headers(headers)
    {
    }
    // The CSV header line: the result columns, named in language, then the
    // schedule's own columns (none when begin() was not called); nothing for
    // JSON.
    void header(HeaderLanguage language = HeaderLanguage::English);
    // A result line; input: the schedule's row, for its own columns. A JSON
    // line with a text that is not UTF-8 would be no JSON: it is not written,
    // and the writer is no longer good(), as the .xlsx writer refuses such a
    // row. A catalogue model can bring one (SQLite keeps any bytes as text).
    void write(const RowResult& row, const std::vector<std::string>& input = {});
    ~ResultWriter() override { flush(); }
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;

    void begin(const ScheduleColumns& columns) override;
    void write(const std::vector<std::string>& input, const RowResult& row) override { write(row, input); }
    std::string renamed() const override;
    bool chinese() const override { return m_format == Format::Csv && m_language == HeaderLanguage::Chinese; }
    bool good() const override { return !m_refusal && static_cast<bool>(m_out); }
    bool finish() override;
    // The lines kept so far go to the stream (finish() does it too).
    void flush() override;
    text::Message fault() const override;

private:
    // Lines are kept until they fill this much, then written at once: a
    // write per line costs more than making the line.
    static constexpr std::size_t kWriteSize = 64 * 1024;

    // The lines not yet written, in room kept from write to write: a CSV
    // line is made in place, with no zeroing of the room it then fills (a
    // std::string zeroes what resize adds).
    class Lines {
    public:
        // Room for n more bytes from end() on.
        char* room(std::size_t n)
        {
            if (m_capacity - m_size < n) grow(n);
            return m_data.get() + m_size;
        }
        // The bytes up to end, written in room(), are now lines.
        void setEnd(const char* end) { m_size = static_cast<std::size_t>(end - m_data.get()); }
        void append(std::string_view s)
        {
            if (s.empty()) return;
            std::memcpy(room(s.size()), s.data(), s.size());
            m_size += s.size();
        }
        void push_back(char c)
        {
            *room(1) = c;
            ++m_size;
        }
        Lines& operator+=(std::string_view s)
        {
            append(s);
            return *this;
        }
        Lines& operator+=(char c)
        {
            push_back(c);
            return *this;
        }
        char& back() { return m_data[m_size - 1]; }
        const char* data() const { return m_data.get(); }
        std::size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        void clear() { m_size = 0; }

    private:
        void grow(std::size_t n);
        std::unique_ptr<char[]> m_data;
        std::size_t m_size = 0;
        std::size_t m_capacity = 0;
    };

    void put();
    // A CSV cell with its guard and, for a terminal, its escapes.
    void appendCell(std::string_view value);
    // A JSON string, escaped for a terminal where it goes to one.
    void appendJson(std::string_view value);

    std::ostream& m_out;
    Format m_format;
    bool m_terminal;
    bool m_bom;
    std::string m_name;
    std::optional<HeaderLanguage> m_headers;
    HeaderLanguage m_language = HeaderLanguage::English;  // of the header written
    bool m_catalogueDn = false;
    // The schedule's own columns: their fields, their names and, in JSON,
    // their keys in the object "schedule" (a name given twice gets " (2)"),
    // apart from the result keys so that no name of the user's can hide a result.
    std::vector<std::size_t> m_own;
    std::vector<std::string> m_ownNames;
    std::vector<std::string> m_ownSource;  // as the header writes them
    std::vector<std::string> m_ownKeys;
    bool m_iec = false;  // the IEC check's columns are written
    Lines m_line;
    std::string m_cell;  // a terminal's cell or JSON string, escaped
    std::size_t m_written = 0;  // result lines
    std::optional<text::Message> m_refusal;  // why a line was not written, once one was not
    int m_errno = 0;            // of the first write that failed
};

} // namespace batch
