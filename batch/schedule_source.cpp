#include "batch/schedule_source.h"

#include "vocabulary/marked_text.h"

namespace batch {

namespace {

std::string faultText(sheets::Fault fault)
{
    switch (fault) {
    case sheets::Fault::RecordTooLong:
    case sheets::Fault::TooManyFields: return sheets::limitText(fault);
    case sheets::Fault::QuoteInPlainField: return vocab::N_("a quote inside an unquoted field");
    case sheets::Fault::TextAfterClosingQuote: return vocab::N_("text after a closing quote");
    case sheets::Fault::UnclosedQuote: return vocab::N_("a quoted field is not closed");
    case sheets::Fault::InvalidUtf8: return vocab::N_("invalid UTF-8");
    case sheets::Fault::ReadError: return vocab::N_("read error");
    }
    return vocab::N_("malformed CSV");
}

} // namespace

CsvSchedule::CsvSchedule(std::istream& in, sheets::Encoding encoding, sheets::Delimiter delimiter,
                         sheets::EncodingFrom from)
    : m_encoding(encoding), m_buffer(in, encoding, from), m_decoded(&m_buffer),
      m_reader(m_decoded, sheets::Recovery::RowFaults, delimiter), m_found(delimiter == sheets::Delimiter::Found)
{
}

std::optional<text::Message> CsvSchedule::readingNote() const
{
    if (!m_found) return std::nullopt;
    switch (m_reader.delimiter()) {
    case sheets::Delimiter::Semicolon: return text::msg("the fields are separated by semicolons (;)");
    case sheets::Delimiter::Tab: return text::msg("the fields are separated by tabs");
    default: return std::nullopt;
    }
}

std::optional<text::Message> CsvSchedule::rowFault() const
{
    const auto& e = m_reader.rowFault();
    if (!e) return std::nullopt;
    if (e->fault == sheets::Fault::InvalidUtf8) return sheets::notDecoded(m_buffer, m_encoding, faultText(e->fault));
    return text::Message{std::string(faultText(e->fault)), {}};
}

std::optional<SourceFault> CsvSchedule::fault() const
{
    if (const auto& why = m_buffer.refusal()) return SourceFault{1, text::Message{*why, {}}};
    const auto& e = m_reader.error();
    if (!e) return std::nullopt;
    if (e->fault == sheets::Fault::ReadError) return SourceFault{e->line, text::msg("the input cannot be read"), true};
    if (e->fault == sheets::Fault::InvalidUtf8) return SourceFault{e->line, sheets::notDecoded(m_buffer, m_encoding, faultText(e->fault))};
    return SourceFault{e->line, text::Message{std::string(faultText(e->fault)), {}}};
}

std::optional<SourceFault> XlsxSchedule::fault() const
{
    const auto& e = m_reader.error();
    if (!e) return std::nullopt;
    return SourceFault{e->row, e->row == 0 ? text::msg("{0}: {1}", {m_name, e->message}) : e->message};
}

} // namespace batch
