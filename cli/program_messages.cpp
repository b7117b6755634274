// Finding and reading the tools' message catalogue.

#include "cli/program.h"
#include "text/quoting.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace cli {

namespace {

std::optional<std::string> environmentVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

} // namespace

std::vector<std::filesystem::path> catalogueBases(const std::filesystem::path& exe)
{
    // The program's own install only: its prefix when it sits in the
    // prefix's bin/ (a build tree, /usr), and its own folder (the Windows
    // installer's layout). Never the folder above any other folder: with the
    // tools in C:\Kelbrin that is C:\, where any user may plant a catalogue.
    const std::filesystem::path folder = exe.parent_path();
    std::vector<std::filesystem::path> bases;
    if (folder.filename() == "bin") bases.push_back(folder.parent_path());
    bases.push_back(folder);
    return bases;
}

text::Messages programMessages(std::string_view program, const std::filesystem::path& exe, std::ostream& err)
{
    return programMessages(program, exe, err,
                           text::languageOf(environmentVariable).value_or(systemLanguage().value_or(text::Language::English)));
}

text::Messages programMessages(std::string_view program, const std::filesystem::path& exe, std::ostream& err,
                               text::Language language)
{
    const std::string_view folder = text::localeFolder(language);
    if (folder.empty()) return {};
    if (exe.empty()) return {};
    const std::filesystem::path tail = std::filesystem::path("share") / "locale" / std::string(folder) / "LC_MESSAGES" /
                                       "kelbrin.mo";
    std::filesystem::path file;
    std::ifstream in;
    for (const auto& base : catalogueBases(exe)) {
        file = base / tail;
        in.open(file, std::ios::binary);
        if (in) break;
        in.clear();
    }
    if (!in.is_open()) return {};
    std::string bytes;
    bytes.resize(text::kMaxCatalogueBytes + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    auto parsed = text::Messages::parse(bytes, language);
    if (auto* why = std::get_if<std::string>(&parsed)) {
        const std::u8string name = file.u8string();
        err << program << ": the message catalogue " << text::escaped(std::string(name.begin(), name.end())) << " cannot be used ("
            << *why << "); messages are in English\n";
        return {};
    }
    return std::get<text::Messages>(std::move(parsed));
}

} // namespace cli
